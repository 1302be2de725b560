// encoder_bench: how fast each encoder turns a generated signal into a file, through CEncoder as
// the rip job drives it, and straight through the library it wraps with the same settings; the
// difference is what our adapter (encoder class + encoder library) costs.
//
// Usage: encoder_bench [--seconds N] [--runs N] [--work DIR]
//   --seconds  length of the signal (default 600: ten minutes of 44100 Hz stereo)
//   --runs     runs of each measurement; the best is reported (default 3)
//   --only     one format only: mp3, ogg, wma, wav or flac
//   --work     where the files go (default: the current directory). DIR/signal.wav holds the
//              signal, for the command-line tools that bench/encoders.sh runs on it.
// Prints a table and one "RESULT name ours_cpu_s library_cpu_s" line per encoder.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}
#include <FLAC/stream_encoder.h>
#include <lame/lame.h>
#include <ogg/ogg.h>
#include <sndfile.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "Encoder.h"
#include "EncoderRegistry.h"
#include "SettingStore.h"
#include "SndFile.h"
#include "TrackRecordList.h"

namespace {

// The one rate that the generated signal, the WAV writer and both sides of each comparison use.
// The heading main prints spells out 44100 in its text, so it has to be edited along with this.
constexpr int kRate = 44100;

// Music-like test audio: chords of slowly swelling tones over a little noise, different on the
// two channels.
std::vector<int16_t> MakeSignal(double seconds) {
    // Frames are left and right pairs, samples are single int16 values: 600 s gives 26,460,000
    // frames and 52,920,000 samples, about 106 MB.
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<int16_t> samples(frames * 2);
    // A fixed start value makes the noise, and so the whole signal, the same in each run of the
    // program, which keeps results comparable.
    uint32_t noise = 12345;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        for (int ch = 0; ch < 2; ++ch) {
            double v = 0;
            // Six tones a factor of 1.5 apart, with the right channel half a step higher: the left
            // starts at 110 Hz and the right near 135 Hz, and the highest, on the right, is about
            // 1023 Hz. The slow sine moves each pitch by up to 1 %.
            for (int k = 0; k < 6; ++k) {
                const double f =
                    110.0 * std::pow(1.5, k + ch * 0.5) * (1 + 0.01 * std::sin(0.3 * t));
                v += 0.07 * (0.6 + 0.4 * std::sin(0.5 * t + k)) *
                     std::sin(2 * std::numbers::pi * f * t);
            }
            // A linear congruential generator that relies on unsigned wrap-around at 32 bits. The
            // top 24 bits, scaled to 0..1 and centred, add at most 0.005 either way.
            noise = noise * 1664525u + 1013904223u;
            v += 0.01 * (static_cast<double>(noise >> 8) / (1u << 24) - 0.5);
            // No clamp is needed: six tones of at most 0.07 plus the noise stay within 0.425, or
            // about 13,926 of 32,767. Louder or additional tones would have to keep the sum below
            // 1.
            samples[2 * i + ch] = static_cast<int16_t>(std::lround(v * 32767));
        }
    }
    return samples;
}

