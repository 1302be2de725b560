// The interface of the WMA writer library (libquillow_wma.so): one C entry point that creates a
// writer object for a file, and the writer's abstract class.
#pragma once

#include <cstddef>
#include <cstdint>

// Results: 0 success, negative failure (the usual 32-bit codes of this kind of writer).
using WMRESULT = int32_t;
inline constexpr WMRESULT WM_S_OK = 0;
inline constexpr WMRESULT WM_E_NOTIMPL = static_cast<WMRESULT>(0x80004001u);
inline constexpr WMRESULT WM_E_FAIL = static_cast<WMRESULT>(0x80004005u);
inline constexpr WMRESULT WM_E_UNEXPECTED = static_cast<WMRESULT>(0x8000FFFFu);
inline constexpr WMRESULT WM_E_OUTOFMEMORY = static_cast<WMRESULT>(0x8007000Eu);
inline constexpr WMRESULT WM_E_INVALIDARG = static_cast<WMRESULT>(0x80070057u);
inline constexpr WMRESULT WM_E_CANNOT_CREATE = static_cast<WMRESULT>(0x80070052u);

// Attribute types.
inline constexpr uint32_t WMT_TYPE_DWORD = 0;
inline constexpr uint32_t WMT_TYPE_STRING = 1;
inline constexpr uint32_t WMT_TYPE_BINARY = 2;
inline constexpr uint32_t WMT_TYPE_BOOL = 3;

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;

#pragma pack(push, 1)
struct WAVEFORMATEX {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

// A writer for one file. Order of use: SetInputFormat, SetOutputFormat, attributes,
// WriteSamples repeatedly, Finish, Release. Release also ends an unfinished file.
class IWMAudioWriter {
public:
    virtual void Release() = 0;
    // Boolean attribute "use_drm" (WMT_TYPE_BOOL, 4 bytes): this writer provides no digital
    // rights management and refuses the value 1 with WM_E_NOTIMPL; 0 is accepted.
    virtual WMRESULT SetAttribute(const char16_t* name, uint32_t type, const void* value,
                                  uint32_t size) = 0;
    // 16-bit PCM, 1 or 2 channels, 8000 to 48000 Hz.
    virtual WMRESULT SetInputFormat(const WAVEFORMATEX* format) = 0;
    // Bit rate in bit/s (raised to the codec's minimum when lower), sample rate, channels; the
    // writer converts the input to this rate and channel count. flags must be 0.
    virtual WMRESULT SetOutputFormat(uint32_t bitRate, uint32_t sampleRate, uint32_t channels,
                                     uint32_t flags) = 0;
    // Frames of input accepted so far.
    virtual WMRESULT GetSamplesWritten(uint64_t* frames) = 0;
    // Whole input frames of interleaved samples in the input format.
    virtual WMRESULT WriteSamples(const void* buffer, uint32_t bytes) = 0;
    // Encodes what is buffered and completes the file; the writer takes no samples afterwards.
    virtual WMRESULT Finish() = 0;

protected:
    ~IWMAudioWriter() = default;
};

extern "C" {
// Creates (truncates) the file at path, UTF-16, and answers a writer for it.
WMRESULT WMAudioCreateWriter(const char16_t* path, IWMAudioWriter** writer);
using WMAUDIOCREATEWRITER = decltype(&WMAudioCreateWriter);
}
