// Start-up, peak memory and click latency of a Windows program under Wine,
// beside the Windows floor in the same run, on a private X server. Wine's
// decoder rounds otherwise than libjpeg, so pictures are matched with the
// end-to-end tests' tolerance. Prints the figures; it judges nothing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "bench/screen_probe.h"
#include "bench/summary.h"
#include "tests/e2e/harness.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
using e2e::Duration;
using e2e::Process;
using e2e::Rect;
using e2e::RgbImage;
using e2e::VirtualScreen;

// Tolerance for whole-picture matches; rowShows uses its own with the second field widened from 16
// to 48.
constexpr e2e::Tolerance kTolerance{48, 16, 1.5};
// The photograph's rectangle in client coordinates, at the same offset the floor paints it.
constexpr Rect kPicture{8, 6, 800, 600};
// Limit on the waits for the window and for its first photograph.
constexpr Duration kTimeout{20000};

// The name for messages, the executable run under Wine, and the window title it is found by.
struct Subject {
    const char* name;
    std::filesystem::path program;
    const char* title;
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The largest peak resident memory (VmHWM) among the processes of the group.
double peakMiB(const Process& process) {
    double largest = 0;
    // Counts every process whose group id is the process's id, so the children Wine starts in that
    // group are included.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        // Skips entries that are not all digits, such as "self", before stoi could reject them.
        if (pid.find_first_not_of("0123456789") != std::string::npos ||
            getpgid(std::stoi(pid)) != process.id()) {
            continue;
        }
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmHWM:")) {
                // substr(6) drops the key and stod skips the spaces and stops at " kB"; a line
                // "VmHWM:   51200 kB" gives 50.0 MiB.
                largest = std::max(largest, std::stod(line.substr(6)) / 1024.0);
            }
        }
    }
    return largest;
}

class Bench {
  public:
    explicit Bench(std::filesystem::path photographs)
        : probe_(screen_.displayName()), photographs_(std::move(photographs)) {}

    struct Run {
        double startMs = 0;
        double peakMiB = 0;
        std::vector<double> clicksMs;
    };

    Run run(const Subject& subject, int clicks) {
        Run run;
        // Start-up is timed from before the process is created, covering Wine's start, the window
        // and the first full photograph.
        const auto start = Clock::now();
        Process process(screen_, VERNISSO_WINE_RUN, {subject.program.string()},
                        {"VERNISSO_WINE_DISPLAY=" + screen_.displayName()});
        const auto window = screen_.findWindow(subject.title, kTimeout);
        if (!window) {
            throw std::runtime_error(std::string(subject.name) + " did not open:\n" +
                                     process.standardError());
        }
        const Rect client = screen_.clientGeometry(*window);
        const Rect picture = kPicture.movedBy(client.origin());
        if (!shows(picture, "DeBase", kTimeout)) {
            throw std::runtime_error(std::string(subject.name) + " did not show DeBase");
        }
        run.startMs = millisecondsSince(start);
        // Vitres teintées on and off, then the extreme family and back.
        const struct {
            e2e::Point at;
            const char* photograph;
        } kTour[] = {{{140, 624}, "Aseul"}, {{140, 624}, "DeBase"}};
        for (int i = 0; i < clicks; ++i) {
            const auto& step = kTour[i % 2];
            // Converts the tour's client coordinates to root coordinates for XTest.
            probe_.movePointer({client.x + step.at.x, client.y + step.at.y});
            // The pause comes before the clock is read, so the pointer's motion is never timed.
            std::this_thread::sleep_for(std::chrono::milliseconds(40));  // a hand's pause
            const auto clicked = Clock::now();
            probe_.clickHere();
            // Latency ends at the first match of one row; the full check after it is untimed and
            // confirms the rest of the picture.
            if (!rowShows(picture, step.photograph)) {
                throw std::runtime_error("a click did not show " + std::string(step.photograph));
            }
            run.clicksMs.push_back(millisecondsSince(clicked));
            if (!shows(picture, step.photograph, Duration{2000})) {
                throw std::runtime_error("the screen is not " + std::string(step.photograph));
            }
        }
        // Read after the clicks and before the close, while the group's processes are still alive.
        run.peakMiB = peakMiB(process);
        screen_.requestClose(*window);
        // Waits for the exit so the next run does not overlap this one.
        process.waitForExit(Duration{5000});
        return run;
    }

