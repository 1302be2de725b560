#include "MyQuillowApp.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QTranslator>
#include <clocale>

#include "AboutDlg.h"
#include "AlbumPane.h"
#include "Catalogue.h"
#include "CdRipLibrary.h"
#include "CddbLookup.h"
#include "CommandIds.h"
#include "CommandText.h"
#include "CopyDialog.h"
#include "DialogProvider.h"
#include "DiscLookup.h"
#include "ImageCheck.h"
#include "ImageFolder.h"
#include "MainFrame.h"
#include "MusicBrainzLookupUi.h"
#include "MyQuillowDoc.h"
#include "MyQuillowView.h"
#include "Paths.h"
#include "QtNotifier.h"
#include "RemoteQueryDlg.h"
#include "SettingStore.h"
#include "Skin.h"
#include "StopSignals.h"
#include "TipDlg.h"
#include "UserNotifier.h"

CMyQuillowApp::CMyQuillowApp() : CMyQuillowApp(Options{}) {}

CMyQuillowApp::CMyQuillowApp(Options options)
    : options_(options), dialogs_(std::make_unique<DialogProvider>()) {}

CMyQuillowApp::~CMyQuillowApp() {
    delete stopNotifier_;
    stopSignals_.reset();
    frame_.reset();
    if (notifier_)
        SetNotifier(nullptr);
}

void CMyQuillowApp::SetDialogs(std::unique_ptr<DialogProvider> dialogs) {
    dialogs_ = std::move(dialogs);
}

std::string CMyQuillowApp::DeviceArgument(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (!argument.isEmpty() && !argument.startsWith(QLatin1Char('-')))
            return argument.toStdString();
    }
    return {};
}

// Chinese needs no catalogue; without the English one the window stays Chinese.
void CMyQuillowApp::InstallLanguage() {
    const std::string directory = CatalogueDirectory();
    if (!InstallCatalogue(LanguageOfRun(Settings().IniPath()), directory)) {
        qWarning().noquote() << QCoreApplication::translate(
                                    "CMyQuillowApp",
                                    "quillow：找不到英文的消息目录（%1），界面仍用中文")
                                    .arg(QString::fromStdString(directory));
        return;
    }
    InstallCatalogueInto(*QCoreApplication::instance());
}

