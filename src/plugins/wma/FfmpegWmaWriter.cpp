// The WMA writer library: IWMAudioWriter over FFmpeg's WMA version 2 encoder and ASF muxer.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WmaWriterApi.h"

// C linkage keeps the exported names unmangled, and default visibility keeps them in the library's
// symbol table, so a loader can look them up by their plain names.
#define QUILLOW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The WMA version 2 encoder refuses less than this.
constexpr int64_t kMinimumBitRate = 24000;
// Counted in UTF-16 units, not characters, so a surrogate pair uses two. The limit also bounds the
// scan of a text whose terminator is missing.
constexpr uint32_t kMaxPathUnits = 2048;

// UTF-16 to UTF-8; nothing when the text holds a lone surrogate or is too long.
std::optional<std::string> ToUtf8(const char16_t* text) {
    std::string out;
    for (uint32_t i = 0; text[i] != 0; ++i) {
        if (i >= kMaxPathUnits) {
            return std::nullopt;
        }
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            // Reading one unit ahead stays inside the text: if the high surrogate is the last
            // unit, this reads the terminator, which fails the range check below.
            const uint32_t low = text[i + 1];
            if (low < 0xDC00 || low > 0xDFFF) {
                return std::nullopt;
            }
            // Each surrogate carries ten bits. For D83C DFB5: 0x3C shifted left by 10 is 0xF000,
            // plus 0x3B5 and 0x10000 gives 0x1F3B5. The extra increment then skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::nullopt;
        }
        // The lead byte tells the length and each following byte carries six bits: 0xE9 becomes C3
        // A9, and 0x1F3B5 becomes F0 9F 8E B5.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool SameText(const char16_t* a, const char* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        // Going through unsigned char stops bytes above 0x7F from being sign-extended, which would
        // make them differ from the same UTF-16 value.
        if (*a != static_cast<unsigned char>(*b)) {
            return false;
        }
    }
    // Both texts must end together, so a mere prefix such as "use" does not match "use_drm".
    return *a == 0 && *b == 0;
}

