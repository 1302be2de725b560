// The Ogg Vorbis encoder library: vbEncOpen/vbEncWrite/vbEncClose/vbVersion over libvorbisenc
// and libogg.

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "VorbisEncoderApi.h"

#define QUILLOW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr uint32_t kFramesPerChunk = 4096;
// Room for the header pages and for pages the library held back from earlier calls: at most
// two full Ogg pages.
constexpr uint32_t kPageReserve = 2 * 65536;

// Quality for the modes 0 (default, as B), A, B, C, D, E: the libvorbis quality whose nominal
// rate at 44100 Hz stereo is nearest the mode's rate.
constexpr std::array<float, 6> kModeQuality{0.5f, 0.4f, 0.5f, 0.6f, 0.8f, 0.92f};

float QualityOfMode(int32_t mode) {
    if (mode < 0) {
        return kModeQuality[0];
    }
    const auto index =
        std::min<std::size_t>(static_cast<std::size_t>(mode / 100), kModeQuality.size() - 1);
    return kModeQuality[index];
}

}  // namespace

struct VbStream {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state ogg{};
    bool infoReady = false;
    bool commentReady = false;
    bool dspReady = false;
    bool blockReady = false;
    bool oggReady = false;
    int channels = 0;
    uint32_t outputBufferBytes = 0;
    std::vector<uint8_t> pending;  // page bytes not yet handed to the caller

    ~VbStream() {
        if (oggReady) {
            ogg_stream_clear(&ogg);
        }
        if (blockReady) {
            vorbis_block_clear(&block);
        }
        if (dspReady) {
            vorbis_dsp_clear(&dsp);
        }
        if (commentReady) {
            vorbis_comment_clear(&comment);
        }
        if (infoReady) {
            vorbis_info_clear(&info);
        }
    }

    void AppendPage(const ogg_page& page) {
        pending.insert(pending.end(), page.header, page.header + page.header_len);
        pending.insert(pending.end(), page.body, page.body + page.body_len);
    }

    void TakePages() {
        ogg_page page;
        while (ogg_stream_pageout(&ogg, &page) > 0) {
            AppendPage(page);
        }
    }

    void FlushPages() {
        ogg_page page;
        while (ogg_stream_flush(&ogg, &page) > 0) {
            AppendPage(page);
        }
    }

    // Runs the analysis on everything the library can encode now.
    void Encode() {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&ogg, &packet);
                TakePages();
            }
        }
    }

    // Hands out as much as fits; the rest waits for the next call.
    void Deliver(uint8_t* output, uint32_t* outputBytes) {
        const std::size_t n = std::min<std::size_t>(pending.size(), outputBufferBytes);
        std::memcpy(output, pending.data(), n);
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
        *outputBytes = static_cast<uint32_t>(n);
    }
};

namespace {

bool SetUpEncoding(VbStream& s, const VB_CONFIG& c) {
    vorbis_info_init(&s.info);
    s.infoReady = true;
    const auto channels = static_cast<long>(c.channels);
    const auto rate = static_cast<long>(c.sampleRate);
    if (c.minBitRate == 0 && c.bitRate == 0 && c.maxBitRate == 0) {
        return vorbis_encode_init_vbr(&s.info, channels, rate, QualityOfMode(c.qualityMode)) == 0;
    }
    const bool floorBelowNominal = c.bitRate == 0 || c.minBitRate < c.bitRate;
    const bool floorBelowCeiling = c.maxBitRate == 0 || c.minBitRate < c.maxBitRate;
    const long minimum = c.minBitRate > 0 && floorBelowNominal && floorBelowCeiling
                             ? static_cast<long>(c.minBitRate)
                             : -1;
    const long nominal = c.bitRate > 0 ? static_cast<long>(c.bitRate) : -1;
    const long maximum = c.maxBitRate > 0 ? static_cast<long>(c.maxBitRate) : -1;
    if (minimum < 0 && nominal < 0 && maximum < 0) {
        return vorbis_encode_init_vbr(&s.info, channels, rate, QualityOfMode(c.qualityMode)) == 0;
    }
    return vorbis_encode_setup_managed(&s.info, channels, rate, maximum, nominal, minimum) == 0 &&
           vorbis_encode_setup_init(&s.info) == 0;
}

bool ValidConfig(const VB_CONFIG* c) {
    return c != nullptr && (c->channels == 1 || c->channels == 2) && c->sampleRate >= 8000 &&
           c->sampleRate <= 192000;
}

int StreamSerial() {
    std::random_device device;
    return static_cast<int>(device() & 0x7FFFFFFF);
}

}  // namespace

