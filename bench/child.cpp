/*
 * Starts a program with fork and execve on a given X display, with its standard error sent to a
 * fresh temporary file. endAndPeakKiB kills and reaps the process through wait4 and keeps its peak
 * resident set; the destructor does the same, then deletes the file.
 */
#include "bench/child.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace bench {

Child::Child(const std::filesystem::path& program, const std::string& display) {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-stderr-XXXXXX").string();
    // mkostemp replaces the XXXXXX in pattern, so errors_ gets the real name; close-on-exec stops
    // the descriptor leaking, while the child's dup2 onto stderr gives a copy without that flag.
    const int errorsFd = mkostemp(pattern.data(), O_CLOEXEC);
    if (errorsFd < 0) {
        throw std::runtime_error("bench: cannot create a temporary file");
    }
    errors_ = pattern;

    // Everything the child needs is built before fork.
    const std::string path = program.string();
    std::vector<std::string> environment;
    // Existing DISPLAY and QT_QPA_PLATFORM entries are dropped so the child sees exactly one of
    // each.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view e(*entry);
        if (!e.starts_with("DISPLAY=") && !e.starts_with("QT_QPA_PLATFORM=")) {
            environment.emplace_back(e);
        }
    }
    environment.push_back("DISPLAY=" + display);
    // Both programs must reach the X server, whatever a caller's setting.
    environment.emplace_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> env;
    for (std::string& entry : environment) {
        env.push_back(entry.data());
    }
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};

    pid_ = fork();
    if (pid_ < 0) {
        close(errorsFd);
        throw std::runtime_error("bench: fork failed: " + std::string(std::strerror(errno)));
    }
    if (pid_ == 0) {
        // The child is killed if the parent dies first, so it cannot be left running on the
        // display.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(errorsFd, STDERR_FILENO);
        execve(argv[0], argv, env.data());
        // Reached only when execve fails; _exit skips the parent's atexit handlers and stdio
        // buffers copied by fork.
        _exit(127);
    }
    close(errorsFd);
}

Child::~Child() {
    endAndPeakKiB();
    std::error_code ignored;
    std::filesystem::remove(errors_, ignored);
}

long Child::endAndPeakKiB() {
    // pid_ is reset after the reap, so later calls, including the destructor's, just return the
    // stored figure.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        rusage usage{};
        // If wait4 fails for any reason but EINTR, usage stays zeroed and the peak reads 0.
        while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        peakKiB_ = usage.ru_maxrss;
        pid_ = -1;
    }
    return peakKiB_;
}

std::string Child::standardError() const {
    std::ifstream in(errors_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace bench
