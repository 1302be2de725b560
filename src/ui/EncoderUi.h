// The window's side of the encoder registry: for each encoder id, the command that chooses it as
// the output format, the texts of its menu entry and of its entry in the settings sheet, and the
// factory of its settings page. The track list, the context menu, the settings sheet and the
// audio settings dialog read this table; everything else about an encoder is in the registry.
#pragma once

#include <QString>
#include <memory>
#include <span>

#include "EncoderPage.h"

struct EncoderUi {
    int encoderId;
    int command;              // the "convert to" command (cmd::kFormat...)
    const char* menuLabel;    // context "EncoderUi", for the context menu
    const char* formatLabel;  // context "EncoderUi", for the settings sheet's list
    std::unique_ptr<CEncoderPage> (*createPage)();
};

// Every encoder's row, in the registry's order.
std::span<const EncoderUi> EncoderUiRows();
// The row of an encoder id or of a command; null when none has it.
const EncoderUi* FindEncoderUi(int encoderId);
const EncoderUi* FindEncoderUiByCommand(int command);

// A row's texts, translated.
QString EncoderMenuLabel(const EncoderUi& row);
QString EncoderFormatLabel(const EncoderUi& row);

// Makes the audio settings dialog's pages the encoders' settings pages. Idempotent.
void InstallEncoderPages();
