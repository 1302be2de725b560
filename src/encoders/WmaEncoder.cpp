#include "WmaEncoder.h"

#include "EncoderRegistry.h"
#include "Translate.h"
#include "UserNotifier.h"

CWmaEncoder::CWmaEncoder() {
    const EncoderType& type = *FindEncoderType(kEncoderWma);
    m_OnTheFlyEncoding = 1;
    m_DllName = type.dllName;
    m_EncoderName = Tr("EncoderRegistry", type.baseName);
    m_Extension = type.extension;
    m_ChunkSupport = 1;
    m_Id3Support1 = 0;
    m_Id3Support2 = 0;
    m_EncoderId = type.id;
}

CWmaEncoder::~CWmaEncoder() = default;

CEncoderPage* CWmaEncoder::GetSettingsPage() {
    return SettingsPageOnce();
}

int CWmaEncoder::InitEncoder(TrackRecordList& tracks) {
    return CEncoder::InitEncoder(tracks);
}

int CWmaEncoder::OpenStream(const std::string& name, uint32_t sampleRate, uint16_t channels) {
    m_Channels = channels;
    const int32_t result = m_Writer.Open(StreamPath(name), static_cast<uint32_t>(m_BitRate) * 1000,
                                         sampleRate, channels, m_InBufferSamples);
    if (result != 0) {
        return 1;
    }
    const int32_t drm = m_CopyRight;
    if (m_Writer.Writer()->SetAttribute(u"use_drm", WMT_TYPE_BOOL, &drm, sizeof(drm)) < 0) {
        ShowMessage("SetAttribute use_drm failed", MessageIcon::Warning);
    }
    return 0;
}

int CWmaEncoder::EncodeChunk(int16_t* samples, uint32_t count) {
    return m_Writer.Write(samples, count * 2) != 0 ? 1 : 0;
}

int CWmaEncoder::CloseStream() {
    return m_Writer.Close() != 0 ? 1 : 0;
}

int CWmaEncoder::DeInitEncoder() {
    return 0;
}
