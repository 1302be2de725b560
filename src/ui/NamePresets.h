// The naming-template presets and the example file name that the settings sheet's first page and
// the name format dialog show.
#pragma once

#include <optional>
#include <string>

class QPushButton;

// `format` with the sample tags put in for <Artist>, <Album>, <Year>, <Title>, <Tracknum> and
// <Genre> (each in its capitalised and its lower-case form only), followed by ".mp3".
std::string NameFormatExample(const std::string& format);

// Which preset list a menu offers: the settings page's first preset has the track number, the
// name format dialog's does not.
enum class PresetList { kSettingsPage, kNameFormatDialog };

// The template of preset command `command` (32774 to 32777) in `list`; "" for other commands.
std::string PresetTemplate(PresetList list, int command);

// Shows the presets menu for `button` at the mouse position (5 pixels inside the button's
// top-left corner when the mouse is elsewhere, as after a key press) and answers the template
// chosen, nothing when the menu was closed without a choice.
std::optional<std::string> ChoosePreset(QPushButton* button, PresetList list);
