// A folder given where a disc image is expected (`-d FOLDER`, "打开光盘映像..."): it stands for
// the one cue sheet inside it (or the one FLAC file that carries its own), as people keep an
// album's image and sheet in a folder of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The regular files directly in `folder` that `wanted` picks, sorted by name.
std::vector<std::string> RegularFilesIn(const std::string& folder,
                                        const std::function<bool(const std::string&)>& wanted);

// The cue sheets (*.cue in any case, regular files) directly in `folder`, sorted by name.
std::vector<std::string> CueSheetsIn(const std::string& folder);

// The FLAC files directly in `folder` that carry a cue sheet (EmbeddedCueSheet), sorted by name.
std::vector<std::string> FlacImagesIn(const std::string& folder);

// The image to open for `path`: `path` itself unless it is a folder, else the one cue sheet
// inside it, or with no cue sheet there the one FLAC file that carries one. False when the folder
// holds no cue sheet or several; *why then says so and lists them, in the language of the run.
bool ImageForPath(const std::string& path, std::string* image, std::string* why);
