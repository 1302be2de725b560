// The window skin: a Qt style sheet in the skin file "x-plus.qss", found among the read-only
// resources (the home directory, then beside the program, then the installed data). Without it
// the platform's native look serves.
//
// The skin is light: with it, the application also takes the skin's light palette, so that a
// dark desktop palette cannot put light text on the skin's light backgrounds.
#pragma once

#include <QPalette>
#include <QString>

class QApplication;

inline constexpr const char* kSkinFileName = "x-plus.qss";

// Applies the skin file and its palette to every window of `app`; false (and nothing changed)
// when there is no readable skin file.
bool LoadSkin(QApplication& app);

// The style sheet text of the skin file; empty when there is none.
QString ReadSkin();

// The colours the skin is drawn in, for what the style sheet does not reach.
QPalette SkinPalette();
