// The chooser of a rip to check: a file chooser for cue sheets and FLAC files that takes a folder
// too, through a button of its own ("选择此文件夹": the folder selected in the list, else the one
// it shows). It opens at the output folder, where rips made here lie.
#pragma once

#include <string>

class QWidget;

// The chosen file or folder; "" when cancelled.
std::string ChooseRip(QWidget* parent);
