// The recorded-format answers of the MusicBrainz web service that the tests serve, and the disc
// they describe: three tracks of 200 s, 200 s and 202 s.
#pragma once

#include <string>

#include "MusicBrainzDiscId.h"

namespace mbtest {

inline MusicBrainzToc ThreeTrackToc() {
    return {1, 3, 45150, {150, 15150, 30150}};
}

// The answer file `name` (under tests/musicbrainz/answers) with "@DISCID@" replaced by `discId`.
std::string Answer(const std::string& name, const std::string& discId);

}  // namespace mbtest