  private:
    // One row through the side windows, which every tour step changes: read
    // quickly enough to time a click.
    bool rowShows(const Rect& picture, const std::string& id) {
        // Row 300, the middle row of the 600-row picture.
        constexpr int kRow = 300;
        const RgbImage& whole = photograph(id);
        RgbImage row{whole.width, 1, {}};
        // The row's offset is row × width × 3 bytes, so 300 × 800 × 3 = 720000.
        const auto from = whole.rgb.begin() + static_cast<long>(kRow) * whole.width * 3;
        row.rgb.assign(from, from + whole.width * 3);
        constexpr e2e::Tolerance kRowTolerance{48, 48, 1.5};
        const auto deadline = Clock::now() + Duration{2000};
        while (Clock::now() < deadline) {
            // Polls every 250 microseconds for up to 2000 with the harness capture, comparing only
            // that one row.
            const RgbImage seen = screen_.capture({picture.x, picture.y + kRow, picture.width, 1});
            if (kRowTolerance.admits(e2e::compare(seen, row, {}))) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        return false;
    }

    bool shows(const Rect& picture, const std::string& id, Duration timeout) {
        // Rectangles left out of every comparison, in the picture's coordinates; DeBase leaves out
        // one more.
        std::vector<Rect> ignore{{10, 16, 759, 32}};
        if (id == "DeBase") {
            ignore.push_back({545, 52, 181, 23});
        }
        return kTolerance.admits(
            screen_.waitForMatch(picture, photograph(id), ignore, kTolerance, timeout).difference);
    }

    // Each JPEG is decoded once and cached by id; std::map keeps references valid across later
    // insertions, so a returned reference stays usable.
    const RgbImage& photograph(const std::string& id) {
        auto it = pictures_.find(id);
        if (it == pictures_.end()) {
            it = pictures_.emplace(id, e2e::loadJpeg(photographs_ / (id + ".jpg"))).first;
        }
        return it->second;
    }

    VirtualScreen screen_;
    ScreenProbe probe_;
    std::filesystem::path photographs_;
    std::map<std::string, RgbImage> pictures_;
};

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    using namespace bench;
    // The number of alternated runs, ten unless an argument gives another.
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    try {
        const Subject program{"the program", VERNISSO_WINDOWS_PROGRAM64, "Tarvelle's Vernisso"};
        const Subject floor{"the floor", WINDOWS_FLOOR64, "Floor"};
        if (!std::filesystem::exists(program.program) || !std::filesystem::exists(floor.program) ||
            !std::filesystem::exists(WINDOWS_IN_PROCESS64)) {
            std::printf(
                "bench_wine: skipped, the Windows programs are not built (./test builds them)\n");
            return EXIT_SUCCESS;
        }
        // Its own prefix, made before the first run so that no run pays for it.
        const auto prefix = std::filesystem::temp_directory_path() / "vernisso-bench-wineprefix";
        // The prefix is set before the prepare step, so that step creates it and no timed run
        // does.
        setenv("WINEPREFIX", prefix.c_str(), 1);
        setenv("VERNISSO_WINE_MANAGED", "1", 1);
        if (std::system((std::string(VERNISSO_WINE_RUN) + " --prepare").c_str()) != 0) {
            throw std::runtime_error("cannot make the Wine prefix");
        }
        Bench bench(PHOTOGRAPHS_DIR);
        // One warm-up run of each, with no clicks, whose figures are discarded so no first start
        // enters the summaries.
        bench.run(program, 0);
        bench.run(floor, 0);
        std::vector<double> programStart, floorStart, programPeak, floorPeak;
        std::vector<double> clicks;
        for (int i = 0; i < runs; ++i) {
            // The program and the floor alternate within each run, so drift in the machine affects
            // both alike.
            const auto p = bench.run(program, 20);
            const auto f = bench.run(floor, 0);
            programStart.push_back(p.startMs);
            floorStart.push_back(f.startMs);
            programPeak.push_back(p.peakMiB);
            floorPeak.push_back(f.peakMiB);
            // Clicks from all runs are pooled, 20 per run.
            clicks.insert(clicks.end(), p.clicksMs.begin(), p.clicksMs.end());
        }
        std::printf("The x86_64 Windows program under Wine, %d alternated runs each:\n", runs);
        std::printf("Start-up, exec of Wine to the photograph on screen:\n");
        printBesideFloor(programStart, floorStart, programPeak, floorPeak);
        const Summary cs = summarize(clicks);
        std::printf("Click to new photograph on screen (%zu XTest clicks):\n", clicks.size());
        print("program", cs, "ms");
        std::printf("\n");
        // Flushed so these figures come out before the in-process bench's own output.
        std::fflush(stdout);
        // It prints its own figures.
        const std::string inProcess = std::string(VERNISSO_WINE_RUN) + " " + WINDOWS_IN_PROCESS64;
        // The in-process bench runs under the same runner afterwards, and its exit status decides
        // this one's.
        return std::system(inProcess.c_str()) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_wine: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
