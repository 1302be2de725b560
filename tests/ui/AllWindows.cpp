#include "AllWindows.h"

#include <gtest/gtest.h>

#include <QTabWidget>

#include "AboutDlg.h"
#include "AudioSettingsDlg.h"
#include "CopyDialog.h"
#include "DiscImageChooser.h"
#include "DiscInfo.h"
#include "EncoderRegistry.h"
#include "FolderBrowser.h"
#include "HelpWindow.h"
#include "InexactMatchDlg.h"
#include "MainFrame.h"
#include "MyPropertySheet.h"
#include "NameFormatDlg.h"
#include "ReleaseChooserDlg.h"
#include "RemoteQueryDlg.h"
#include "ReplaceTitlesDlg.h"
#include "ServerEditDlg.h"
#include "SettingStore.h"
#include "TestDisc.h"
#include "TipDlg.h"
#include "Translate.h"
#include "UnopenedPathDlg.h"
#include "VerifyDialog.h"
#include "WaitFor.h"

namespace {

using Visitor = std::function<void(QWidget& window, const QString& name)>;

void Shown(QWidget& dialog, const QString& name, const Visitor& visit) {
    dialog.show();
    WaitFor([] { return false; }, 30);  // the layouts settle
    visit(dialog, name);
    dialog.hide();
}

}  // namespace

void VisitAllWindows(CMainFrame& frame, CurrentAlbum& album, CdRipLibrary& cd,
                     const QString& homePath, const Visitor& visit) {
    visit(frame, QStringLiteral("main window"));

    CMyPropertySheet sheet(album);
    for (int i = 0; i < sheet.Tabs()->count(); ++i)
        sheet.Tabs()->setCurrentIndex(i);
    sheet.Tabs()->setCurrentIndex(0);
    Shown(sheet, QStringLiteral("settings sheet"), visit);
    for (const EncoderType& type : kEncoderTypes) {
        Settings().encoderType = type.id;
        CAudioSettingsDlg audio;
        Shown(audio, QStringLiteral("audio settings %1").arg(type.id), visit);
    }
    Settings().encoderType = kEncoderMp3;
    CNameFormatDlg format("<Artist>/<Album>/<Title>");
    Shown(format, QStringLiteral("name format"), visit);
    CServerEditDlg server;
    Shown(server, QStringLiteral("server edit"), visit);
    CInexactMatchDlg matches;
    matches.AddLine("rock 3a0b1c05 Eagles / Hell Freezes Over");
    matches.AddLine(".");
    Shown(matches, QStringLiteral("inexact match"), visit);
    CRemoteQueryDlg query([](LookupStatus&) { return 0; });
    query.show();
    EXPECT_TRUE(WaitFor([&] { return !query.StatusCaption().isEmpty(); }));
    Shown(query, QStringLiteral("remote query"), visit);
    CCopyDialog copy(cd, &frame);
    Shown(copy, QStringLiteral("rip progress"), visit);
    CAboutDlg about;
    Shown(about, QStringLiteral("about"), visit);
    CTipDlg tip;
    Shown(tip, QStringLiteral("tip of the day"), visit);
    CFolderBrowser browser(nullptr, homePath);
    Shown(browser, QStringLiteral("folder browser"), visit);
    CDiscImageChooser chooser;
    chooser.setDirectory(homePath);
    Shown(chooser, QStringLiteral("disc image chooser"), visit);
    CHelpWindow help;
    help.setAttribute(Qt::WA_DeleteOnClose, false);
    Shown(help, QStringLiteral("help window"), visit);
    DiscInfo current;
    current.artist = "Artist";
    current.trackCount = 1;
    current.entries[0].title = "Track 01";
    DiscInfo found = current;
    found.artist = "Found Artist";
    found.entries[0].title = "Found Title";
    CReplaceTitlesDlg replace(QStringLiteral("?"), TitleChanges(current, found));
    Shown(replace, QStringLiteral("replace titles"), visit);
    CUnopenedPathDlg unopened(homePath);
    unopened.setAttribute(Qt::WA_DeleteOnClose, false);
    Shown(unopened, QStringLiteral("unopened path"), visit);

    // A check of a rip that exists, before its worker starts, and the summary of one that ended
    // with every kind of result.
    testdisc::Layout rip;
    rip.trackSectors = {150, 150, 150};
    const std::string ripBase = homePath.toStdString() + "/shown rip";
    ASSERT_TRUE(testdisc::WriteTestDisc(ripBase, rip));
    std::string why;
    std::unique_ptr<ExistingRip> opened = ExistingRip::Open(ripBase + ".cue", &why);
    ASSERT_NE(opened, nullptr) << why;
    CVerifyDialog verify(
        std::make_unique<ExistingRipCheck>(std::move(opened), ExistingRipCheckSettings{}), nullptr);
    verify.setAttribute(Qt::WA_DeleteOnClose, false);
    Shown(verify, QStringLiteral("verify"), visit);
    RipSummary checked;
    checked.of = SummaryOf::kCheck;
    checked.ok = 9;
    checked.notRipped = 3;
    checked.cut = 3;
    checked.stopAsked = true;
    checked.accurate = 6;
    checked.minConfidence = 3;
    checked.maxConfidence = 120;
    checked.mismatch = 2;
    checked.notInDatabase = 1;
    checked.sharedOffset = SharedOffset{-1176, 5, 3};
    checked.elapsedSeconds = 95;
    checked.audioSeconds = 2400;
    checked.folder = homePath.toStdString();
    checked.logNote = Tr("CVerifyDialog", "校验没有做完，没有写校验日志");
    checked.details = "音轨 1：准确（偏移 -1176，可信度 3），CRC 0123ABCD\n";
    CRipSummaryDlg summary(checked);
    Shown(summary, QStringLiteral("check summary"), visit);
}