QUILLOW_EXPORT VB_ERR vbEncOpen(const VB_CONFIG* config, const VB_TAG* /*tag*/,
                                uint32_t* samplesPerChunk, uint32_t* outputBufferBytes,
                                VB_STREAM* stream) {
    if (samplesPerChunk == nullptr || outputBufferBytes == nullptr || stream == nullptr) {
        return VB_ERR_INVALID_STREAM;
    }
    *stream = nullptr;
    if (!ValidConfig(config)) {
        return VB_ERR_INVALID_STREAM;
    }
    auto s = std::make_unique<VbStream>();
    s->channels = static_cast<int>(config->channels);
    if (!SetUpEncoding(*s, *config)) {
        return VB_ERR_INVALID_STREAM;
    }
    // Only the vendor string: the program tags the finished file itself.
    vorbis_comment_init(&s->comment);
    s->commentReady = true;
    if (vorbis_analysis_init(&s->dsp, &s->info) != 0) {
        return VB_ERR_INVALID_STREAM;
    }
    s->dspReady = true;
    vorbis_block_init(&s->dsp, &s->block);
    s->blockReady = true;
    ogg_stream_init(&s->ogg, StreamSerial());
    s->oggReady = true;

    ogg_packet identification;
    ogg_packet comments;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&s->dsp, &s->comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&s->ogg, &identification);
    ogg_stream_packetin(&s->ogg, &comments);
    ogg_stream_packetin(&s->ogg, &codebooks);
    // The audio starts on a fresh page, as the Ogg Vorbis mapping requires.
    s->FlushPages();

    *samplesPerChunk = kFramesPerChunk * config->channels;
    // Compressed data stays well below the PCM it came from; add the header pages and room for
    // pages held back from earlier calls. Anything beyond waits for the next call.
    const std::size_t bytes = std::size_t{*samplesPerChunk} * 2 + kPageReserve + s->pending.size();
    s->outputBufferBytes = static_cast<uint32_t>(bytes);
    *outputBufferBytes = s->outputBufferBytes;
    *stream = s.release();
    return VB_ERR_SUCCESSFUL;
}

QUILLOW_EXPORT VB_ERR vbEncWrite(VB_STREAM stream, uint32_t sampleCount, const int16_t* samples,
                                 uint8_t* output, uint32_t* outputBytes) {
    if (stream == nullptr || output == nullptr || outputBytes == nullptr) {
        return VB_ERR_INVALID_STREAM;
    }
    *outputBytes = 0;
    const auto channels = static_cast<uint32_t>(stream->channels);
    if (sampleCount % channels != 0 || (sampleCount > 0 && samples == nullptr)) {
        return VB_ERR_INVALID_STREAM;
    }
    // A count of 0 must not reach the library: there it marks the end of the stream.
    if (const uint32_t frames = sampleCount / channels; frames > 0) {
        float** buffer = vorbis_analysis_buffer(&stream->dsp, static_cast<int>(frames));
        for (uint32_t i = 0; i < frames; ++i) {
            for (uint32_t ch = 0; ch < channels; ++ch) {
                buffer[ch][i] = static_cast<float>(samples[i * channels + ch]) / 32768.0f;
            }
        }
        vorbis_analysis_wrote(&stream->dsp, static_cast<int>(frames));
        stream->Encode();
    }
    stream->Deliver(output, outputBytes);
    return VB_ERR_SUCCESSFUL;
}

QUILLOW_EXPORT VB_ERR vbEncClose(VB_STREAM stream, uint8_t* output, uint32_t* outputBytes) {
    if (stream == nullptr) {
        return VB_ERR_INVALID_STREAM;
    }
    std::unique_ptr<VbStream> s(stream);
    if (output == nullptr || outputBytes == nullptr) {
        return VB_ERR_INVALID_STREAM;
    }
    *outputBytes = 0;
    vorbis_analysis_wrote(&s->dsp, 0);
    s->Encode();
    s->FlushPages();
    if (s->pending.size() > s->outputBufferBytes) {
        return VB_ERR_INVALID_STREAM;
    }
    s->Deliver(output, outputBytes);
    return VB_ERR_SUCCESSFUL;
}

QUILLOW_EXPORT VB_ERR vbVersion(VB_VERSION* version) {
    if (version == nullptr) {
        return VB_ERR_INVALID_STREAM;
    }
    std::memset(version, 0, sizeof(*version));
    const char* text = vorbis_version_string();
    std::snprintf(version->text, sizeof(version->text), "%s", text);
    // "Xiph.Org libVorbis 1.3.7": the numbers follow the last blank.
    const char* numbers = std::strrchr(text, ' ');
    int major = 0;
    int minor = 0;
    int patch = 0;
    if (numbers == nullptr || std::sscanf(numbers + 1, "%d.%d.%d", &major, &minor, &patch) < 2) {
        return VB_ERR_INVALID_STREAM;
    }
    version->major = static_cast<uint8_t>(major);
    version->minor = static_cast<uint8_t>(minor);
    version->patch = static_cast<uint8_t>(patch);
    return VB_ERR_SUCCESSFUL;
}