// CPU time of the process: the encoders are single-threaded, and CPU time does not count the
// moments another program has the processor (wall time is shown too).
double CpuSeconds() {
    timespec now{};
    // This clock adds up the time of all threads in the process, so work an encoder moved to
    // another thread would still be counted. Only the difference between two readings is used.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Starts at values far above any real run, so the first measurement replaces them in BestOfEach.
struct Timing {
    double cpu = 1e30;
    double wall = 1e30;
};

// Times one complete job, including opening and closing its output file. A failure ends the
// program, so callers need no error path and a failed run can't pass as a fast one.
Timing Once(const std::function<bool()>& job) {
    const double cpuStart = CpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    if (!job()) {
        std::fprintf(stderr, "encoder_bench: a run failed\n");
        std::exit(1);
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    return {CpuSeconds() - cpuStart, wall.count()};
}

// The best of `runs` runs of each job, the two taking turns so that both meet the same load.
std::pair<Timing, Timing> BestOfEach(int runs, const std::function<bool()>& first,
                                     const std::function<bool()>& second) {
    std::pair<Timing, Timing> best;
    for (int r = 0; r < runs; ++r) {
        // The pairs hold pointers, so each pass updates `best` itself and the jobs are not copied.
        for (auto [job, timing] : {std::pair{&first, &best.first}, {&second, &best.second}}) {
            const Timing t = Once(*job);
            // CPU and wall minima are kept separately and may come from different runs.
            timing->cpu = std::min(timing->cpu, t.cpu);
            timing->wall = std::min(timing->wall, t.wall);
        }
    }
    return best;
}

// Our encoder, driven as the rip job drives it: blocks of m_InBufferSamples copied out of the
// job's buffer, then close and de-init.
bool EncodeWithQuillow(int id, const std::function<void(CEncoder&)>& configure,
                       const std::vector<int16_t>& signal, const std::string& work) {
    // Builds the one-entry track list that InitEncoder takes. For a 600 s signal the end sector
    // below comes to 26,460,000 / 588 - 1 = 44,999.
    TrackRecordList tracks;
    tracks.Append();
    tracks.Record(0).targetDir = work + "/";
    tracks.Record(0).outputPath = work + "/quillow.x";
    // The track's length in CD sectors of 588 frames, as a rip gives it (FLAC's seek table).
    tracks.Record(0).endSector = static_cast<int32_t>(signal.size() / 2 / 588) - 1;
    tracks.SetCurrent(0);
    const auto encoder = CreateEncoder(id);
    // The settings have to be in place before InitEncoder and OpenStream run.
    configure(*encoder);
    if (encoder->InitEncoder(tracks) != 0 ||
        encoder->OpenStream(work + "/quillow", kRate, 2) != 0) {
        return false;
    }
    // Read only after OpenStream has succeeded. The size counts single samples of both channels,
    // not frames, and must not be zero, or the loop below would never advance.
    std::vector<int16_t> block(encoder->m_InBufferSamples);
    for (std::size_t at = 0; at < signal.size();) {
        const std::size_t n = std::min<std::size_t>(block.size(), signal.size() - at);
        // The copy is part of the measured cost on purpose, since the rip job makes it too; n
        // counts 16-bit samples, hence two bytes each. The last block may be shorter than the
        // rest.
        std::memcpy(block.data(), &signal[at], n * 2);
        if (encoder->EncodeChunk(block.data(), static_cast<uint32_t>(n)) != 0) {
            return false;
        }
        at += n;
    }
    // DeInitEncoder runs only if CloseStream returned 0; either one failing fails the run.
    return encoder->CloseStream() == 0 && encoder->DeInitEncoder() == 0;
}

// Given to LAME as its error, debug and message callback, so that its output neither mixes with
// the table nor adds to the time.
void Silent(const char*, va_list) {}

// Constant 128 kbit/s in plain stereo, to match the mp3 row in main. Input and output rates are
// equal, so LAME does not resample.
bool LameDirect(const std::vector<int16_t>& signal, const std::string& path) {
    lame_t lame = lame_init();
    lame_set_errorf(lame, Silent);
    lame_set_debugf(lame, Silent);
    lame_set_msgf(lame, Silent);
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, STEREO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, 128);
    // Without the tag frame there is nothing to go back and fill in at the start of the file once
    // encoding ends.
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) != 0) {
        return false;
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    // LAME's documented worst case, 1.25 times the samples per channel plus 7200 bytes: 8640 bytes
    // for the 1152 frames (2304 interleaved samples) passed per call. Larger steps need a larger
    // buffer.
    std::vector<uint8_t> buffer(1152 * 5 / 4 + 7200);
    for (std::size_t at = 0; at < signal.size(); at += 2304) {
        const int frames = static_cast<int>(std::min<std::size_t>(2304, signal.size() - at) / 2);
        const int n =
            lame_encode_buffer_interleaved(lame, const_cast<int16_t*>(&signal[at]), frames,
                                           buffer.data(), static_cast<int>(buffer.size()));
        // LAME returns negative error codes; max keeps one from turning into a huge unsigned
        // length.
        std::fwrite(buffer.data(), 1, static_cast<std::size_t>(std::max(n, 0)), out);
    }
    // LAME holds back samples and bits between calls; the flush delivers the final frames and must
    // come before lame_close.
    const int n = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    std::fwrite(buffer.data(), 1, static_cast<std::size_t>(std::max(n, 0)), out);
    lame_close(lame);
    return std::fclose(out) == 0;
}

