// Encoder id 0: MP3 through the MP3 encoder library, with room for an ID3v2 tag, a VBR header
// and ID3v1 tags added by the rip job.
#pragma once

#include "DllEncoder.h"

class CLameEncoder : public CDLLEncoder {
public:
    CLameEncoder();
    CEncoderPage* GetSettingsPage() override;
};
