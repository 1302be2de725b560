#include "FfmpegDataFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
}

namespace {

constexpr int kIoBufferBytes = 64 * 1024;
constexpr AVRational kCdTimeBase{1, 44100};

const char* DemuxerName(DataFileFormat format) {
    switch (format) {
        case DataFileFormat::kMonkeysAudio:
            return "ape";
        case DataFileFormat::kTta:
            return "tta";
        case DataFileFormat::kMp4:
            return "mov";
        case DataFileFormat::kAsf:
            return "asf";
        default:
            return nullptr;
    }
}

int SampleBits(const AVCodecParameters& parameters, const AVCodecContext& codec) {
    if (codec.sample_fmt != AV_SAMPLE_FMT_NONE &&
        av_get_packed_sample_fmt(codec.sample_fmt) == AV_SAMPLE_FMT_S16)
        return parameters.bits_per_raw_sample > 0 ? parameters.bits_per_raw_sample : 16;
    if (parameters.bits_per_raw_sample > 0)
        return parameters.bits_per_raw_sample;
    if (codec.sample_fmt != AV_SAMPLE_FMT_NONE)
        return av_get_bytes_per_sample(codec.sample_fmt) * 8;
    return parameters.bits_per_coded_sample;
}

// The codec's name for messages: its long name without the parenthesised expansion.
std::string CodecName(const AVCodecDescriptor* descriptor) {
    if (descriptor == nullptr)
        return "";
    std::string name = descriptor->long_name != nullptr ? descriptor->long_name : descriptor->name;
    const auto paren = name.find(" (");
    return paren == std::string::npos ? name : name.substr(0, paren);
}

}  // namespace

FfmpegDataFile::FfmpegDataFile(OwnedFd fd) : fd_(std::move(fd)) {}

FfmpegDataFile::~FfmpegDataFile() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);  // custom I/O: closes the demuxer, not io_
    if (io_ != nullptr)
        av_freep(&io_->buffer);
    avio_context_free(&io_);
}

std::unique_ptr<FfmpegDataFile> FfmpegDataFile::Open(const std::string& path, OwnedFd fd,
                                                     DataFileFormat format, DiscProblem* problem) {
    std::string name = DataFileFormatName(format);
    const auto refuse = [&](DiscProblemKind kind) {
        *problem = Problem(kind, path);
        problem->other = name;
        return nullptr;
    };
    // A damaged frame becomes a bad read of its sectors; FFmpeg's own account of it would only
    // clutter the terminal (the WMA writer silences it the same way).
    av_log_set_level(AV_LOG_QUIET);
    std::unique_ptr<FfmpegDataFile> file(new FfmpegDataFile(std::move(fd)));
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    if (buffer == nullptr)
        return refuse(DiscProblemKind::kDataFileUndecodable);
    file->io_ =
        avio_alloc_context(buffer, kIoBufferBytes, 0, file.get(), ReadPacket, nullptr, SeekFile);
    if (file->io_ == nullptr) {
        av_free(buffer);
        return refuse(DiscProblemKind::kDataFileUndecodable);
    }
    file->format_ = avformat_alloc_context();
    if (file->format_ == nullptr)
        return refuse(DiscProblemKind::kDataFileUndecodable);
    file->format_->pb = file->io_;
    file->format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure avformat_open_input frees the context and sets the pointer to null.
    if (avformat_open_input(&file->format_, nullptr, av_find_input_format(DemuxerName(format)),
                            nullptr) < 0)
        return refuse(DiscProblemKind::kDataFileUndecodable);
    const AVCodec* decoder = nullptr;
    file->stream_ = av_find_best_stream(file->format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (file->stream_ < 0)
        return refuse(DiscProblemKind::kDataFileUndecodable);
    AVStream* stream = file->format_->streams[file->stream_];
    const AVCodecParameters& parameters = *stream->codecpar;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters.codec_id);
    if (format == DataFileFormat::kMp4 || format == DataFileFormat::kAsf)
        name += " (" + CodecName(descriptor) + ")";
    if (descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_LOSSLESS) == 0)
        return refuse(DiscProblemKind::kDataFileLossy);
    if (decoder == nullptr)
        return refuse(DiscProblemKind::kDataFileUndecodable);
    file->codec_ = avcodec_alloc_context3(decoder);
    if (file->codec_ == nullptr ||
        avcodec_parameters_to_context(file->codec_, stream->codecpar) < 0)
        return refuse(DiscProblemKind::kDataFileUndecodable);
    // A frame whose checksum fails is a bad read, never samples that differ from the source.
    file->codec_->err_recognition |= AV_EF_CRCCHECK;
    if (avcodec_open2(file->codec_, decoder, nullptr) < 0)
        return refuse(DiscProblemKind::kDataFileUndecodable);
    const DataFileAudio audio{parameters.sample_rate, SampleBits(parameters, *file->codec_),
                              parameters.ch_layout.nb_channels};
    if (!IsCdAudio(audio)) {
        *problem = NotCdAudioProblem(path, name, audio);
        return nullptr;
    }
    int64_t frames = AV_NOPTS_VALUE;
    if (stream->duration != AV_NOPTS_VALUE)
        frames = av_rescale_q(stream->duration, stream->time_base, kCdTimeBase);
    else if (file->format_->duration != AV_NOPTS_VALUE)
        frames = av_rescale_q(file->format_->duration, AV_TIME_BASE_Q, kCdTimeBase);
    file->packet_ = av_packet_alloc();
    file->frame_ = av_frame_alloc();
    if (frames <= 0 || file->packet_ == nullptr || file->frame_ == nullptr)
        return refuse(DiscProblemKind::kDataFileUndecodable);
    file->SetFrames(static_cast<uint64_t>(frames));
    file->next_ = 0;
    *problem = {};
    return file;
}

