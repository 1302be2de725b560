// Encoder id 3: Ogg Vorbis through the Ogg Vorbis encoder library. The stream carries no track
// description: the tagging step writes the Vorbis comments afterwards.
#pragma once

#include <string>

#include "Encoder.h"
#include "EncoderLibrary.h"
#include "VorbisEncoderApi.h"

class COggEncoder : public CEncoder {
public:
    COggEncoder();
    CEncoderPage* GetSettingsPage() override;
    ~COggEncoder() override;
    // 0 when the library is loaded and vbEncOpen, vbEncWrite and vbEncClose are present, else 1.
    int InitEncoder(TrackRecordList& tracks) override;
    int OpenStream(const std::string& name, uint32_t sampleRate, uint16_t channels) override;
    int EncodeChunk(int16_t* samples, uint32_t count) override;
    int CloseStream() override;
    // Unloads the library; 0.
    int DeInitEncoder() override;

    // The configuration record handed to the library by the last OpenStream.
    const VB_CONFIG& ConfigRecord() const { return m_Config; }

    // Low 16 bits of m_Mode: 1 mono, otherwise stereo.
    int ChannelChoice() const { return m_Mode & 0xFFFF; }
    // High 16 bits of m_Mode as a signed number: the quality mode × 100.
    int QualityMode() const { return static_cast<int16_t>((m_Mode >> 16) & 0xFFFF); }

private:
    std::vector<std::string> LibraryPaths() const;
    std::string LibraryVersionText() const;
    void CloseLibraryStream();

    SharedLibrary m_Library;
    VBENCOPEN m_EncOpen = nullptr;
    VBENCWRITE m_EncWrite = nullptr;
    VBENCCLOSE m_EncClose = nullptr;
    VBVERSION m_VersionFn = nullptr;
    VB_STREAM m_Stream = nullptr;
    VB_CONFIG m_Config{};
};
