#include "OggEncoder.h"

#include "EncodeTrace.h"
#include "EncoderRegistry.h"
#include "TrackRecordList.h"
#include "Translate.h"
#include "UserNotifier.h"

namespace {

constexpr int32_t kMonoChoice = 1;
constexpr int32_t kStereoChoice = 2;

}  // namespace

COggEncoder::COggEncoder() {
    const EncoderType& type = *FindEncoderType(kEncoderOgg);
    m_OnTheFlyEncoding = 1;
    m_DllName = type.dllName;
    m_EncoderName = Tr("EncoderRegistry", type.baseName);
    m_Extension = type.extension;
    m_ChunkSupport = 1;
    m_RateRatio = 1.0;
    m_EncoderId = type.id;
    m_MinBitRate = 0;
    m_BitRate = 0;
    m_MaxBitRate = 0;
    m_EncoderName += LibraryVersionText();
}

COggEncoder::~COggEncoder() {
    CloseLibraryStream();
    m_Library.Unload();
    m_OutFile.reset();
}

CEncoderPage* COggEncoder::GetSettingsPage() {
    return SettingsPageOnce();
}

std::vector<std::string> COggEncoder::LibraryPaths() const {
    return EncoderLibraryPaths(m_DllName, FindEncoderType(kEncoderOgg)->subFolder);
}

std::string COggEncoder::LibraryVersionText() const {
    const SharedLibrary library = SharedLibrary::OpenFirst(LibraryPaths());
    if (!library.IsLoaded()) {
        return Tr("OggEncoder", " (不可用)");
    }
    const auto version = library.Find<VBVERSION>("vbVersion");
    VB_VERSION record{};
    if (version == nullptr || version(&record) != VB_ERR_SUCCESSFUL) {
        return "";
    }
    return FormatText(Tr("OggEncoder", "(版本 %d.%02d)").c_str(), record.major, record.minor);
}

int COggEncoder::InitEncoder(TrackRecordList& tracks) {
    CEncoder::InitEncoder(tracks);
    const std::vector<std::string> paths = LibraryPaths();
    ENCODE_TRACE("Entering COggEncoder::InitEncoder");
    ENCODE_TRACE("COggEncoder::InitEncoder Trying to load :%s:", paths.front().c_str());
    m_Library = SharedLibrary::OpenFirst(paths);
    if (!m_Library.IsLoaded()) {
        ShowMessage(FormatText(Tr("OggEncoder",
                                  "无法加载编码器: %s \r\n请确认启动程序的目录中有 DLL 文件。\r\n"
                                  "如果您创建了一个快捷方式，请确认运行目录已设置正确。")
                                   .c_str(),
                               paths.front().c_str()),
                    MessageIcon::Error);
        ENCODE_TRACE("COggEncoder::InitEncoder Failed to load %s", paths.front().c_str());
        return 1;
    }
    m_EncOpen = m_Library.Find<VBENCOPEN>("vbEncOpen");
    m_EncWrite = m_Library.Find<VBENCWRITE>("vbEncWrite");
    m_EncClose = m_Library.Find<VBENCCLOSE>("vbEncClose");
    m_VersionFn = m_Library.Find<VBVERSION>("vbVersion");
    if (m_EncOpen != nullptr && m_EncWrite != nullptr && m_EncClose != nullptr) {
        ENCODE_TRACE("Leaving COggEncoder::InitEncoder OK");
        return 0;
    }
    ENCODE_TRACE("Leaving COggEncoder::InitEncoder Failed");
    return 1;
}

