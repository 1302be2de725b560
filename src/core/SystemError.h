// The system's reason for a failed call, as a person reads it: every I/O failure that reaches a
// message, the command line or a log names it through here.
#pragma once

#include <string>

// The reason for errno value `error`: a text of the catalogue for the failures a rip or a server
// lookup meets (full disk, no permission, missing folder, read-only medium, connection refused,
// ...), else the C library's own text.
std::string SystemErrorText(int error);

// The cause to report when writing into `folder` failed with `error`: EROFS (a read-only folder or
// file system) when permission was refused and the folder exists but cannot be written to, else
// `error` as it is.
int FolderWriteError(const std::string& folder, int error);