bool CMyQuillowApp::InitInstance(const QStringList& arguments) {
    std::setlocale(LC_ALL, "");
    InstallLanguage();
    qtTranslator_ = std::make_unique<QTranslator>();
    if (RunLanguage() == TextLanguage::kChinese &&
        qtTranslator_->load(QStringLiteral("qtbase_zh_CN"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTranslator_.get());
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        skinLoaded_ = LoadSkin(*app);
    QApplication::setApplicationName(QString::fromUtf8(text::kAppName));
    if (options_.installNotifier) {
        notifier_ = std::make_unique<CQtNotifier>();
        SetNotifier(notifier_.get());
    }
    InstallLookupHooks();

    // A library that does not start leaves the program running without reading discs.
    SettingStore& settings = Settings();
    CdRipLibrary& cd = TheCdRipLibrary();
    libraryStarted_ = cd.InitLibrary(settings.IniPath()) == 0;
    settings.Load();
    settings.Save();

    const std::string device = DeviceArgument(arguments);
    std::string deviceProblem;
    const bool deviceSelected = device.empty() || SelectDevice(device, &deviceProblem);
    OpenDemoDiscWithoutDrive();

    doc_ = std::make_unique<CMyQuillowDoc>(cd);
    doc_->SetLibraryStarted(libraryStarted_);
    doc_->Album() = LoadCurrentAlbum(settings.Ini());
    frame_ = std::make_unique<CMainFrame>();
    frame_->SetApplicationTarget(this);
    frame_->SetDialogs(dialogs_.get());
    frame_->SetCurrentAlbum(&doc_->Album());
    view_ = new CMyQuillowView(*doc_, *frame_, *dialogs_);
    albumPane_ = new CAlbumPane(*doc_, *view_);
    frame_->SetView(albumPane_, view_);
    frame_->SetSettingsAppliedHandler([this] { view_->OnSettingsApplied(); });
    QObject::connect(view_, &CMyQuillowView::commandStateChanged, frame_.get(),
                     &CMainFrame::UpdateCommandUi);
    frame_->setWindowTitle(QString::fromUtf8(text::kAppName));
    frame_->show();
    view_->OnInitialUpdate();
    frame_->UpdateCommandUi();
    frame_->repaint();
    if (options_.handleStopSignals)
        WatchStopSignals();

    if (!deviceSelected)
        ShowMessage(deviceProblem, MessageIcon::Warning);
    if (options_.allowTipAtStartUp && CTipDlg::ShowAtStartUp())
        OnTipOfTheDay();
    return true;
}

int CMyQuillowApp::ExitInstance() {
    // Only what this run changed: another instance or the command line may have saved meanwhile.
    Settings().SaveChanged();
    if (doc_) {
        IniFile& ini = Settings().Ini();
        IniBatch batch(ini);
        SaveCurrentAlbum(ini, doc_->Album());
        batch.End();
    }
    return 0;
}

bool CMyQuillowApp::SelectDevice(const std::string& device, std::string* why) {
    CdRipLibrary& cd = TheCdRipLibrary();
    const int active = cd.GetActiveDrive();
    for (int i = 0; i < cd.GetNumDrives(); ++i) {
        cd.SetActiveDrive(i);
        if (cd.GetActiveDrivePath() == device)
            return true;
    }
    cd.SetActiveDrive(active);
    std::string image;
    if (!ImageForPath(device, &image, why))
        return false;
    const int added = cd.AddImage(image);
    if (added < 0) {
        *why = DiscProblemText(WhyImageFailed(image), RunLanguage());
        return false;
    }
    cd.SetActiveDrive(added);
    return true;
}

void CMyQuillowApp::OpenDemoDiscWithoutDrive() {
    CdRipLibrary& cd = TheCdRipLibrary();
    if (cd.GetNumDrives() != 0)
        return;
    const std::string demo = FindResource("demo/demo.cue");
    if (demo.empty())
        return;
    const int index = cd.AddImage(demo);
    if (index >= 0)
        cd.SetActiveDrive(index);
}

void CMyQuillowApp::InstallLookupHooks() {
    InstallCddbLookupHooks();
    InstallRemoteQueryDialog();
    InstallMusicBrainzLookupDialog();
    LookupHooks().showBusy = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
}

void CMyQuillowApp::WatchStopSignals() {
    stopSignals_ = std::make_unique<StopSignals>();
    if (stopSignals_->WakeDescriptor() < 0)
        return;
    stopNotifier_ = new QSocketNotifier(stopSignals_->WakeDescriptor(), QSocketNotifier::Read);
    QObject::connect(stopNotifier_, &QSocketNotifier::activated, this,
                     &CMyQuillowApp::OnStopSignal);
}

void CMyQuillowApp::OnStopSignal() {
    stopSignals_->Drain();
    CCopyDialog* job = view_ ? view_->Job() : nullptr;
    if (!job) {
        QuitAfterStopSignal();
        return;
    }
    // A running rip is stopped first; the program quits once the job has ended. A question open
    // meanwhile ("停止抓取？") is answered by the signal: it closes, and the rip stops as with
    // Stop.
    QObject::connect(job, &CCopyDialog::jobEnded, this, &CMyQuillowApp::QuitAfterStopSignal,
                     Qt::QueuedConnection);
    job->OnCancel();
    CloseModalWindows();
}

void CMyQuillowApp::CloseModalWindows() {
    // A modal dialog (the tip of the day at start-up, a message box) runs an event loop of its
    // own that quitting the application's loop does not end.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isModal())
            window->close();
    }
}

void CMyQuillowApp::QuitAfterStopSignal() {
    quitRequested_ = true;
    CloseModalWindows();
    frame_->close();
    QCoreApplication::quit();
}

void CMyQuillowApp::OnAppAbout() {
    CAboutDlg about(frame_.get());
    about.exec();
}

void CMyQuillowApp::OnTipOfTheDay() {
    CTipDlg tip(frame_.get());
    tip.exec();
}

bool CMyQuillowApp::OnCommand(int id) {
    switch (id) {
        case cmd::kAbout:
            OnAppAbout();
            return true;
        case cmd::kTipOfTheDay:
            OnTipOfTheDay();
            return true;
        default:
            return false;
    }
}

bool CMyQuillowApp::OnUpdateCommand(int id, CommandState&) {
    return id == cmd::kAbout || id == cmd::kTipOfTheDay;
}