struct FormatContextCloser {
    void operator()(AVFormatContext* context) const {
        // avformat_free_context does not close the output, so it is closed here first. The pointer
        // is already null when Finish has closed the file or when opening it failed.
        if (context->pb != nullptr) {
            avio_closep(&context->pb);
        }
        avformat_free_context(context);
    }
};
struct CodecContextFree {
    // FFmpeg's free functions of this kind take the address of the pointer in order to null it;
    // here that only clears the local parameter.
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct SwrFree {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct FifoFree {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// Calls go in a fixed order: SetInputFormat, SetOutputFormat, any number of WriteSamples, then
// Finish and Release. PCM passes through the resampler into a FIFO, leaves it in encoder-sized
// frames, and the resulting packets go to the muxer. A non-null codec_ marks the setup as
// complete.
class FfmpegWmaWriter final : public IWMAudioWriter {
public:
    explicit FfmpegWmaWriter(std::unique_ptr<AVFormatContext, FormatContextCloser> format)
        : format_(std::move(format)) {}

    void Release() override {
        // Finishing here completes a file whose caller never called Finish, but the result is
        // dropped. A caller that needs to know whether the file is complete must call Finish
        // itself.
        if (!finished_) {
            Finish();
        }
        // The object owns itself from the caller's point of view: the destructor is private, so
        // this is the only way to destroy it, and the pointer is dead afterwards.
        delete this;
    }

    WMRESULT SetAttribute(const char16_t* name, uint32_t type, const void* value,
                          uint32_t size) override {
        if (name == nullptr || value == nullptr) {
            return WM_E_INVALIDARG;
        }
        if (SameText(name, "use_drm") && type == WMT_TYPE_BOOL && size == 4) {
            int32_t on = 0;
            // The value arrives as untyped memory, so it is copied out instead of read through a
            // cast pointer that might be misaligned.
            std::memcpy(&on, value, sizeof(on));
            // Digital rights management is not provided: a protected file cannot be made.
            return on != 0 ? WM_E_NOTIMPL : WM_S_OK;
        }
        return WM_E_INVALIDARG;
    }

    WMRESULT SetInputFormat(const WAVEFORMATEX* format) override {
        // The derived fields must agree with the basic ones, because WriteSamples later divides by
        // nBlockAlign. For 44100 Hz stereo that means a block of 4 bytes and 176400 bytes per
        // second.
        if (format == nullptr || format->wFormatTag != WAVE_FORMAT_PCM ||
            format->wBitsPerSample != 16 || format->nChannels < 1 || format->nChannels > 2 ||
            format->nSamplesPerSec < 8000 || format->nSamplesPerSec > 48000 ||
            format->nBlockAlign != format->nChannels * 2 ||
            format->nAvgBytesPerSec != format->nSamplesPerSec * format->nBlockAlign) {
            return WM_E_INVALIDARG;
        }
        // The resampler is built from this format, so it is frozen once the encoder is open. Until
        // then a later call simply replaces the earlier one.
        if (codec_ != nullptr) {
            return WM_E_UNEXPECTED;
        }
        input_ = *format;
        return WM_S_OK;
    }

    WMRESULT SetOutputFormat(uint32_t bitRate, uint32_t sampleRate, uint32_t channels,
                             uint32_t flags) override {
        // The input format must be known first, since the resampler needs both ends, and the
        // encoder is opened successfully only once.
        if (!input_ || codec_ != nullptr) {
            return WM_E_UNEXPECTED;
        }
        if (flags != 0 || channels < 1 || channels > 2 || sampleRate < 8000 || sampleRate > 48000 ||
            bitRate == 0) {
            return WM_E_INVALIDARG;
        }
        // A low rate is raised instead of refused: a request for 16000 opens the encoder at 24000.
        return OpenEncoder(std::max<int64_t>(bitRate, kMinimumBitRate),
                           static_cast<int>(sampleRate), static_cast<int>(channels));
    }

    WMRESULT GetSamplesWritten(uint64_t* frames) override {
        if (frames == nullptr) {
            return WM_E_INVALIDARG;
        }
        *frames = framesIn_;
        return WM_S_OK;
    }

    WMRESULT WriteSamples(const void* buffer, uint32_t bytes) override {
        if (codec_ == nullptr || finished_) {
            return WM_E_UNEXPECTED;
        }
        if (bytes == 0) {
            return WM_S_OK;
        }
        // Only whole frames are taken: with 4-byte blocks, 4096 bytes are 1024 frames, while 4098
        // bytes are refused before anything is converted.
        if (buffer == nullptr || bytes % input_->nBlockAlign != 0) {
            return WM_E_INVALIDARG;
        }
        const int frames = static_cast<int>(bytes / input_->nBlockAlign);
        const auto* data = static_cast<const uint8_t*>(buffer);
        // The header has to precede any packet, and the conversion has to fill the FIFO before
        // frames are cut from it. Less than a full frame stays in the FIFO for the next call.
        if (!WriteHeader() || !Convert(&data, frames) || !EncodeFullFrames()) {
            return WM_E_FAIL;
        }
        // Counts frames at the input rate, and only after the whole call succeeded. Samples still
        // waiting in the FIFO are included.
        framesIn_ += static_cast<uint64_t>(frames);
        return WM_S_OK;
    }

    WMRESULT Finish() override {
        if (finished_) {
            return WM_E_UNEXPECTED;
        }
        // Set before the work, so a failed attempt is not repeated by a second call or by Release,
        // and WriteSamples is refused from here on.
        finished_ = true;
        bool ok = codec_ != nullptr;
        if (ok) {
            // The order follows the data: drain the resampler, encode the full frames, pad the
            // remainder, drain the encoder, then write the trailer. The first failure skips the
            // rest, so no trailer is written without a header.
            ok = WriteHeader() && Convert(nullptr, 0) && EncodeFullFrames() && EncodeRest() &&
                 Encode(nullptr) && av_write_trailer(format_.get()) == 0;
        }
        // The file is closed even when an earlier step failed. Buffered data may only reach the
        // disk now, so a close error also counts as failure. The call nulls pb, which keeps the
        // deleter from closing it again.
        const bool closed = avio_closep(&format_->pb) == 0;
        return ok && closed ? WM_S_OK : WM_E_FAIL;
    }

private:
    ~FfmpegWmaWriter() = default;

    WMRESULT OpenEncoder(int64_t bitRate, int sampleRate, int channels) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
        if (codec == nullptr) {
            return WM_E_FAIL;
        }
        std::unique_ptr<AVCodecContext, CodecContextFree> context(avcodec_alloc_context3(codec));
        if (context == nullptr) {
            return WM_E_OUTOFMEMORY;
        }
        context->sample_fmt = AV_SAMPLE_FMT_FLTP;
        context->sample_rate = sampleRate;
        context->bit_rate = bitRate;
        // One tick is one output frame, which lets nextPts_ simply count frames.
        context->time_base = AVRational{1, sampleRate};
        av_channel_layout_default(&context->ch_layout, channels);
        // Some containers want the codec setup data in their own header instead of in the stream.
        // The flag must be set before the encoder is opened.
        if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        if (avcodec_open2(context.get(), codec, nullptr) < 0) {
            return WM_E_INVALIDARG;
        }
        AVStream* stream = avformat_new_stream(format_.get(), nullptr);
        // Copied after opening, because the encoder fills in its setup data and block size only
        // then.
        if (stream == nullptr ||
            avcodec_parameters_from_context(stream->codecpar, context.get()) < 0) {
            return WM_E_FAIL;
        }
        stream->time_base = context->time_base;

        AVChannelLayout inLayout;
        av_channel_layout_default(&inLayout, input_->nChannels);
        SwrContext* swr = nullptr;
        const int swrResult = swr_alloc_set_opts2(
            &swr, &context->ch_layout, AV_SAMPLE_FMT_FLTP, sampleRate, &inLayout, AV_SAMPLE_FMT_S16,
            static_cast<int>(input_->nSamplesPerSec), 0, nullptr);
        // Ownership is taken before the result is checked, so the context is freed on the failure
        // path too. The resampler changes rate, channel count and sample layout in one step, from
        // interleaved 16-bit to planar float.
        resampler_.reset(swr);
        if (swrResult < 0 || swr_init(swr) < 0) {
            return WM_E_FAIL;
        }
        frameSize_ = context->frame_size > 0 ? context->frame_size : 2048;
        // The size is only a starting point: av_audio_fifo_write enlarges the FIFO when more
        // arrives.
        fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channels, frameSize_));
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        if (fifo_ == nullptr || frame_ == nullptr || packet_ == nullptr) {
            return WM_E_OUTOFMEMORY;
        }
        // Assigned last, since the other methods take a non-null codec_ to mean that the
        // resampler, FIFO, frame and packet all exist.
        stream_ = stream;
        codec_ = std::move(context);
        return WM_S_OK;
    }

