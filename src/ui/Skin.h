// The window skin: a Qt style sheet in the skin file "x-plus.qss", found among the read-only
// resources (the home directory, then beside the program, then the installed data). Without it
// the platform's native look serves.
#pragma once

#include <QString>

class QApplication;

inline constexpr const char* kSkinFileName = "x-plus.qss";

// Applies the skin file to every window of `app`; false (and nothing changed) when there is no
// readable skin file.
bool LoadSkin(QApplication& app);

// The style sheet text of the skin file; empty when there is none.
QString ReadSkin();
