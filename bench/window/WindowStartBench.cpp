// window_start_bench: how long the window takes from start-up to painted, and to a filled track
// list, with a large local CDDB store behind the lookup.
//
// Each run builds the real application (CMyQuillowApp) on the offscreen platform with a
// generated ten-track disc image on the command line and a Windows-layout store of 1,000,000
// entries (the one store_lookup_bench generates; run that first). The disc is not in the store,
// so every lookup scans all the range files of its first id byte: the worst case. Warm: one
// untimed run first puts the store into the page cache.
//
// Usage: window_start_bench [--store DIR] [--runs N]
//   --store  the store's root (default /tmp/quillow-store-bench/LocalCDDB)
//   --runs   timed start-ups; medians are reported (default 9)
// Prints "RESULT window_painted_ms X" and "RESULT window_filled_ms X".

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MainFrame.h"
#include "MyQuillowApp.h"
#include "MyQuillowView.h"
#include "TestDisc.h"

namespace {

struct Options {
    std::string store = "/tmp/quillow-store-bench/LocalCDDB";
    int runs = 9;
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--store") == 0)
            o.store = argv[i + 1];
        else if (std::strcmp(argv[i], "--runs") == 0)
            o.runs = std::atoi(argv[i + 1]);
        else
            return false;
    }
    return argc % 2 == 1 && o.runs > 0;
}

struct Times {
    double paintedMs;
    double filledMs;
};

// InitInstance shows the window and repaints it before it returns: "painted" is its return.
// "Filled" is the end of the read, the rows in the list and the list repainted.
Times StartOnce(const std::string& disc) {
    CMyQuillowApp::Options options;
    options.allowTipAtStartUp = false;
    options.handleStopSignals = false;
    options.installNotifier = false;
    QElapsedTimer clock;
    clock.start();
    CMyQuillowApp app(options);
    app.InitInstance({QString::fromStdString(disc)});
    const auto painted = static_cast<double>(clock.elapsed());
    while (app.View()->Reading())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    app.View()->viewport()->repaint();
    const auto filled = static_cast<double>(clock.elapsed());
    if (app.View()->topLevelItemCount() != 10)
        std::fprintf(stderr, "the list holds %d rows, not 10\n", app.View()->topLevelItemCount());
    return {painted, filled};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: window_start_bench [--store DIR] [--runs N]\n");
        return 2;
    }
    if (!std::filesystem::is_directory(options.store)) {
        std::fprintf(stderr, "no store in %s: run store_lookup_bench first\n",
                     options.store.c_str());
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string home = "/tmp/quillow-window-bench";
    std::filesystem::create_directories(home);
    ::setenv("QUILLOW_HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    std::ofstream(home + "/setup.ini")
        << "[General]\nCDDBPath=" << options.store << "\nLocalCDDBType=0\nCDBBAutoConnect=0\n"
        << "[AccurateRip]\nLookup=0\n";
    testdisc::Layout layout;
    // Ten tracks of 10 s: the disc id begins with 0x41, in the crowded range file 40to7f.
    layout.trackSectors.assign(10, 750);
    std::string error;
    if (!testdisc::WriteTestDisc(home + "/disc", layout, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string disc = testdisc::CuePath(home + "/disc");

    QApplication qt(argc, argv);
    StartOnce(disc);  // warms the page cache
    std::vector<double> painted;
    std::vector<double> filled;
    for (int i = 0; i < options.runs; ++i) {
        const Times times = StartOnce(disc);
        painted.push_back(times.paintedMs);
        filled.push_back(times.filledMs);
    }
    std::printf("window painted after %.0f ms, track list filled after %.0f ms (medians of %d)\n",
                Median(painted), Median(filled), options.runs);
    std::printf("RESULT window_painted_ms %.0f\nRESULT window_filled_ms %.0f\n", Median(painted),
                Median(filled));
    return 0;
}
