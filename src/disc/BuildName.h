// Output file naming: a record's naming template ("<artist>/<album>/<title>" by default) expanded
// with its tags into a file name and a directory relative to the output base directory.
//
// Tokens, each in two spellings and replaced case-sensitively in this order: <Artist>/<artist>,
// <Album>/<album>, <Year>/<year>, <Title>/<title>, <Tracknum>/<tracknum> ("%02d"),
// <Genre>/<genre>; other text stays. Any other "<...>" (such as <bogus> or <ARTIST>) is an
// unknown token: the places where a person enters a template refuse it (NameFormatProblem). The
// template takes both '\' and '/' as directory separators. In the directory part, <artist> is the
// release's album artist when the record has one (a compilation stays in one folder).
//
// Disc data never leads out of the output directory or to a name a file system cannot hold:
// in artist, album, title and year  \ / ? : " |  become a blank, < becomes ( and > becomes );
// then in the whole expansion every control character (below 0x20) becomes a blank, every path
// component made only of dots becomes "_", and every component longer than 255 bytes is
// shortened at a character boundary. The asterisk and every other character stay.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TrackRecord;

// Longest file or directory name the file systems we write to hold, in bytes.
constexpr size_t kMaxNameBytes = 255;

// Expands `record.nameFormat` with the record's artist, album, title, year, genre and track
// number. `dir` is the expansion up to and including its last '/' ("" when it has none), `name`
// the rest. Changes nothing in the record.
void BuildName(const TrackRecord& record, std::string& name, std::string& dir);

// Characters a file name cannot hold become blanks (backslash, slash, ? : " |) or round brackets
// (< >); titles read from disc databases and tag values in templates pass through it.
std::string ReplaceForFileNames(std::string text);

// `name` shortened at a character boundary so that name + "." + ext fits in kMaxNameBytes.
std::string FitFileName(std::string_view name, std::string_view ext);

// "name (n).ext", the n-th file of one name: `name` is shortened at a character boundary first,
// so that the whole stays within kMaxNameBytes. `ext` is the extension with its dot ("" none).
std::string NumberedFileName(std::string_view name, int n, std::string_view ext);

// The "<...>" tokens of `format` that BuildName does not replace, in order of appearance, each
// once. A token holds no '<', '>' or directory separator.
std::vector<std::string> UnknownNameTokens(std::string_view format);

// Why `format` cannot be taken as a naming template, naming its unknown tokens and the known
// ones; "" when it can.
std::string NameFormatProblem(std::string_view format);
