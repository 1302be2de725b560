/*
 * Shows messages and asks questions on stderr, reading replies as whole lines from stdin, so
 * stdout stays free for a command's results. Each public method holds the same mutex from its
 * first output until the answer is in, which keeps another thread's message from landing between a
 * question and its reply. The mutex is not recursive, so these methods must not call one another.
 * Without a terminal nothing waits for input: a question is answered no and a choice is cancelled.
 */
#include "TerminalNotifier.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "CliCommon.h"
#include "Translate.h"

namespace {

std::string IconWord(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return Tr("TerminalNotifier", "提示");
        case MessageIcon::Warning:
            return Tr("TerminalNotifier", "警告");
        case MessageIcon::Error:
            return Tr("TerminalNotifier", "错误");
        case MessageIcon::Question:
            return Tr("TerminalNotifier", "问题");
    }
    return Tr("TerminalNotifier", "提示");
}

bool Interactive() {
    // The reply comes from stdin and the question goes to stderr, so both must be terminals.
    // stdout is not tested and may be redirected.
    return ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO);
}

std::string ReadAnswer() {
    std::string line;
    // End of input gives an empty answer, which the callers take as no or cancel.
    if (!std::getline(std::cin, line))
        return {};
    return line;
}

}  // namespace

void TerminalNotifier::ShowMessage(const std::string& text, const std::string& caption,
                                   MessageIcon icon) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A carriage return would send the cursor back to column 0 and let the rest overwrite the
    // start of the message. Line feeds are kept.
    std::string flat = text;
    for (char& c : flat)
        if (c == '\r')
            c = ' ';
    std::cerr << Tr("TerminalNotifier", "quillow-cli：") << IconWord(icon)
              << Tr("TerminalNotifier", "：") << (caption.empty() ? "" : caption + ": ") << flat
              << std::endl;
}

bool TerminalNotifier::AskYesNo(const std::string& text, const std::string& caption) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::cerr << (caption.empty() ? "" : caption + ": ") << text;
    if (!Interactive()) {
        std::cerr << Tr("TerminalNotifier", " [y/N] n（不是终端）") << std::endl;
        return false;
    }
    std::cerr << " [y/N] " << std::flush;
    const std::string answer = ReadAnswer();
    // Only the first character counts: "yes" and "Y" agree, while an empty line or " y" declines.
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

int TerminalNotifier::ChooseRow(const std::string& caption, const std::vector<std::string>& columns,
                                const std::vector<std::vector<std::string>>& rows) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tested before firstMatch, so a returned 0 always names an existing row.
    if (rows.empty())
        return -1;
    if (firstMatch)
        return 0;
    std::cerr << caption << "\n";
    std::string header = "    ";
    for (const std::string& c : columns)
        header += c + " | ";
    std::cerr << header << "\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        std::cerr << "  " << (i + 1) << ")";
        for (const std::string& cell : rows[i])
            std::cerr << " " << EscapeForTerminal(cell) << " |";  // the server's texts
        std::cerr << "\n";
    }
    // The table is already printed at this point, so a captured stderr still shows what the
    // choices were.
    if (!Interactive()) {
        std::cerr
            << Tr("TerminalNotifier",
                  "quillow-cli：有多个匹配项，但没有可供选择的终端；用 --first-match 选取第一个")
            << std::endl;
        return -1;
    }
    std::cerr << FillArgs(Tr("TerminalNotifier", "选择 1-%1（留空则取消）："),
                          {std::to_string(rows.size())})
              << std::flush;
    const std::string answer = ReadAnswer();
    char* end = nullptr;
    // Rows are shown from 1 and returned from 0: "2" returns 1. Text without a leading number
    // converts to 0 and fails the range test, as does a number too large for a long, which strtol
    // clamps.
    long choice = std::strtol(answer.c_str(), &end, 10);
    if (answer.empty() || choice < 1 || choice > static_cast<long>(rows.size()))
        return -1;
    return static_cast<int>(choice - 1);
}
