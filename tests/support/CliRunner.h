// Runs the real quillow-cli binary for end-to-end tests and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct CliResult {
    int status = -1;  // exit status; 128 + signal number when killed
    std::string out;
    std::string err;
};

// Runs quillow-cli with `args`, QUILLOW_HOME = `home`, stdin from /dev/null and the message
// locale `locale` (LC_ALL; LANG and LC_MESSAGES removed): English unless a test asks for another.
CliResult RunCli(const std::vector<std::string>& args, const std::string& home,
                 const std::string& locale = "en_US.UTF-8");

// Path of the quillow-cli binary under test.
std::string CliPath();
