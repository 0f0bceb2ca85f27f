#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// A program started on an X display, whose peak resident memory is read
// from the kernel when it is ended.
class Child {
  public:
    Child(const std::filesystem::path& program, const std::string& display);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Ends the program if it still runs and returns its peak resident set
    // (ru_maxrss from wait4), in KiB.
    long endAndPeakKiB();
    std::string standardError() const;

  private:
    pid_t pid_ = -1;
    long peakKiB_ = -1;
    std::filesystem::path errors_;
};

}  // namespace bench
