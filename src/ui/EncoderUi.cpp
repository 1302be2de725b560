#include "EncoderUi.h"

#include <QCoreApplication>
#include <array>

#include "CommandIds.h"
#include "EncoderRegistry.h"
#include "FlacEncoderPage.h"
#include "Mp3EncoderPage.h"
#include "OggEncoderPage.h"
#include "OpusEncoderPage.h"
#include "SndFileEncoderPage.h"
#include "WmaEncoderPage.h"

namespace {

template <class Page>
std::unique_ptr<CEncoderPage> MakePage() {
    return std::make_unique<Page>();
}

const std::array<EncoderUi, 6> kRows{{
    {kEncoderMp3, cmd::kFormatMp3, QT_TRANSLATE_NOOP("EncoderUi", "转换为 &MP3(.mp3)"),
     QT_TRANSLATE_NOOP("EncoderUi", "MPEG Layer 3 音频文件 (MP3)"), MakePage<CMp3EncoderPage>},
    {kEncoderWma, cmd::kFormatWma, QT_TRANSLATE_NOOP("EncoderUi", "转换为 &WMA(.WMA)"),
     QT_TRANSLATE_NOOP("EncoderUi", "Windows Media 音频文件 (WMA)"), MakePage<CWmaEncoderPage>},
    {kEncoderSndFile, cmd::kFormatWav, QT_TRANSLATE_NOOP("EncoderUi", "转换为 &WAV(.wav)"),
     QT_TRANSLATE_NOOP("EncoderUi", "WAV 格式(WAV)"), MakePage<CSndFileEncoderPage>},
    {kEncoderOgg, cmd::kFormatOgg, QT_TRANSLATE_NOOP("EncoderUi", "转换为 &Ogg(.Ogg)"),
     QT_TRANSLATE_NOOP("EncoderUi", "Ogg Vorbis(OGG)"), MakePage<COggEncoderPage>},
    {kEncoderFlac, cmd::kFormatFlac, QT_TRANSLATE_NOOP("EncoderUi", "转换为 &FLAC(.flac)"),
     QT_TRANSLATE_NOOP("EncoderUi", "FLAC 无损音频文件 (FLAC)"), MakePage<CFlacEncoderPage>},
    {kEncoderOpus, cmd::kFormatOpus, QT_TRANSLATE_NOOP("EncoderUi", "转换为 O&pus(.opus)"),
     QT_TRANSLATE_NOOP("EncoderUi", "Opus 音频文件 (OPUS)"), MakePage<COpusEncoderPage>},
}};

static_assert(kRows.size() == kEncoderTypes.size(), "every encoder has its window row");

}  // namespace

std::span<const EncoderUi> EncoderUiRows() {
    return kRows;
}

const EncoderUi* FindEncoderUi(int encoderId) {
    for (const EncoderUi& row : kRows) {
        if (row.encoderId == encoderId)
            return &row;
    }
    return nullptr;
}

const EncoderUi* FindEncoderUiByCommand(int command) {
    for (const EncoderUi& row : kRows) {
        if (row.command == command)
            return &row;
    }
    return nullptr;
}

QString EncoderMenuLabel(const EncoderUi& row) {
    return QCoreApplication::translate("EncoderUi", row.menuLabel);
}

QString EncoderFormatLabel(const EncoderUi& row) {
    return QCoreApplication::translate("EncoderUi", row.formatLabel);
}

void InstallEncoderPages() {
    SetEncoderPageFactory([](int encoderId) -> std::unique_ptr<CEncoderPage> {
        const EncoderUi* row = FindEncoderUi(encoderId);
        return row ? row->createPage() : nullptr;
    });
}
