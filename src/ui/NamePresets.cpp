#include "NamePresets.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <array>

namespace {

struct Preset {
    int command;
    const char* menuText;
    const char* format;
};

constexpr std::array<Preset, 4> kSettingsPagePresets{{
    {32774, QT_TRANSLATE_NOOP("NamePresets", "<艺人>/<专辑>/<音轨>-<标题>"),
     "<Artist>/<Album>/<Tracknum>-<Title>"},
    {32775, QT_TRANSLATE_NOOP("NamePresets", "<艺人>-<专辑>/<标题>"), "<Artist>-<Album>/<Title>"},
    {32776, QT_TRANSLATE_NOOP("NamePresets", "<艺人>-<专辑>-<标题>"), "<Artist>-<Album>-<Title>"},
    {32777, QT_TRANSLATE_NOOP("NamePresets", "<艺人>-<年份>/<专辑>-<标题>"),
     "<Artist>-<Year>/<Album>-<Title>"},
}};

// The menu is the same in both places; only the first command's template differs here.
constexpr const char* kNameFormatDialogFirst = "<Artist>/<Album>/<Title>";

void ReplaceAll(std::string& text, const std::string& token, const std::string& value) {
    for (size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

}  // namespace

std::string NameFormatExample(const std::string& format) {
    struct Sample {
        const char* capitalised;
        const char* lower;
        const char* value;
    };
    static constexpr Sample kSamples[] = {
        {"<Artist>", "<artist>", "Eagles"}, {"<Album>", "<album>", "hell freezes over"},
        {"<Year>", "<year>", "2000"},       {"<Title>", "<title>", "Hotel california"},
        {"<Tracknum>", "<tracknum>", "1"},  {"<Genre>", "<genre>", "Country"},
    };
    std::string example = format;
    for (const Sample& sample : kSamples) {
        ReplaceAll(example, sample.capitalised, sample.value);
        ReplaceAll(example, sample.lower, sample.value);
    }
    return example + ".mp3";
}

std::string PresetTemplate(PresetList list, int command) {
    for (const Preset& preset : kSettingsPagePresets) {
        if (preset.command != command)
            continue;
        if (list == PresetList::kNameFormatDialog && command == kSettingsPagePresets[0].command)
            return kNameFormatDialogFirst;
        return preset.format;
    }
    return {};
}

std::optional<std::string> ChoosePreset(QPushButton* button, PresetList list) {
    // Owned by the button's window, the menu's commands reach nothing else.
    QMenu menu(button->window());
    menu.setObjectName(QStringLiteral("presetsMenu"));
    for (const Preset& preset : kSettingsPagePresets)
        menu.addAction(QCoreApplication::translate("NamePresets", preset.menuText))
            ->setData(preset.command);

    const QPoint mouse = QCursor::pos();
    const bool mouseOnButton = button->rect().contains(button->mapFromGlobal(mouse));
    const QPoint at = mouseOnButton ? mouse : button->mapToGlobal(QPoint(5, 5));
    QAction* chosen = menu.exec(at);
    if (!chosen)
        return std::nullopt;
    return PresetTemplate(list, chosen->data().toInt());
}
