// Encoder id 5: Opus through libopusenc, which resamples the CD's 44.1 kHz to Opus's 48 kHz
// itself and writes the Ogg stream. The tagging step writes the comments afterwards.
//
// Settings: "BitRate" in kbit/s (160 unless saved), "Mode" 0 VBR (unless saved), 1 constrained
// VBR, 2 CBR; "User1" the complexity 0 to 10 (10 unless saved).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Encoder.h"

struct OggOpusComments;
struct OggOpusEnc;

class COpusEncoder : public CEncoder {
public:
    COpusEncoder();
    ~COpusEncoder() override;
    CEncoderPage* GetSettingsPage() override;
    // 0 open, 1 the library refused the settings, 2 the file could not be created.
    int OpenStream(const std::string& name, uint32_t sampleRate, uint16_t channels) override;
    int EncodeChunk(int16_t* samples, uint32_t count) override;
    // 0, or 1 when the file could not be completed.
    int CloseStream() override;
    int DeInitEncoder() override;

    int BitRate() const;     // kbit/s, within what Opus takes
    int Complexity() const;  // 0 to 10

    static constexpr int kDefaultBitRate = 160;
    static constexpr int kDefaultComplexity = 10;
    static constexpr int kVbr = 0;
    static constexpr int kConstrainedVbr = 1;
    static constexpr int kCbr = 2;

private:
    struct Deleter {
        void operator()(OggOpusEnc* encoder) const;
        void operator()(OggOpusComments* comments) const;
    };

    std::unique_ptr<OggOpusComments, Deleter> m_Comments;
    std::unique_ptr<OggOpusEnc, Deleter> m_Stream;
};