bool VorbisDirect(const std::vector<int16_t>& signal, const std::string& path) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Quality-based VBR at 0.5; no bit rate is given, just as the ogg row in main sets its three
    // bit rates to 0.
    if (vorbis_encode_init_vbr(&info, 2, kRate, 0.5f) != 0) {
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state ogg;
    // The serial number tells apart streams that share a file; with a single stream any value will
    // do.
    ogg_stream_init(&ogg, 1);
    FILE* out = std::fopen(path.c_str(), "wb");
    ogg_packet h1, h2, h3;
    vorbis_analysis_headerout(&dsp, &comment, &h1, &h2, &h3);
    ogg_stream_packetin(&ogg, &h1);
    ogg_stream_packetin(&ogg, &h2);
    ogg_stream_packetin(&ogg, &h3);
    ogg_page page;
    const auto write = [&](ogg_page& p) {
        std::fwrite(p.header, 1, static_cast<std::size_t>(p.header_len), out);
        std::fwrite(p.body, 1, static_cast<std::size_t>(p.body_len), out);
    };
    // Flushing forces out the page holding the headers even if it is not full, because Vorbis
    // requires the audio to begin on a fresh page.
    while (ogg_stream_flush(&ogg, &page) > 0)
        write(page);
    // Moves all that is ready through the chain: blocks from the analysis, packets from the
    // bitrate manager, pages from the Ogg stream. Each stage may yield none or several, hence the
    // nested loops. Pageout gives a page only once enough data has gathered; the rest waits for a
    // later call.
    const auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&ogg, &packet);
                while (ogg_stream_pageout(&ogg, &page) > 0)
                    write(page);
            }
        }
    };
    for (std::size_t at = 0; at < signal.size(); at += 8192) {
        const int frames = static_cast<int>(std::min<std::size_t>(8192, signal.size() - at) / 2);
        // libvorbis owns this buffer, so it is requested anew for each block. It holds one float
        // array per channel, in the range -1 to 1.
        float** buffer = vorbis_analysis_buffer(&dsp, frames);
        for (int i = 0; i < frames; ++i) {
            buffer[0][i] = signal[at + 2 * i] / 32768.0f;
            buffer[1][i] = signal[at + 2 * i + 1] / 32768.0f;
        }
        vorbis_analysis_wrote(&dsp, frames);
        drain();
    }
    // A count of zero marks the end of the input, which lets the analysis release its last blocks;
    // the drain has to follow it.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&ogg, &page) > 0)
        write(page);
    // Torn down in reverse order of setup: the block refers to the dsp state, and that to the
    // info, so the info goes last.
    ogg_stream_clear(&ogg);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return std::fclose(out) == 0;
}

