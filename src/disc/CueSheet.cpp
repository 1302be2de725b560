#include "CueSheet.h"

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

}  // namespace

std::vector<std::string> CueDataFiles(std::FILE* cue) {
    std::unique_ptr<Cd, CdDeleter> cd(ParseQuietly(cue));
    std::vector<std::string> files;
    for (int i = 1; cd && i <= cd_get_ntrack(cd.get()); ++i) {
        const char* name = track_get_filename(cd_get_track(cd.get(), i));
        if (name != nullptr && (files.empty() || files.back() != name))
            files.emplace_back(name);
    }
    return files;
}
