#include "SndFile.h"

#include <sndfile.h>

#include <algorithm>
#include <limits>

struct SndFileStream {
    SNDFILE* file = nullptr;  // null after a failed close
    int channels = 0;
};

namespace {

// libsndfile's major format for a container code; 0 when unknown.
int ContainerOf(uint32_t code) {
    switch (code & kSndContainerMask) {
        case kSndWav:
            return SF_FORMAT_WAV;
        case kSndAiff:
            return SF_FORMAT_AIFF;
        case kSndAu:
            return SF_FORMAT_AU | SF_ENDIAN_BIG;
        case kSndAuLe:
            return SF_FORMAT_AU | SF_ENDIAN_LITTLE;
        case kSndRaw:
            return SF_FORMAT_RAW;
        default:
            return 0;
    }
}

// libsndfile's subtype (with byte order where the code fixes one); 0 when unknown.
int EncodingOf(uint32_t code) {
    switch (code & kSndEncodingMask) {
        case kSndPcm:
            return SF_FORMAT_PCM_16;
        case kSndUlaw:
            return SF_FORMAT_ULAW;
        case kSndAlaw:
            return SF_FORMAT_ALAW;
        case kSndImaAdpcm:
            return SF_FORMAT_IMA_ADPCM;
        case kSndMsAdpcm:
            return SF_FORMAT_MS_ADPCM;
        case kSndPcmBe:
            return SF_FORMAT_PCM_16 | SF_ENDIAN_BIG;
        case kSndPcmLe:
            return SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
        default:
            return 0;
    }
}

// The libsndfile format for a format code, 0 when the code names no format.
int SfFormatOf(uint32_t code) {
    const int container = ContainerOf(code);
    const int encoding = EncodingOf(code);
    if (container == 0 || encoding == 0) {
        return 0;
    }
    // Both may name a byte order: the encoding's wins for raw files, the container's otherwise.
    const int endian = (container & SF_FORMAT_ENDMASK) != 0 ? container & SF_FORMAT_ENDMASK
                                                            : encoding & SF_FORMAT_ENDMASK;
    return (container & SF_FORMAT_TYPEMASK) | (encoding & SF_FORMAT_SUBMASK) | endian;
}

// The format code of an open file, as near as the codes above can say it.
uint32_t CodeOf(int sfFormat) {
    uint32_t container = 0;
    switch (sfFormat & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
            container = kSndWav;
            break;
        case SF_FORMAT_AIFF:
            container = kSndAiff;
            break;
        case SF_FORMAT_AU:
            container = (sfFormat & SF_FORMAT_ENDMASK) == SF_ENDIAN_LITTLE ? kSndAuLe : kSndAu;
            break;
        case SF_FORMAT_RAW:
            container = kSndRaw;
            break;
        default:
            break;
    }
    uint32_t encoding = 0;
    switch (sfFormat & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_16:
            encoding = kSndPcm;
            break;
        case SF_FORMAT_ULAW:
            encoding = kSndUlaw;
            break;
        case SF_FORMAT_ALAW:
            encoding = kSndAlaw;
            break;
        case SF_FORMAT_IMA_ADPCM:
            encoding = kSndImaAdpcm;
            break;
        case SF_FORMAT_MS_ADPCM:
            encoding = kSndMsAdpcm;
            break;
        default:
            break;
    }
    return container | encoding;
}

SndFileHandle Wrap(SNDFILE* file, int channels) {
    if (file == nullptr) {
        return nullptr;
    }
    auto* stream = new SndFileStream;
    stream->file = file;
    stream->channels = channels;
    return stream;
}

}  // namespace

SndFileHandle SndFileOpenWrite(const std::string& path, const SndFileInfo& info) {
    SF_INFO sf{};
    sf.samplerate = static_cast<int>(info.sampleRate);
    sf.channels = static_cast<int>(info.channels);
    sf.format = SfFormatOf(info.format);
    if (info.bitsPerSample != 16 || sf.format == 0 || sf.channels < 1 || sf.samplerate < 1 ||
        !sf_format_check(&sf)) {
        return nullptr;
    }
    return Wrap(sf_open(path.c_str(), SFM_WRITE, &sf), sf.channels);
}

SndFileHandle SndFileOpenRead(const std::string& path, SndFileInfo& info) {
    SF_INFO sf{};
    if ((info.format & kSndContainerMask) == kSndRaw) {
        sf.samplerate = static_cast<int>(info.sampleRate);
        sf.channels = static_cast<int>(info.channels);
        sf.format = SfFormatOf(info.format);
        if (sf.format == 0) {
            return nullptr;
        }
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sf);
    if (file == nullptr) {
        return nullptr;
    }
    info.sampleRate = static_cast<uint32_t>(sf.samplerate);
    info.frames = static_cast<uint32_t>(
        std::clamp<sf_count_t>(sf.frames, 0, std::numeric_limits<uint32_t>::max()));
    info.channels = static_cast<uint32_t>(sf.channels);
    info.bitsPerSample = 16;
    info.format = CodeOf(sf.format);
    info.sections = static_cast<uint32_t>(std::max(sf.sections, 0));
    info.seekable = sf.seekable != 0 ? 1 : 0;
    return Wrap(file, sf.channels);
}

uint32_t SndFileWrite(SndFileHandle file, const int16_t* samples, uint32_t count) {
    if (file == nullptr || file->file == nullptr || samples == nullptr) {
        return 0;
    }
    const sf_count_t written = sf_write_short(file->file, samples, count);
    return written > 0 ? static_cast<uint32_t>(written) : 0;
}

uint32_t SndFileRead(SndFileHandle file, int16_t* samples, uint32_t count) {
    if (file == nullptr || file->file == nullptr || samples == nullptr) {
        return 0;
    }
    // libsndfile reads whole frames only.
    const uint32_t whole = count - count % static_cast<uint32_t>(file->channels);
    const sf_count_t read = sf_read_short(file->file, samples, whole);
    return read > 0 ? static_cast<uint32_t>(read) : 0;
}

int64_t SndFileSeek(SndFileHandle file, int64_t offset, int origin) {
    if (file == nullptr || file->file == nullptr) {
        return -1;
    }
    int whence = SEEK_SET;
    if (origin == 1) {
        whence = SEEK_CUR;
    } else if (origin == 2) {
        whence = SEEK_END;
    } else if (origin != 0) {
        return -1;
    }
    return sf_seek(file->file, offset, whence);
}

int SndFileClose(SndFileHandle file) {
    if (file == nullptr) {
        return -1;
    }
    if (file->file == nullptr) {
        delete file;
        return 0;
    }
    // libsndfile releases the file whatever sf_close answers: it must never see it again.
    const int result = sf_close(file->file);
    file->file = nullptr;
    if (result != 0) {
        return result;
    }
    delete file;
    return 0;
}
