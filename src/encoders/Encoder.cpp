#include "Encoder.h"

#include <cstdio>

#include "DebugLog.h"
#include "EncodeTrace.h"
#include "SettingStore.h"
#include "TrackRecordList.h"

CEncoder::CEncoder() {
    RefreshSetupSwitch(Debug().encoder, "DebugEncoder");
    ENCODE_TRACE("Entering CEncoder::CEncoder");
    ENCODE_TRACE("Leaving CEncoder::CEncoder");
}

CEncoder::~CEncoder() {
    ENCODE_TRACE("Entering ~CEncoder::~CEncoder");
    m_SettingsPage.reset();
    m_OutBuffer.reset();
    m_UpMixBuffer.clear();
    ENCODE_TRACE("Leaving CEncoder::~CEncoder");
}

std::mutex& EncoderLifecycleMutex() {
    static std::mutex mutex;
    return mutex;
}

int CEncoder::InitEncoder(TrackRecordList& tracks) {
    m_TrackList = &tracks;
    const int i = tracks.Current();
    tracks.SetWorkPath(i, tracks.GetTargetDir(i) + tracks.FileName(i) + "." + GetExtension());
    return 0;
}

std::string CEncoder::StreamPath(const std::string& name) const {
    return m_OutputPath.empty() ? name + "." + GetExtension() : m_OutputPath;
}

std::string CEncoder::SettingsSection() const {
    return FormatText("EncoderSetting_%02d", m_EncoderId);
}

EncoderSettings CEncoder::CurrentSettings() const {
    EncoderSettings s;
    s.mode = m_Mode;
    s.bitRate = m_BitRate;
    s.maxBitRate = m_MaxBitRate;
    s.minBitRate = m_MinBitRate;
    s.version = m_Version;
    s.onTheFlyEncoding = m_OnTheFlyEncoding;
    s.privateBit = m_Private;
    s.crc = m_CRC;
    s.copyRight = m_CopyRight;
    s.original = m_Original;
    s.user1 = m_User1;
    s.user2 = m_User2;
    s.sampleRate = m_SampleRate;
    s.extension = m_Extension;
    return s;
}

void CEncoder::UseSettings(const EncoderSettings& s) {
    m_Mode = s.mode;
    m_BitRate = s.bitRate;
    m_MaxBitRate = s.maxBitRate;
    m_MinBitRate = s.minBitRate;
    m_Version = s.version;
    m_OnTheFlyEncoding = s.onTheFlyEncoding;
    m_Private = s.privateBit;
    m_CRC = s.crc;
    m_CopyRight = s.copyRight;
    m_Original = s.original;
    m_User1 = s.user1;
    m_User2 = s.user2;
    m_SampleRate = s.sampleRate;
    m_Extension = s.extension;
    SettingsChanged();
}

EncoderSettings CEncoder::SettingsFrom(const IniFile& ini) const {
    EncoderSettings s = CurrentSettings();
    const std::string section = SettingsSection();
    s.mode = ini.ReadInt(section, "Mode", s.mode);
    s.bitRate = ini.ReadInt(section, "BitRate", s.bitRate);
    s.maxBitRate = ini.ReadInt(section, "MaxBitRate", s.maxBitRate);
    s.minBitRate = ini.ReadInt(section, "MinBitRate", s.minBitRate);
    s.version = ini.ReadInt(section, "Version", s.version);
    s.onTheFlyEncoding = ini.ReadInt(section, "OnTheFlyEncoding", s.onTheFlyEncoding);
    s.privateBit = ini.ReadInt(section, "Private", s.privateBit);
    s.crc = ini.ReadInt(section, "CRC", s.crc);
    s.copyRight = ini.ReadInt(section, "CopyRight", s.copyRight);
    s.original = ini.ReadInt(section, "Original", s.original);
    s.user1 = ini.ReadInt(section, "User1", s.user1);
    s.user2 = ini.ReadInt(section, "User2", s.user2);
    s.sampleRate = ini.ReadInt(section, "SampleRate", s.sampleRate);
    s.extension = ini.ReadString(section, "Extention", s.extension);
    return s;
}

