#include "CueSheet.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <libcue.h>
#include <unistd.h>

#include <memory>

namespace {

struct CdDeleter {
    void operator()(Cd* cd) const { cd_delete(cd); }
};

// libcue's parser prints every character it does not know to stderr; the core library never
// writes to the terminal, so stderr points at /dev/null while this lives. Image checks run on
// the thread that opens the image, when no other thread of the program writes to stderr.
class StderrSilenced {
public:
    StderrSilenced() {
        std::fflush(stderr);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        saved_ = null >= 0 ? ::dup(STDERR_FILENO) : -1;
        if (saved_ >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~StderrSilenced() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StderrSilenced(const StderrSilenced&) = delete;
    StderrSilenced& operator=(const StderrSilenced&) = delete;

private:
    int saved_ = -1;
};

Cd* ParseQuietly(std::FILE* cue) {
    StderrSilenced quiet;
    return cue_parse_file(cue);
}

Cd* ParseQuietly(const std::string& text) {
    StderrSilenced quiet;
    return cue_parse_string(text.c_str());
}

// libcdio exports a cdtext_get of its own that the dynamic linker binds first, so libcue's is
// looked up in libcue itself.
using CdTextGetter = const char* (*)(Pti, const Cdtext*);

CdTextGetter LibcueCdTextGet() {
    static const CdTextGetter getter = [] {
        void* libcue = ::dlopen("libcue.so.2", RTLD_LAZY | RTLD_NOLOAD);
        return libcue != nullptr ? reinterpret_cast<CdTextGetter>(::dlsym(libcue, "cdtext_get"))
                                 : nullptr;
    }();
    return getter;
}

std::string CdText(Pti field, const Cdtext* text) {
    const CdTextGetter get = LibcueCdTextGet();
    const char* value = text != nullptr && get != nullptr ? get(field, text) : nullptr;
    return value != nullptr ? value : "";
}

}  // namespace

namespace {

bool RawSectors(TrackMode mode) {
    return mode == MODE_AUDIO || mode == MODE_MODE1_RAW || mode == MODE_MODE2_RAW;
}

bool FactsOf(const Cd* cd, CueSheetFacts& facts) {
    if (cd == nullptr)
        return false;
    facts = CueSheetFacts{};
    const Cdtext* discText = cd_get_cdtext(cd);
    facts.title = CdText(PTI_TITLE, discText);
    facts.performer = CdText(PTI_PERFORMER, discText);
    for (int i = 1; i <= cd_get_ntrack(cd); ++i) {
        const Track* track = cd_get_track(cd, i);
        CueSheetTrack entry;
        const char* file = track_get_filename(track);
        entry.file = file != nullptr ? file : "";
        entry.title = CdText(PTI_TITLE, track_get_cdtext(track));
        entry.performer = CdText(PTI_PERFORMER, track_get_cdtext(track));
        const char* isrc = track_get_isrc(track);
        entry.isrc = isrc != nullptr ? isrc : "";
        entry.preEmphasis = track_is_set_flag(track, FLAG_PRE_EMPHASIS) != 0;
        entry.copyPermitted = track_is_set_flag(track, FLAG_COPY_PERMITTED) != 0;
        entry.fourChannel = track_is_set_flag(track, FLAG_FOUR_CHANNEL) != 0;
        entry.audio = track_get_mode(track) == MODE_AUDIO;
        entry.rawSectors = RawSectors(track_get_mode(track));
        entry.pregapSilence = track_get_zero_pre(track);
        entry.index0 = track_get_index(track, 0);
        entry.index1 = track_get_index(track, 1);
        facts.tracks.push_back(std::move(entry));
    }
    return true;
}

}  // namespace

bool ReadCueSheet(std::FILE* cue, CueSheetFacts& facts) {
    std::unique_ptr<Cd, CdDeleter> cd(ParseQuietly(cue));
    return FactsOf(cd.get(), facts);
}

bool ReadCueSheetText(const std::string& text, CueSheetFacts& facts) {
    std::unique_ptr<Cd, CdDeleter> cd(ParseQuietly(text));
    return FactsOf(cd.get(), facts);
}
