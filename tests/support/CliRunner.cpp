#include "CliRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// quillow-cli started as RunCli describes, its output going to files in `home`, or its standard
// output to `terminal` when that is a descriptor.
class CliProcess {
public:
    CliProcess(const std::vector<std::string>& args, const std::string& home,
               const std::string& locale, int terminal = -1)
        : outPath_(home + "/.cli-stdout"), errPath_(home + "/.cli-stderr") {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (terminal >= 0)
            posix_spawn_file_actions_adddup2(&actions, terminal, 1);
        else
            posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);

        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            bool replaced = false;
            for (const char* name :
                 {"QUILLOW_HOME=", "XDG_CONFIG_HOME=", "LC_ALL=", "LC_MESSAGES=", "LANG="})
                replaced = replaced || entry.rfind(name, 0) == 0;
            if (!replaced)
                env.push_back(entry);
        }
        env.push_back("LC_ALL=" + locale);
        env.push_back("QUILLOW_HOME=" + home);
        env.push_back("XDG_CONFIG_HOME=" + home + "/config");

        std::vector<char*> argv{const_cast<char*>(QUILLOW_CLI_PATH)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, QUILLOW_CLI_PATH, &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;
    ~CliProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::unlink(outPath_.c_str());
        ::unlink(errPath_.c_str());
    }

    bool Started() const { return pid_ > 0; }
    bool Running() { return pid_ > 0 && !Reap(WNOHANG); }
    void Signal(int signal) const { ::kill(pid_, signal); }
    // Waits for the end (at most `limit`, then kills) and takes what the program printed.
    CliResult Finish(std::chrono::milliseconds limit = std::chrono::hours(1)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0 && !Reap(WNOHANG)) {
            if (std::chrono::steady_clock::now() > deadline)
                Signal(SIGKILL);
            ::usleep(10000);
        }
        result_.out = Slurp(outPath_);
        result_.err = Slurp(errPath_);
        return result_;
    }

private:
    bool Reap(int options) {
        int status = 0;
        if (::waitpid(pid_, &status, options) != pid_)
            return false;
        result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        return true;
    }

    std::string outPath_;
    std::string errPath_;
    pid_t pid_ = -1;
    CliResult result_;
};

}  // namespace

std::string CliPath() {
    return QUILLOW_CLI_PATH;
}

CliResult RunCli(const std::vector<std::string>& args, const std::string& home,
                 const std::string& locale) {
    CliProcess process(args, home, locale);
    return process.Finish();
}

CliResult RunCliInTerminal(const std::vector<std::string>& args, const std::string& home,
                           const std::string& locale) {
    CliResult failed;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        if (master >= 0)
            ::close(master);
        return failed;
    }
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        ::close(master);
        return failed;
    }
    // The terminal is read as it is written, so a long run never fills it.
    std::string shown;
    std::thread reader([master, &shown] {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got > 0)
                shown.append(buffer, static_cast<size_t>(got));
            else if (got == 0 || errno != EINTR)
                break;  // EIO once the program and every copy of the other side have gone
        }
    });
    CliResult result;
    {
        CliProcess process(args, home, locale, slave);
        ::close(slave);
        result = process.Finish();
    }
    reader.join();
    ::close(master);
    result.out = shown;
    return result;
}

InterruptedCli RunCliAndInterrupt(const std::vector<std::string>& args, const std::string& home,
                                  const std::function<bool()>& ready, const std::string& locale,
                                  int signal) {
    InterruptedCli run;
    CliProcess process(args, home, locale);
    while (process.Running() && !ready())
        ::usleep(10000);
    if (process.Running()) {
        const auto start = std::chrono::steady_clock::now();
        process.Signal(signal);
        run.signalled = true;
        run.result = process.Finish(std::chrono::seconds(60));
        run.afterSignal = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        return run;
    }
    run.result = process.Finish();
    return run;
}
