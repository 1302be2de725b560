// What the track list's columns show: the real output format, the length as m:ss with the
// frames in a tool tip, and the target path relative to the output folder; and the columns'
// widths and order, kept in the profile between runs.
#pragma once

#include <QString>
#include <string>

class DiscInfo;
class QHeaderView;

// "MP3 128 kbps", "FLAC", "Opus 160 kbps", "WAV", ... from the encoder's stored settings.
QString OutputFormatText(int encoderType, const std::string& fileExt);

// Track t's length as "m:ss" (whole seconds).
QString LengthCellText(const DiscInfo& disc, int t);
// "m:ss.ff（分:秒.帧），N 帧": the exact length in frames of 1/75 s.
QString LengthToolTip(const DiscInfo& disc, int t);

// `path` without the output folder it lies in; the whole path when it lies elsewhere.
QString RelativeTarget(const std::string& path, const std::string& outputDirectory);

// The header's widths and order from the profile (nothing when none are stored) and into it.
void RestoreColumns(QHeaderView& header);
void SaveColumns(const QHeaderView& header);