    bool WriteHeader() {
        // Written on first need, by WriteSamples or by Finish, so a file without any samples still
        // gets its header.
        if (!headerWritten_) {
            headerWritten_ = avformat_write_header(format_.get(), nullptr) >= 0;
        }
        return headerWritten_;
    }

    // Converts input frames (none: what the resampler still holds) into the FIFO.
    bool Convert(const uint8_t** data, int frames) {
        // An upper bound that includes samples the resampler has buffered; the real count comes
        // from swr_convert and may be smaller.
        const int room = swr_get_out_samples(resampler_.get(), frames);
        if (room < 0) {
            return false;
        }
        if (room == 0) {
            return true;
        }
        const int channels = codec_->ch_layout.nb_channels;
        converted_.resize(static_cast<std::size_t>(channels));
        for (auto& plane : converted_) {
            plane.resize(static_cast<std::size_t>(room));
        }
        // Two planes are enough because SetOutputFormat admits at most two channels.
        uint8_t* planes[2] = {};
        for (int ch = 0; ch < channels; ++ch) {
            planes[ch] =
                reinterpret_cast<uint8_t*>(converted_[static_cast<std::size_t>(ch)].data());
        }
        const int produced = swr_convert(resampler_.get(), planes, room, data, frames);
        if (produced < 0) {
            return false;
        }
        return av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(planes), produced) ==
               produced;
    }

    bool EncodeFullFrames() {
        // With a frame size of 2048 and 5000 frames waiting, two frames are encoded and 904 stay
        // behind.
        while (av_audio_fifo_size(fifo_.get()) >= frameSize_) {
            if (!EncodeFromFifo(frameSize_)) {
                return false;
            }
        }
        return true;
    }

    // The encoder takes whole frames only: the last one is completed with silence. One more
    // frame of silence follows, because a frame's second half only comes out with the next one.
    bool EncodeRest() {
        const int rest = av_audio_fifo_size(fifo_.get());
        // The second test runs after the remainder was encoded, so nextPts_ is 0 only if no audio
        // was ever encoded; such a file gets no silent frame.
        return (rest == 0 || EncodeFromFifo(rest)) && (nextPts_ == 0 || EncodeFromFifo(0));
    }

    bool EncodeFromFifo(int frames) {
        AVFrame* frame = frame_.get();
        // Drops the previous buffer and takes a new one below, because the encoder may still hold
        // a reference to the old data.
        av_frame_unref(frame);
        frame->nb_samples = frameSize_;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = codec_->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &codec_->ch_layout) < 0 ||
            av_frame_get_buffer(frame, 0) < 0) {
            return false;
        }
        if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->data), frames) !=
            frames) {
            return false;
        }
        for (int ch = 0; ch < codec_->ch_layout.nb_channels; ++ch) {
            auto* plane = reinterpret_cast<float*>(frame->data[ch]);
            // A remainder of 500 in a frame of 2048 leaves 1548 samples per channel to zero; a
            // full frame leaves none, and a count of 0 gives pure silence.
            std::fill(plane + frames, plane + frameSize_, 0.0f);
        }
        frame->pts = nextPts_;
        nextPts_ += frameSize_;
        return Encode(frame);
    }

    // Sends one frame (none: the end) and writes every packet the encoder has ready.
    bool Encode(AVFrame* frame) {
        // Each successful call drains the encoder until it asks for more input, so it is ready to
        // accept the next frame here.
        if (avcodec_send_frame(codec_.get(), frame) < 0) {
            return false;
        }
        for (;;) {
            const int result = avcodec_receive_packet(codec_.get(), packet_.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
                return true;
            }
            if (result < 0) {
                return false;
            }
            // Writing the header may have changed the stream's time base. If it is 1/1000, a
            // timestamp of 4410 at 44100 Hz becomes 100.
            av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            // The muxer takes over the packet's data and leaves the packet blank, so the same one
            // can be filled again on the next round.
            if (av_interleaved_write_frame(format_.get(), packet_.get()) < 0) {
                return false;
            }
        }
    }

    // Declared first and therefore destroyed last, after the encoder and the buffers.
    std::unique_ptr<AVFormatContext, FormatContextCloser> format_;
    std::optional<WAVEFORMATEX> input_;
    std::unique_ptr<AVCodecContext, CodecContextFree> codec_;
    std::unique_ptr<SwrContext, SwrFree> resampler_;
    std::unique_ptr<AVAudioFifo, FifoFree> fifo_;
    std::unique_ptr<AVFrame, FrameFree> frame_;
    std::unique_ptr<AVPacket, PacketFree> packet_;
    // One buffer per output channel, kept between calls so that its memory is reused.
    std::vector<std::vector<float>> converted_;
    // Owned by format_, so it is never freed separately.
    AVStream* stream_ = nullptr;
    int frameSize_ = 0;
    // Timestamp of the next frame in output frames; it includes the silence added at the end,
    // unlike framesIn_.
    int64_t nextPts_ = 0;
    uint64_t framesIn_ = 0;
    bool headerWritten_ = false;
    bool finished_ = false;
};

}  // namespace

QUILLOW_EXPORT WMRESULT WMAudioCreateWriter(const char16_t* path, IWMAudioWriter** writer) {
    if (path == nullptr || writer == nullptr) {
        return WM_E_INVALIDARG;
    }
    *writer = nullptr;
    const std::optional<std::string> utf8 = ToUtf8(path);
    // An empty path is refused along with one that cannot be converted, before any file is
    // touched.
    if (!utf8 || utf8->empty()) {
        return WM_E_INVALIDARG;
    }
    // FFmpeg reports through its log; a library of ours never prints.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "asf", utf8->c_str()) < 0) {
        return WM_E_FAIL;
    }
    std::unique_ptr<AVFormatContext, FormatContextCloser> format(raw);
    // This creates or truncates the file at once, before any format is set. On failure the
    // unique_ptr frees the context.
    if (avio_open(&format->pb, utf8->c_str(), AVIO_FLAG_WRITE) < 0) {
        return WM_E_CANNOT_CREATE;
    }
    *writer = new FfmpegWmaWriter(std::move(format));
    // The caller now holds the writer and must end it with Release.
    return WM_S_OK;
}
