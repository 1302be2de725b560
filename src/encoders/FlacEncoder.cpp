#include "FlacEncoder.h"

#include <FLAC/format.h>

#include <algorithm>
#include <cerrno>

#include "EncodeTrace.h"
#include "EncoderRegistry.h"
#include "TrackRecordList.h"
#include "Translate.h"

namespace {

constexpr uint32_t kBlockSamples = 8192;
// Room for the tags written after encoding, so TagLib rewrites the header in place.
constexpr unsigned kPaddingBytes = 8192;
constexpr uint64_t kSamplesPerSector = 588;

}  // namespace

CFlacEncoder::CFlacEncoder() {
    const EncoderType& type = *FindEncoderType(kEncoderFlac);
    m_EncoderName = Tr("EncoderRegistry", type.baseName) + "(libFLAC " + FLAC__VERSION_STRING + ")";
    m_Extension = type.extension;
    m_ChunkSupport = 1;
    m_OnTheFlyEncoding = 1;
    m_EncoderId = type.id;
    m_Mode = kDefaultLevel;
    m_User1 = 1;
}

CFlacEncoder::~CFlacEncoder() {
    CloseStream();
}

CEncoderPage* CFlacEncoder::GetSettingsPage() {
    return SettingsPageOnce();
}

int CFlacEncoder::Level() const {
    return std::clamp(m_Mode, 0, 8);
}

int CFlacEncoder::InitEncoder(TrackRecordList& tracks) {
    CEncoder::InitEncoder(tracks);
    const TrackRecord& track = tracks.Record(tracks.Current());
    m_ExpectedFrames =
        track.endSector >= track.startSector
            ? (static_cast<uint64_t>(track.endSector) - track.startSector + 1) * kSamplesPerSector
            : 0;
    return 0;
}

int CFlacEncoder::DeInitEncoder() {
    return 0;
}

bool CFlacEncoder::PrepareMetadata(uint32_t sampleRate) {
    m_SeekTable.reset(FLAC__metadata_object_new(FLAC__METADATA_TYPE_SEEKTABLE));
    m_Padding.reset(FLAC__metadata_object_new(FLAC__METADATA_TYPE_PADDING));
    if (!m_SeekTable || !m_Padding)
        return false;
    m_Padding->length = kPaddingBytes;
    // libFLAC fills the template's points as it encodes; without a known length it has none.
    const uint32_t spacing = sampleRate * kSeekPointSeconds;
    return m_ExpectedFrames == 0 || spacing == 0 ||
           (FLAC__metadata_object_seektable_template_append_spaced_points_by_samples(
                m_SeekTable.get(), spacing, m_ExpectedFrames) &&
            FLAC__metadata_object_seektable_template_sort(m_SeekTable.get(), true));
}

int CFlacEncoder::OpenStream(const std::string& name, uint32_t sampleRate, uint16_t channels) {
    CloseStream();
    const std::string path = StreamPath(name);
    ENCODE_TRACE("Entering CFlacEncoder::OpenStream, file name is: %s:", path.c_str());
    m_Channels = channels;
    m_Stream.reset(FLAC__stream_encoder_new());
    if (!m_Stream || !PrepareMetadata(sampleRate)) {
        m_Stream.reset();
        return 1;
    }
    FLAC__StreamEncoder* stream = m_Stream.get();
    FLAC__StreamMetadata* blocks[] = {m_SeekTable.get(), m_Padding.get()};
    const bool withSeekTable = m_SeekTable->data.seek_table.num_points > 0;
    bool ok = FLAC__stream_encoder_set_channels(stream, channels) &&
              FLAC__stream_encoder_set_bits_per_sample(stream, 16) &&
              FLAC__stream_encoder_set_sample_rate(stream, sampleRate) &&
              FLAC__stream_encoder_set_compression_level(stream, static_cast<unsigned>(Level())) &&
              FLAC__stream_encoder_set_verify(stream, Verify()) &&
              FLAC__stream_encoder_set_total_samples_estimate(stream, m_ExpectedFrames) &&
              FLAC__stream_encoder_set_metadata(stream, withSeekTable ? blocks : blocks + 1,
                                                withSeekTable ? 2 : 1);
    if (!ok) {
        m_Stream.reset();
        return 1;
    }
    errno = 0;
    const FLAC__StreamEncoderInitStatus status =
        FLAC__stream_encoder_init_file(stream, path.c_str(), nullptr, nullptr);
    if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        const bool noFile = status == FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR &&
                            FLAC__stream_encoder_get_state(stream) == FLAC__STREAM_ENCODER_IO_ERROR;
        const int openErrno = errno;
        m_Stream.reset();
        errno = openErrno;
        return noFile ? 2 : 1;
    }
    m_InBufferSamples = kBlockSamples;
    m_Wide.assign(kBlockSamples, 0);
    return 0;
}

int CFlacEncoder::EncodeChunk(int16_t* samples, uint32_t count) {
    if (!m_Stream || m_Channels <= 0)
        return 1;
    if (m_Wide.size() < count)
        m_Wide.resize(count);
    std::copy(samples, samples + count, m_Wide.begin());
    return FLAC__stream_encoder_process_interleaved(m_Stream.get(), m_Wide.data(),
                                                    count / static_cast<uint32_t>(m_Channels))
               ? 0
               : 1;
}

int CFlacEncoder::CloseStream() {
    if (!m_Stream)
        return 0;
    errno = 0;
    const bool finished = FLAC__stream_encoder_finish(m_Stream.get());
    const int closeErrno = errno;
    ENCODE_TRACE("CFlacEncoder::CloseStream state %s",
                 FLAC__stream_encoder_get_resolved_state_string(m_Stream.get()));
    m_Stream.reset();
    m_SeekTable.reset();
    m_Padding.reset();
    m_Wide.clear();
    errno = closeErrno;
    return finished ? 0 : 1;
}
