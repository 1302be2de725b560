// The two texts in which the remote exchange reports its progress: a short caption naming the
// current step and the accumulated progress text (lines ending in "\r\n"). They are process-wide:
// the exchange writes them on its worker thread while the query dialog's timer (or the CLI)
// copies them on another; every write and every copy is one indivisible step.
#pragma once

#include <string>

std::string CddbStatusCaption();
std::string CddbStatusText();

void SetCddbStatusCaption(const std::string& caption);
void SetCddbStatusText(const std::string& text);
void AppendCddbStatusText(const std::string& text);
// Both texts empty (the start of an exchange).
void ClearCddbStatus();
