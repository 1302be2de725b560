// The settings page of an encoder, as the encoders see it. The pages themselves are windows of
// the user interface: it installs a factory that makes the page for an encoder id, and each
// encoder asks it once, on the first GetSettingsPage, and owns the page from then on. Without a
// factory (the command-line program) encoders have no page.
#pragma once

#include <functional>
#include <memory>

class CEncoder;

class CEncoderPage {
public:
    virtual ~CEncoderPage() = default;
    // The page's dialog number: 1032 MP3, 1033 WMA, 1034 sound file, 1035 Ogg Vorbis.
    virtual int GetIDD() const = 0;
    // The encoder's fields into the page's controls.
    virtual void SetControls(CEncoder& encoder) = 0;
    // The page's controls into the encoder's fields.
    virtual void GetControls(CEncoder& encoder) = 0;
};

using EncoderPageFactory = std::function<std::unique_ptr<CEncoderPage>(int encoderId)>;

// Installs the factory (UI thread, before any dialog asks for a page); an empty one removes it.
void SetEncoderPageFactory(EncoderPageFactory factory);

// A new page for the encoder id, or null without a factory.
std::unique_ptr<CEncoderPage> CreateEncoderPage(int encoderId);
