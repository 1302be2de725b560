// A fresh home directory for one test: QUILLOW_HOME and XDG_CONFIG_HOME point into it and the
// settings start from their defaults. Removed again when the test ends.
#pragma once

#include <string>

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Whole content of a file ("" when missing).
std::string ReadWholeFile(const std::string& path);
// Writes `content` to `path`, replacing it.
void WriteWholeFile(const std::string& path, const std::string& content);
