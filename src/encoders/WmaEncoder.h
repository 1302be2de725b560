// Encoder id 1: Windows Media Audio through the WMA writer library. The writer converts rate and
// channels and writes the file itself; the only attribute set is the DRM flag, which the writer
// refuses when it is on (it provides no digital rights management), so the file is then written
// unprotected after a message.
#pragma once

#include "Encoder.h"
#include "WmaWriter.h"

class CWmaEncoder : public CEncoder {
public:
    CWmaEncoder();
    CEncoderPage* GetSettingsPage() override;
    ~CWmaEncoder() override;
    // The base part only; the library is loaded by OpenStream. 0.
    int InitEncoder(TrackRecordList& tracks) override;
    // 0 when the writer is ready, else 1.
    int OpenStream(const std::string& name, uint32_t sampleRate, uint16_t channels) override;
    int EncodeChunk(int16_t* samples, uint32_t count) override;
    int CloseStream() override;
    // Nothing: the library stays loaded until the encoder is destroyed. 0.
    int DeInitEncoder() override;

    const CWmaWriter& Writer() const { return m_Writer; }

private:
    CWmaWriter m_Writer;
};
