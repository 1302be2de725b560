// The program's images, built into the program from resources/icons: toolbar images (32 x 32,
// with a brighter variant while the mouse is over a button), the bottom bar's 16 x 16 player
// images, the track list's audio and data track images and the program icon.
#pragma once

#include <QIcon>

// The icon of command `id`; a null icon for commands without an image.
QIcon CommandIcon(int id);
// Image 0 (audio track) and image 1 (data track) of the track list.
QIcon TrackIcon(bool audio);
QIcon ProgramIcon();
// The light bulb of the tip of the day.
QIcon TipIcon();
