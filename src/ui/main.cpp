// quillow [DEVICE]: the window program. DEVICE is a CD device path or a .cue/.toc/.nrg disc
// image, added to the drive list and read at start-up.
#include <QApplication>

#include "MyQuillowApp.h"

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    CMyQuillowApp app;
    if (!app.InitInstance(QCoreApplication::arguments().mid(1)))
        return 1;
    const int result = app.QuitRequested() ? 0 : QApplication::exec();
    app.ExitInstance();
    return result;
}
