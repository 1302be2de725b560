#include "TrackOutcome.h"

#include "Translate.h"

namespace {

struct OutcomeRow {
    TrackOutcome outcome;
    const char* key;
    const char* text;  // a catalogue text of the context "TrackOutcome"; "" shows nothing
    bool written;
};

constexpr OutcomeRow kOutcomes[] = {
    {TrackOutcome::kSkipped, "skipped", "", false},
    {TrackOutcome::kOk, "ok", QT_TRANSLATE_NOOP("TrackOutcome", "完成"), true},
    {TrackOutcome::kDamaged, "damaged", QT_TRANSLATE_NOOP("TrackOutcome", "有损坏"), true},
    {TrackOutcome::kFailed, "failed", QT_TRANSLATE_NOOP("TrackOutcome", "失败"), false},
    {TrackOutcome::kAborted, "aborted", QT_TRANSLATE_NOOP("TrackOutcome", "已停止"), false},
    {TrackOutcome::kExists, "exists", QT_TRANSLATE_NOOP("TrackOutcome", "文件已存在"), false},
};

const OutcomeRow& RowOf(TrackOutcome outcome) {
    for (const OutcomeRow& row : kOutcomes) {
        if (row.outcome == outcome)
            return row;
    }
    return kOutcomes[0];
}

}  // namespace

const char* TrackOutcomeName(TrackOutcome outcome) {
    return RowOf(outcome).key;
}

std::string TrackOutcomeText(TrackOutcome outcome) {
    const char* text = RowOf(outcome).text;
    return *text != '\0' ? Tr("TrackOutcome", text) : std::string();
}

bool TrackWritten(TrackOutcome outcome) {
    return RowOf(outcome).written;
}
