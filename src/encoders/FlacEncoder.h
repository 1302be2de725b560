// Encoder id 4: FLAC through libFLAC. Lossless: decoding gives back exactly the samples it was
// given. The file carries a seek table (one point every ten seconds of the track) and room for
// the Vorbis comments the tagging step writes afterwards.
//
// Settings: "Mode" is the compression level 0 to 8 (5 unless saved), "User1" whether libFLAC
// decodes every block again and compares it with its input while encoding (1 unless saved).
#pragma once

#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Encoder.h"

class CFlacEncoder : public CEncoder {
public:
    CFlacEncoder();
    ~CFlacEncoder() override;
    CEncoderPage* GetSettingsPage() override;
    // Remembers the track's length in samples for the seek table; 0.
    int InitEncoder(TrackRecordList& tracks) override;
    // 0 open, 1 libFLAC refused the settings, 2 the file could not be created (errno says why).
    int OpenStream(const std::string& name, uint32_t sampleRate, uint16_t channels) override;
    // 0, or 1 when libFLAC failed (a write error, or a block that did not verify).
    int EncodeChunk(int16_t* samples, uint32_t count) override;
    // 0, or 1 when the file could not be completed.
    int CloseStream() override;
    int DeInitEncoder() override;

    int Level() const;
    bool Verify() const { return m_User1 != 0; }

    static constexpr int kDefaultLevel = 5;
    // Seconds between two seek points.
    static constexpr uint32_t kSeekPointSeconds = 10;

private:
    struct EncoderDeleter {
        void operator()(FLAC__StreamEncoder* encoder) const {
            FLAC__stream_encoder_delete(encoder);
        }
    };
    struct MetadataDeleter {
        void operator()(FLAC__StreamMetadata* block) const { FLAC__metadata_object_delete(block); }
    };
    using MetadataPtr = std::unique_ptr<FLAC__StreamMetadata, MetadataDeleter>;

    // The seek table and padding blocks handed to libFLAC; they must outlive the stream.
    bool PrepareMetadata(uint32_t sampleRate);

    std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> m_Stream;
    MetadataPtr m_SeekTable;
    MetadataPtr m_Padding;
    std::vector<FLAC__int32> m_Wide;  // the block widened to libFLAC's sample type
    uint64_t m_ExpectedFrames = 0;    // the track's samples per channel, 0 unknown
};
