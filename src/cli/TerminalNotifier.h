// Message boxes and questions on the terminal: messages go to stderr; questions and the
// inexact-match choice are asked on the terminal when stdin is one, otherwise answered
// from the command's options (--first-match) or refused.
#pragma once

#include <mutex>

#include "UserNotifier.h"

class TerminalNotifier : public UserNotifier {
public:
    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    int ChooseRow(const std::string& caption, const std::vector<std::string>& columns,
                  const std::vector<std::vector<std::string>>& rows) override;

    // Take the first row of every choice without asking.
    bool firstMatch = false;

private:
    std::mutex mutex_;  // one conversation at a time: workers may ask too
};
