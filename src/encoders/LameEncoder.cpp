#include "LameEncoder.h"

#include "EncoderRegistry.h"
#include "Translate.h"

CLameEncoder::CLameEncoder() {
    const EncoderType& type = *FindEncoderType(kEncoderMp3);
    m_DllName = type.dllName;
    m_Extension = type.extension;
    m_EncoderName = Tr("EncoderRegistry", type.baseName);
    m_EncoderId = type.id;
    m_EncoderName += LibraryVersionText();
}

CEncoderPage* CLameEncoder::GetSettingsPage() {
    return SettingsPageOnce();
}