bool WmaDirect(const std::vector<int16_t>& signal, const std::string& path) {
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* format = nullptr;
    // The muxer is named outright, so the container does not depend on the path's extension.
    avformat_alloc_output_context2(&format, nullptr, "asf", path.c_str());
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    // Planar floats: each channel has its own plane, which is why the loop below splits the
    // interleaved signal.
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = kRate;
    context->bit_rate = 128000;
    // One tick per audio frame, so a timestamp is simply the count of frames sent so far.
    context->time_base = {1, kRate};
    av_channel_layout_default(&context->ch_layout, 2);
    if (avcodec_open2(context, codec, nullptr) < 0) {
        return false;
    }
    AVStream* stream = avformat_new_stream(format, nullptr);
    avcodec_parameters_from_context(stream->codecpar, context);
    stream->time_base = context->time_base;
    avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (avformat_write_header(format, nullptr) < 0) {
        return false;
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // Passes one frame to the encoder and writes each packet that is then ready; a null frame
    // makes it give up what it still holds.
    const auto send = [&](AVFrame* f) {
        avcodec_send_frame(context, f);
        while (avcodec_receive_packet(context, packet) == 0) {
            // avformat_write_header may replace the stream's time base with the container's own,
            // so the encoder's timestamps are converted before writing.
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = 0;
            av_interleaved_write_frame(format, packet);
        }
    };
    // The encoder sets its frame size in avcodec_open2, so it can't be read earlier.
    const std::size_t size = static_cast<std::size_t>(context->frame_size);
    int64_t pts = 0;
    // Each frame sent is full-sized, with the end padded with silence. At a size of 2048, for
    // example, 26,460,000 frames take 12,920 passes and the last one has 160 zeros per channel.
    for (std::size_t at = 0; at < signal.size() / 2; at += size) {
        frame->nb_samples = context->frame_size;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = kRate;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        av_frame_get_buffer(frame, 0);
        auto* left = reinterpret_cast<float*>(frame->data[0]);
        auto* right = reinterpret_cast<float*>(frame->data[1]);
        for (std::size_t i = 0; i < size; ++i) {
            const std::size_t f = at + i;
            const bool inside = f < signal.size() / 2;
            left[i] = inside ? signal[2 * f] / 32768.0f : 0.0f;
            right[i] = inside ? signal[2 * f + 1] / 32768.0f : 0.0f;
        }
        frame->pts = pts;
        pts += context->frame_size;
        send(frame);
        // Drops the buffer and resets the frame's fields, which is why each pass sets the format,
        // rate and layout again before asking for a new buffer.
        av_frame_unref(frame);
    }
    // The encoder has to be drained before the trailer is written, and the trailer before the file
    // is closed.
    send(nullptr);
    av_write_trailer(format);
    avio_closep(&format->pb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    avformat_free_context(format);
    return true;
}

bool SndFileDirect(const std::vector<int16_t>& signal, const std::string& path) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    for (std::size_t at = 0; at < signal.size(); at += 8192) {
        // sf_write_short counts single samples, not frames, so the length is not halved here as it
        // is for LAME and FLAC.
        sf_write_short(file, &signal[at],
                       static_cast<sf_count_t>(std::min<std::size_t>(8192, signal.size() - at)));
    }
    return sf_close(file) == 0;
}

// libFLAC at level 5 with verification, in blocks of 8192 samples widened to 32 bits, as the
// FLAC encoder is set by default.
bool FlacDirect(const std::vector<int16_t>& signal, const std::string& path) {
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    if (encoder == nullptr) {
        return false;
    }
    // libFLAC accepts settings only before initialisation, so init_file comes last; the chain
    // stops at the first call that fails.
    bool ok = FLAC__stream_encoder_set_channels(encoder, 2) &&
              FLAC__stream_encoder_set_bits_per_sample(encoder, 16) &&
              FLAC__stream_encoder_set_sample_rate(encoder, kRate) &&
              FLAC__stream_encoder_set_compression_level(encoder, 5) &&
              FLAC__stream_encoder_set_verify(encoder, true) &&
              FLAC__stream_encoder_init_file(encoder, path.c_str(), nullptr, nullptr) ==
                  FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    std::vector<FLAC__int32> wide(8192);
    for (std::size_t at = 0; ok && at < signal.size(); at += 8192) {
        const std::size_t n = std::min<std::size_t>(8192, signal.size() - at);
        std::copy(signal.begin() + static_cast<std::ptrdiff_t>(at),
                  signal.begin() + static_cast<std::ptrdiff_t>(at + n), wide.begin());
        ok = FLAC__stream_encoder_process_interleaved(encoder, wide.data(),
                                                      static_cast<uint32_t>(n / 2));
    }
    // Finish stands on the left so that it runs even after an earlier failure. It encodes the last
    // partial block, and with verification on it also reports a mismatch.
    ok = FLAC__stream_encoder_finish(encoder) && ok;
    FLAC__stream_encoder_delete(encoder);
    return ok;
}

// Goes through the project's own SndFile functions and runs once, outside the timed jobs. A short
// write counts as failure.
bool WriteSignal(const std::vector<int16_t>& signal, const std::string& path) {
    SndFileInfo info{};
    info.sampleRate = kRate;
    info.channels = 2;
    info.bitsPerSample = 16;
    info.format = kSndWav | kSndPcm;
    SndFileHandle file = SndFileOpenWrite(path, info);
    return file != nullptr &&
           SndFileWrite(file, signal.data(), static_cast<uint32_t>(signal.size())) ==
               signal.size() &&
           SndFileClose(file) == 0;
}

// One row of the table in main. `configure` sets up our encoder and `direct` has its settings
// built in, so a change to one needs the same change in the other or the overhead compares
// different work.
struct Bench {
    // Also the value that --only is matched against and the label of the RESULT line.
    const char* name;
    int id;
    std::function<void(CEncoder&)> configure;
    std::function<bool(const std::vector<int16_t>&, const std::string&)> direct;
    const char* extension;
};

}  // namespace

