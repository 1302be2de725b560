#include "OpusEncoder.h"

#include <opusenc.h>

#include <algorithm>
#include <cerrno>

#include "EncodeTrace.h"
#include "EncoderRegistry.h"
#include "Translate.h"

namespace {

constexpr uint32_t kBlockSamples = 8192;

}  // namespace

void COpusEncoder::Deleter::operator()(OggOpusEnc* encoder) const {
    ope_encoder_destroy(encoder);
}

void COpusEncoder::Deleter::operator()(OggOpusComments* comments) const {
    ope_comments_destroy(comments);
}

COpusEncoder::COpusEncoder() {
    const EncoderType& type = *FindEncoderType(kEncoderOpus);
    m_EncoderName = Tr("EncoderRegistry", type.baseName) + "(" + opus_get_version_string() + ")";
    m_Extension = type.extension;
    m_ChunkSupport = 1;
    m_OnTheFlyEncoding = 1;
    m_EncoderId = type.id;
    m_BitRate = kDefaultBitRate;
    m_Mode = kVbr;
    m_User1 = kDefaultComplexity;
}

COpusEncoder::~COpusEncoder() {
    CloseStream();
}

CEncoderPage* COpusEncoder::GetSettingsPage() {
    return SettingsPageOnce();
}

int COpusEncoder::BitRate() const {
    return std::clamp(m_BitRate, 6, 510);
}

int COpusEncoder::Complexity() const {
    return std::clamp(m_User1, 0, 10);
}

int COpusEncoder::DeInitEncoder() {
    return 0;
}

int COpusEncoder::OpenStream(const std::string& name, uint32_t sampleRate, uint16_t channels) {
    CloseStream();
    const std::string path = StreamPath(name);
    ENCODE_TRACE("Entering COpusEncoder::OpenStream, file name is: %s:", path.c_str());
    m_Channels = channels;
    m_Comments.reset(ope_comments_create());
    if (!m_Comments || channels < 1 || channels > 2)
        return 1;
    int error = OPE_OK;
    errno = 0;
    m_Stream.reset(ope_encoder_create_file(
        path.c_str(), m_Comments.get(), static_cast<opus_int32>(sampleRate), channels, 0, &error));
    if (!m_Stream)
        return error == OPE_CANNOT_OPEN ? 2 : 1;
    OggOpusEnc* stream = m_Stream.get();
    const bool ok =
        ope_encoder_ctl(stream, OPUS_SET_BITRATE(BitRate() * 1000)) == OPE_OK &&
        ope_encoder_ctl(stream, OPUS_SET_VBR(m_Mode == kCbr ? 0 : 1)) == OPE_OK &&
        ope_encoder_ctl(stream, OPUS_SET_VBR_CONSTRAINT(m_Mode == kConstrainedVbr ? 1 : 0)) ==
            OPE_OK &&
        ope_encoder_ctl(stream, OPUS_SET_COMPLEXITY(Complexity())) == OPE_OK &&
        ope_encoder_ctl(stream, OPUS_SET_SIGNAL(OPUS_SIGNAL_MUSIC)) == OPE_OK;
    if (!ok) {
        m_Stream.reset();
        return 1;
    }
    m_InBufferSamples = kBlockSamples;
    return 0;
}

int COpusEncoder::EncodeChunk(int16_t* samples, uint32_t count) {
    if (!m_Stream || m_Channels <= 0)
        return 1;
    errno = 0;
    return ope_encoder_write(m_Stream.get(), samples,
                             static_cast<int>(count / static_cast<uint32_t>(m_Channels))) == OPE_OK
               ? 0
               : 1;
}

int COpusEncoder::CloseStream() {
    if (!m_Stream)
        return 0;
    errno = 0;
    // Drain writes the last pages and closes the file.
    const int drained = ope_encoder_drain(m_Stream.get());
    const int closeErrno = errno;
    m_Stream.reset();
    m_Comments.reset();
    errno = closeErrno;
    return drained == OPE_OK ? 0 : 1;
}
