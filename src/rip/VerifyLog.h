// The verification log of a checked rip: what was checked, each track's CRCs and AccurateRip
// result, the summary, and last the same SHA-256 line as the rip log, so that
// `quillow-cli verify-log` checks it too.
#pragma once

#include <string>

#include "ExistingRipCheck.h"

// The log's text, its checksum line last. `date` as the log shows it.
std::string FormatVerifyLog(const ExistingRipCheck& check, const std::string& date);

enum class VerifyLogWrite {
    kWritten,
    kNotWritable,  // the rip's folder is not writable: it is left as it is
    kFailed,       // `message` says why
};

struct VerifyLogResult {
    VerifyLogWrite status = VerifyLogWrite::kFailed;
    std::string path;     // where it was written
    std::string message;  // with kNotWritable and kFailed, in the language of the run
};

// Writes the log to `path` when given (never over an existing file), else beside the rip as
// NAME.verify.log ("NAME.verify (2).log" and so on when that exists), and only when the rip's
// folder is writable.
VerifyLogResult WriteVerifyLog(const ExistingRipCheck& check, const std::string& path);