int COggEncoder::OpenStream(const std::string& name, uint32_t sampleRate, uint16_t channels) {
    const std::string path = StreamPath(name);
    ENCODE_TRACE("Entering COggEncoder::OpenStream, file name is: %s:", path.c_str());
    CloseLibraryStream();

    // The library reads the outer fields as minimum and maximum; the maximum goes into both,
    // which leaves the stream without a floor.
    m_Config.channels = ChannelChoice() == kMonoChoice ? 1 : 2;
    m_Config.sampleRate = sampleRate;
    m_Config.minBitRate = static_cast<uint32_t>(m_MaxBitRate) * 1000;
    m_Config.bitRate = static_cast<uint32_t>(m_BitRate) * 1000;
    m_Config.maxBitRate = static_cast<uint32_t>(m_MaxBitRate) * 1000;
    m_Config.qualityMode = QualityMode();

    m_Channels = channels;
    m_RateRatio = 1.0;
    if (m_Version == 1 && sampleRate >= 32000) {
        m_RateRatio = 2.0;
        m_Config.sampleRate = sampleRate / 2;
    }
    m_DownMix = ChannelChoice() == kMonoChoice && channels == 2 ? 1 : 0;
    m_UpMix = ChannelChoice() == kStereoChoice && channels == 1 ? 1 : 0;

    m_OutFile.reset(std::fopen(path.c_str(), "wb+"));
    if (m_OutFile == nullptr) {
        ShowMessage(FormatText(Tr("OggEncoder", "无法打开/创建文件: %s").c_str(), path.c_str()),
                    MessageIcon::Error);
        return 2;
    }
    // An all-zero tag record: the stream carries no description.
    const VB_TAG noTag{};
    // Any refusal counts, not only the code 1: no stream would exist to encode into.
    if (m_EncOpen == nullptr ||
        m_EncOpen(&m_Config, &noTag, &m_InBufferSamples, &m_OutBufferSize, &m_Stream) !=
            VB_ERR_SUCCESSFUL ||
        m_Stream == nullptr) {
        m_Stream = nullptr;
        ShowMessage(Tr("OggEncoder", "无效的输入流"), MessageIcon::Error);
        return 1;
    }
    PrepareConversionBuffers();
    ENCODE_TRACE("Leaving COggEncoder::OpenStream");
    return 0;
}

int COggEncoder::EncodeChunk(int16_t* samples, uint32_t count) {
    if (m_Stream == nullptr || m_OutFile == nullptr) {
        return 1;
    }
    const int16_t* data = samples;
    if (!ConvertBlock(samples, count, data)) {
        return 1;
    }
    uint32_t bytes = 0;
    if (m_EncWrite(m_Stream, count, data, m_OutBuffer.get(), &bytes) != VB_ERR_SUCCESSFUL) {
        return 1;
    }
    if (!WriteOutBuffer(bytes)) {
        return 1;
    }
    return 0;
}

void COggEncoder::CloseLibraryStream() {
    if (m_Stream != nullptr && m_EncClose != nullptr && m_OutBuffer != nullptr) {
        uint32_t bytes = 0;
        m_EncClose(m_Stream, m_OutBuffer.get(), &bytes);
    }
    m_Stream = nullptr;
}

int COggEncoder::CloseStream() {
    ENCODE_TRACE("Entering COggEncoder::CloseStream");
    bool failed = false;
    if (m_Stream != nullptr) {
        uint32_t bytes = 0;
        // The library ends the stream whatever it answers.
        const VB_ERR result = m_EncClose(m_Stream, m_OutBuffer.get(), &bytes);
        m_Stream = nullptr;
        if (result != VB_ERR_SUCCESSFUL) {
            failed = true;
        } else if (!WriteOutBuffer(bytes)) {
            failed = true;
        }
    }
    m_OutBuffer.reset();
    m_UpMixBuffer.clear();
    if (m_OutFile != nullptr && std::fclose(m_OutFile.release()) != 0) {
        failed = true;
    }
    ENCODE_TRACE("Leaving COggEncoder::CloseStream");
    return failed ? 1 : 0;
}

int COggEncoder::DeInitEncoder() {
    CloseLibraryStream();
    m_Library.Unload();
    m_EncOpen = nullptr;
    m_EncWrite = nullptr;
    m_EncClose = nullptr;
    m_VersionFn = nullptr;
    return 0;
}
