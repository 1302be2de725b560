#include "WindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <mutex>

#include "CommandIds.h"
#include "MainFrame.h"
#include "MyQuillowApp.h"
#include "MyQuillowDoc.h"
#include "MyQuillowView.h"
#include "SettingStore.h"

bool ScriptedDialogs::RunSettingsSheet(QWidget*, CurrentAlbum&) {
    ++settingsRuns;
    return settingsOk;
}

bool ScriptedDialogs::RunAudioSettings(QWidget*) {
    ++audioRuns;
    return audioOk;
}

std::string ScriptedDialogs::ChooseDirectory(QWidget*) {
    return directory;
}

bool ScriptedDialogs::EditNameFormat(QWidget*, std::string& format) {
    formatShown = format;
    if (nameFormat.empty())
        return false;
    format = nameFormat;
    return true;
}

std::string ScriptedDialogs::ChoosePlaylistPath(QWidget*, const std::string& defaultName) {
    playlistDefaultName = defaultName;
    return playlistPath;
}

std::string ScriptedDialogs::ChooseDiscImage(QWidget*) {
    return discImage;
}

std::string ScriptedDialogs::ChooseRipToVerify(QWidget*) {
    ++ripAsks;
    return ripToVerify;
}

std::optional<ExistingFiles> ScriptedDialogs::ChooseExistingFiles(QWidget*, int count,
                                                                  const std::string&) {
    ++existingAsks;
    existingCount = count;
    return existingChoice;
}

bool ScriptedDialogs::ConfirmShortOfSpace(QWidget*, const std::string& text) {
    ++spaceAsks;
    spaceText = text;
    return ripWhenShort;
}

bool ScriptedDialogs::ConfirmStopRip(QWidget* parent) {
    ++stopAsks;
    return askStop ? askStop(parent) : stopRip;
}

struct BoxAnswerer::State {
    std::mutex mutex;
    std::vector<QString> texts;
    std::function<void(QMessageBox&)> seen;
    QTimer timer;
};

BoxAnswerer::BoxAnswerer(std::function<void(QMessageBox&)> seen)
    : state_(std::make_shared<State>()) {
    state_->seen = std::move(seen);
    State* state = state_.get();
    QObject::connect(&state_->timer, &QTimer::timeout, [state] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        {
            std::lock_guard lock(state->mutex);
            state->texts.push_back(box->text());
        }
        if (state->seen)
            state->seen(*box);
        if (box->isVisible())
            box->buttons().front()->click();
    });
    state_->timer.start(20);
}

BoxAnswerer::~BoxAnswerer() {
    state_->timer.stop();
}

std::vector<QString> BoxAnswerer::Texts() const {
    std::lock_guard lock(state_->mutex);
    return state_->texts;
}

WindowTest::WindowTest() {
    previousNotifier_ = SetNotifier(&notifier);
    previousCd_ = SetCdRipLibrary(&cd);
}

WindowTest::~WindowTest() {
    app.reset();
    qApp->setStyleSheet(QString());
    SetCdRipLibrary(previousCd_);
    SetNotifier(previousNotifier_);
}

std::string WindowTest::WriteDisc(const std::string& name, const testdisc::Layout& layout) {
    std::string error;
    const std::string base = home.File(name);
    EXPECT_TRUE(testdisc::WriteTestDisc(base, layout, &error)) << error;
    return testdisc::CuePath(base);
}

void WindowTest::CopyResource(const std::string& relative) {
    namespace fs = std::filesystem;
    const fs::path from = fs::path(QUILLOW_RESOURCE_DIR) / relative;
    const fs::path to = fs::path(home.Path()) / relative;
    fs::create_directories(to.parent_path());
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void WindowTest::Start(const QStringList& arguments) {
    CMyQuillowApp::Options options;
    options.installNotifier = false;
    options.allowTipAtStartUp = false;
    app = std::make_unique<CMyQuillowApp>(options);
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    app->SetDialogs(std::move(scripted));
    ASSERT_TRUE(app->InitInstance(arguments));
    // Tests speak to loopback servers only.
    Settings().accurateRipLookup = 0;
    if (waitForDisc) {
        ASSERT_TRUE(WaitForDisc());
    }
}

bool WindowTest::WaitForDisc() {
    return WaitFor([this] { return !View().Reading(); });
}

void WindowTest::StartOnDisc(const testdisc::Layout& layout) {
    discPath = WriteDisc("disc", layout);
    Start({QString::fromStdString(discPath)});
}

CMainFrame& WindowTest::Frame() {
    return *app->MainFrame();
}

CMyQuillowView& WindowTest::View() {
    return *app->View();
}

CurrentAlbum& WindowTest::Album() {
    return app->Document()->Album();
}

bool WindowTest::Run(int id) {
    const bool handled = Frame().RunCommand(id);
    WaitForDisc();
    return handled;
}

std::vector<std::string> WindowTest::MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& entry : notifier.Messages())
        texts.push_back(entry.text);
    return texts;
}

QString WindowTest::Cell(int row, int column) {
    QTreeWidgetItem* item = View().topLevelItem(row);
    return item ? item->text(column) : QString();
}

testdisc::Layout SmallDisc() {
    testdisc::Layout layout;
    layout.trackSectors = {150, 225, 150};
    return layout;
}
