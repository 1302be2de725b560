#include "VerifyToc.h"

int VerifyToc::FirstAudio() const {
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (!tracks[i].data)
            return static_cast<int>(i);
    }
    return -1;
}

int VerifyToc::LastAudio() const {
    for (size_t i = tracks.size(); i-- > 0;) {
        if (!tracks[i].data)
            return static_cast<int>(i);
    }
    return -1;
}

uint32_t VerifyToc::End(int index) const {
    const size_t next = static_cast<size_t>(index) + 1;
    if (next >= tracks.size())
        return leadout;
    const VerifyTrack& following = tracks[next];
    const bool dataSessionFollows = !tracks[index].data && following.data &&
                                    static_cast<int>(next) > LastAudio() &&
                                    following.start >= kSessionGapSectors;
    return dataSessionFollows ? following.start - kSessionGapSectors : following.start;
}
