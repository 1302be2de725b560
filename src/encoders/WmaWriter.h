// The WMA encoder's writer: loads the WMA writer library, creates a writer object for a file and
// gives it the PCM input format, the wanted output format and the samples.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "EncoderLibrary.h"
#include "WmaWriterApi.h"

struct WriterRelease {
    void operator()(IWMAudioWriter* writer) const { writer->Release(); }
};

class CWmaWriter {
public:
    CWmaWriter() = default;
    ~CWmaWriter();
    CWmaWriter(const CWmaWriter&) = delete;
    CWmaWriter& operator=(const CWmaWriter&) = delete;

    // 0 when the writer is ready; otherwise 1 (library missing), -1 (entry point missing) or the
    // library's failure code, each after a message box. samplesPerChunk is 16384 on success.
    int32_t Open(const std::string& path, uint32_t bitRate, uint32_t sampleRate, uint16_t channels,
                 uint32_t& samplesPerChunk);
    // 0 for 0 bytes; otherwise the writer's result with a failure turned into 1.
    int32_t Write(const int16_t* samples, uint32_t byteCount);
    // Finishes the file and releases the writer: 0, or the library's failure code (the writer is
    // then kept).
    int32_t Close();

    // The writer while one is open (attributes are set on it directly).
    IWMAudioWriter* Writer() const { return m_Writer.get(); }
    // The input format given to the last writer.
    const WAVEFORMATEX& InputFormat() const { return m_InputFormat; }

private:
    SharedLibrary m_Library;
    WMAUDIOCREATEWRITER m_CreateWriter = nullptr;
    std::unique_ptr<IWMAudioWriter, WriterRelease> m_Writer;
    WAVEFORMATEX m_InputFormat{};
};

// UTF-8 text as UTF-16 of at most `maxUnits` units including the terminator; false when the text
// is not valid UTF-8 or too long.
bool Utf8ToUtf16(const std::string& text, std::u16string& out, std::size_t maxUnits);
