// Encoder id 3: Ogg Vorbis through the Ogg Vorbis encoder library, with the track's artist,
// album, title, a comment, the track number and the encoding date as Vorbis comments.
#pragma once

#include <ctime>
#include <string>

#include "Encoder.h"
#include "EncoderLibrary.h"
#include "VorbisEncoderApi.h"

struct TrackRecord;

// The texts and numbers the tag record points to while vbEncOpen runs.
struct OggTrackTag {
    std::string artist;
    std::string album;
    std::string title;
    std::string comment;
    std::string extra;
    std::string date;  // "%04d:%02d:%02d"
    int32_t trackNumber = 0;
    int32_t trackCount = 0;
};

// The tag of `track` encoded at `now`: the comment is `id3Comment`, or "音轨使用 Vorbis DLL 编码"
// when that is empty; `extra` is the settings' extra tag text.
OggTrackTag MakeOggTrackTag(const TrackRecord& track, const std::string& id3Comment,
                            const std::string& extra, const std::tm& now);

// The record for vbEncOpen, pointing into `tag`.
VB_TAG OggTagRecord(const OggTrackTag& tag);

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

    // The records handed to the library by the last OpenStream.
    const VB_CONFIG& ConfigRecord() const { return m_Config; }
    const VB_TAG& TagRecord() const { return m_TagRecord; }

    // Low 16 bits of m_Mode: 1 mono, otherwise stereo.
    int ChannelChoice() const { return m_Mode & 0xFFFF; }
    // High 16 bits of m_Mode as a signed number: the quality mode × 100.
    int QualityMode() const { return static_cast<int16_t>((m_Mode >> 16) & 0xFFFF); }

private:
    std::vector<std::string> LibraryPaths() const;
    std::string LibraryVersionText() const;
    void FillTag();
    void CloseLibraryStream();

    SharedLibrary m_Library;
    VBENCOPEN m_EncOpen = nullptr;
    VBENCWRITE m_EncWrite = nullptr;
    VBENCCLOSE m_EncClose = nullptr;
    VBVERSION m_VersionFn = nullptr;
    VB_STREAM m_Stream = nullptr;
    VB_CONFIG m_Config{};
    OggTrackTag m_Tag;
    VB_TAG m_TagRecord{};
};