void CEncoder::SaveSettings() {
    IniFile& ini = Settings().Ini();
    const std::string section = SettingsSection();
    ini.WriteInt(section, "Mode", m_Mode);
    ini.WriteInt(section, "BitRate", m_BitRate);
    ini.WriteInt(section, "MaxBitRate", m_MaxBitRate);
    ini.WriteInt(section, "MinBitRate", m_MinBitRate);
    ini.WriteInt(section, "Version", m_Version);
    ini.WriteInt(section, "OnTheFlyEncoding", m_OnTheFlyEncoding);
    ini.WriteInt(section, "Private", m_Private);
    ini.WriteInt(section, "CRC", m_CRC);
    ini.WriteInt(section, "CopyRight", m_CopyRight);
    ini.WriteInt(section, "Original", m_Original);
    ini.WriteInt(section, "User1", m_User1);
    ini.WriteInt(section, "User2", m_User2);
    ini.WriteInt(section, "SampleRate", m_SampleRate);
    ini.WriteString(section, "Extention", m_Extension);
}

void CEncoder::DownMix(int16_t* samples, uint32_t count) {
    for (uint32_t i = 0; i < count / 2; ++i) {
        samples[i] = static_cast<int16_t>(samples[2 * i] / 2 + samples[2 * i + 1] / 2);
    }
}

void CEncoder::UpMix(const int16_t* samples, int16_t* target, uint32_t count) {
    for (uint32_t i = count; i-- > 0;) {
        const int16_t sample = samples[i];
        target[2 * i] = sample;
        target[2 * i + 1] = sample;
    }
}

CEncoderPage* CEncoder::SettingsPageOnce() {
    if (m_SettingsPage == nullptr) {
        m_SettingsPage = CreateEncoderPage(m_EncoderId);
    }
    return m_SettingsPage.get();
}

bool CEncoder::UpMixIntoBuffer(const int16_t* samples, uint32_t count) {
    if (std::size_t{count} * 2 > m_UpMixBuffer.size()) {
        return false;
    }
    UpMix(samples, m_UpMixBuffer.data(), count);
    return true;
}

void CEncoder::PrepareConversionBuffers() {
    if (m_RateRatio == 2.0) {
        m_InBufferSamples *= 2;
    }
    if (m_DownMix) {
        m_InBufferSamples *= 2;
    }
    m_OutBuffer = std::make_unique<uint8_t[]>(m_OutBufferSize);
    m_UpMixBuffer.clear();
    if (m_UpMix) {
        // 2 x m_InBufferSamples bytes: room for the doubled samples of half a block.
        m_UpMixBuffer.assign(m_InBufferSamples, 0);
        m_InBufferSamples /= 2;
    }
}

bool CEncoder::WriteOutBuffer(uint32_t bytes) {
    return bytes == 0 || std::fwrite(m_OutBuffer.get(), 1, bytes, m_OutFile.get()) == bytes;
}

bool CEncoder::ConvertBlock(int16_t* samples, uint32_t& count, const int16_t*& data) {
    data = samples;
    if (m_RateRatio == 2.0) {
        count = HalveRateByAveraging(samples, count, m_Channels);
    }
    if (m_DownMix) {
        DownMix(samples, count);
        count /= 2;
    }
    if (m_UpMix) {
        if (!UpMixIntoBuffer(samples, count)) {
            return false;
        }
        data = m_UpMixBuffer.data();
        count *= 2;
    }
    return true;
}

uint32_t CEncoder::HalveRateByAveraging(int16_t* samples, uint32_t count, int channels) {
    const auto step = static_cast<uint32_t>(channels);
    const uint32_t frames = count / step / 2;
    for (uint32_t i = 0; i < frames; ++i) {
        for (uint32_t ch = 0; ch < step; ++ch) {
            const int first = samples[2 * i * step + ch];
            const int second = samples[(2 * i + 1) * step + ch];
            samples[i * step + ch] = static_cast<int16_t>((first + second) / 2);
        }
    }
    return frames * step;
}
