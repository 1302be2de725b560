// The cue sheet a FLAC file carries for the disc it holds: a CUESHEET Vorbis comment, or the
// CUESHEET metadata block that `flac --cuesheet` and `metaflac --import-cuesheet-from` write.
// Such a file opens as a disc by itself.
#pragma once

#include <string>

#include "CdRipLibrary.h"

// True when `path` names a FLAC file (".flac" in any case): a disc image when it carries a cue
// sheet.
bool IsFlacImagePath(const std::string& path);

// Sets *cueText to the cue sheet of the FLAC file `flacPath`: a CUESHEET comment as it stands,
// else the CUESHEET block written out as a sheet whose FILE line names the FLAC file itself.
// With `tags`, also the album fields of its Vorbis comments: ALBUM as the title, ALBUMARTIST
// (else ARTIST) as the performer, DATE and GENRE. False when the file is not a readable FLAC file
// or carries no CD cue sheet.
bool ReadEmbeddedCueSheet(const std::string& flacPath, std::string* cueText,
                          DiscText* tags = nullptr);
