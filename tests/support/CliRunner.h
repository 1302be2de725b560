// Runs the real quillow-cli binary for end-to-end tests and collects what it printed.
#pragma once

#include <chrono>
#include <csignal>
#include <functional>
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

// RunCli with standard output on a terminal of its own; `out` is what the terminal got,
// carriage returns and control sequences included.
CliResult RunCliInTerminal(const std::vector<std::string>& args, const std::string& home,
                           const std::string& locale = "en_US.UTF-8");

// A run that RunCliAndInterrupt ended with a signal.
struct InterruptedCli {
    CliResult result;
    bool signalled = false;                    // `ready` answered true while the program ran
    std::chrono::milliseconds afterSignal{0};  // from the signal to the program's end
};

// Runs quillow-cli as RunCli does, asks `ready` every 10 ms and, once it answers true, sends the
// program `signal` (SIGINT unless told). A program that does not end within 60 s of the signal
// is killed.
InterruptedCli RunCliAndInterrupt(const std::vector<std::string>& args, const std::string& home,
                                  const std::function<bool()>& ready,
                                  const std::string& locale = "en_US.UTF-8", int signal = SIGINT);

// Path of the quillow-cli binary under test.
std::string CliPath();