int main(int argc, char** argv) {
    double seconds = 600;
    int runs = 3;
    std::string work = ".";
    std::string only;
    // Options are read in pairs with their values; unknown ones, and a last word without a value,
    // are passed over without a message.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--runs") == 0) {
            // At least one run, otherwise the timings would stay at their 1e30 start values.
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--work") == 0) {
            work = argv[i + 1];
        } else if (std::strcmp(argv[i], "--only") == 0) {
            only = argv[i + 1];
        }
    }
    // Made once and shared by all encoders, so its cost is in none of the timings.
    const std::vector<int16_t> signal = MakeSignal(seconds);
    if (!WriteSignal(signal, work + "/signal.wav")) {
        std::fprintf(stderr, "encoder_bench: cannot write %s/signal.wav\n", work.c_str());
        return 1;
    }
    const Bench benches[] = {
        {"mp3", kEncoderMp3,
         [](CEncoder& e) {
             e.m_Mode = 0;
             e.m_BitRate = 128;
             e.m_CRC = 0;
             e.m_Version = 0;
         },
         LameDirect, "mp3"},
        {"ogg", kEncoderOgg,
         [](CEncoder& e) {
             e.m_Mode = 2;
             e.m_BitRate = e.m_MinBitRate = e.m_MaxBitRate = 0;
             e.m_Version = 0;
         },
         VorbisDirect, "ogg"},
        {"wma", kEncoderWma,
         [](CEncoder& e) {
             e.m_BitRate = 128;
             e.m_CopyRight = 0;
         },
         WmaDirect, "wma"},
        {"wav", kEncoderSndFile,
         [](CEncoder& e) {
             e.m_User1 = e.m_User2 = e.m_Mode = 0;
             e.m_SampleRate = kRate;
         },
         SndFileDirect, "wav"},
        {"flac", kEncoderFlac,
         [](CEncoder& e) {
             e.m_Mode = 5;   // level
             e.m_User1 = 1;  // verify
         },
         FlacDirect, "flac"},
    };
    std::printf("signal: %.0f s of 44100 Hz stereo, best of %d runs; CPU seconds (wall seconds)\n",
                seconds, runs);
    std::printf("%-6s %20s %10s %20s %10s %9s\n", "format", "quillow", "x realtime", "library",
                "x realtime", "overhead");
    for (const Bench& b : benches) {
        // A name that matches no row leaves just the table heading.
        if (!only.empty() && only != b.name) {
            continue;
        }
        // Every run of a job writes to the same path again, so the files left behind are those of
        // the last run.
        const auto [ours, direct] = BestOfEach(
            runs, [&] { return EncodeWithQuillow(b.id, b.configure, signal, work); },
            [&] { return b.direct(signal, work + "/library." + b.extension); });
        // The realtime factor and the overhead use CPU time, not wall time. With 600 s of signal,
        // 2.2 s for ours and 2.0 s for the library give 272.7 and 300.0 times realtime and an
        // overhead of 10 %; a negative overhead means ours was faster.
        std::printf("%-6s %9.3f (%8.3f) %10.1f %9.3f (%8.3f) %10.1f %8.1f%%\n", b.name, ours.cpu,
                    ours.wall, seconds / ours.cpu, direct.cpu, direct.wall, seconds / direct.cpu,
                    (ours.cpu / direct.cpu - 1) * 100);
        std::printf("RESULT %s %.3f %.3f\n", b.name, ours.cpu, direct.cpu);
        // Shows each row as soon as it is measured, even when the output goes to a pipe or file.
        std::fflush(stdout);
    }
    return 0;
}