bool FfmpegDataFile::Seek(uint64_t frame, FrameBlock*) {
    const AVStream* stream = format_->streams[stream_];
    int64_t target = av_rescale_q(static_cast<int64_t>(frame), kCdTimeBase, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        target += stream->start_time;
    // The last packet that starts at or before the target: decoding from it reaches the frame.
    if (avformat_seek_file(format_, stream_, INT64_MIN, target, target, 0) < 0)
        return false;
    avcodec_flush_buffers(codec_);
    draining_ = false;
    next_ = -1;
    return true;
}

bool FfmpegDataFile::Decode(FrameBlock* block) {
    for (;;) {
        const int received = avcodec_receive_frame(codec_, frame_);
        if (received == 0)
            return TakeFrame(block);
        if (received != AVERROR(EAGAIN) || !FeedPacket())
            return false;
    }
}

bool FfmpegDataFile::FeedPacket() {
    if (draining_)
        return false;
    for (;;) {
        const int read = av_read_frame(format_, packet_);
        if (read < 0) {
            draining_ = true;
            return avcodec_send_packet(codec_, nullptr) == 0;
        }
        if (packet_->stream_index != stream_) {
            av_packet_unref(packet_);
            continue;
        }
        const int sent = avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
        return sent == 0;
    }
}

bool FfmpegDataFile::TakeFrame(FrameBlock* block) {
    const AVStream* stream = format_->streams[stream_];
    int64_t start = next_;
    if (frame_->best_effort_timestamp != AV_NOPTS_VALUE) {
        int64_t pts = frame_->best_effort_timestamp;
        if (stream->start_time != AV_NOPTS_VALUE)
            pts -= stream->start_time;
        start = av_rescale_q(pts, stream->time_base, kCdTimeBase);
    }
    const auto format = static_cast<AVSampleFormat>(frame_->format);
    const bool cdSamples = format == AV_SAMPLE_FMT_S16 || format == AV_SAMPLE_FMT_S16P;
    if (start < 0 || !cdSamples || frame_->ch_layout.nb_channels != 2) {
        av_frame_unref(frame_);
        return false;
    }
    const auto frames = static_cast<size_t>(frame_->nb_samples);
    block->start = static_cast<uint64_t>(start);
    block->samples.resize(frames * 2);
    if (format == AV_SAMPLE_FMT_S16) {
        std::memcpy(block->samples.data(), frame_->data[0], frames * 4);
    } else {
        const auto* left = reinterpret_cast<const int16_t*>(frame_->data[0]);
        const auto* right = reinterpret_cast<const int16_t*>(frame_->data[1]);
        for (size_t i = 0; i < frames; ++i) {
            block->samples[2 * i] = left[i];
            block->samples[2 * i + 1] = right[i];
        }
    }
    next_ = start + static_cast<int64_t>(frames);
    av_frame_unref(frame_);
    return true;
}

int FfmpegDataFile::ReadPacket(void* self, uint8_t* buffer, int size) {
    const int fd = static_cast<FfmpegDataFile*>(self)->fd_.Get();
    ssize_t got;
    do {
        got = ::read(fd, buffer, static_cast<size_t>(size));
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return AVERROR(errno);
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

int64_t FfmpegDataFile::SeekFile(void* self, int64_t offset, int whence) {
    const int fd = static_cast<FfmpegDataFile*>(self)->fd_.Get();
    if (whence == AVSEEK_SIZE) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}
