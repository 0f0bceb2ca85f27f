// Start-up, peak memory and click latency of the program, seen on a private
// X server as a person would see them, beside the floor program in the same
// run. Prints the figures; it passes or fails nothing.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/child.h"
#include "bench/screen_probe.h"
#include "bench/summary.h"
#include "tests/e2e/harness.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
using e2e::Duration;
using e2e::VirtualScreen;

// The required layout, in client coordinates, as the end-to-end tests know it.
constexpr Point kPictureOrigin{8, 6};
constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;
// In picture coordinates: the caption labels over the photographs, and the
// version label over the first one.
constexpr std::array kCaptions{Rect{10, 16, 759, 32}, Rect{545, 52, 181, 23}};
// Below every caption, and through the car, so it tells the photographs apart.
constexpr int kStartRow = 300;
constexpr int kFirstRowBelowCaptions = 76;

constexpr Duration kStartTimeout{10000};
constexpr Duration kStepTimeout{2000};
// Between the pointer's arrival and the press, as a hand would pause; and
// between clicks, so that each one finds the program idle.
constexpr Duration kHover{40};
constexpr Duration kRest{20};
constexpr auto kPoll = std::chrono::microseconds(250);

struct Subject {
    std::string name;
    std::filesystem::path program;
    std::string title;
};

struct Control {
    const char* name;
    Point click;  // client coordinates, a point only this control covers
};

constexpr Control kVitres{"Vitres teintées", {140, 624}};
constexpr Control kPareBrise{"Pare-brise teinté", {250, 624}};
constexpr Control kRabaissement{"Rabaissement", {310, 624}};
constexpr Control kCapot{"Capot noir", {110, 650}};
constexpr Control kSobre{"Sobre :", {20, 623}};
constexpr Control kExtreme{"Extrême :", {20, 651}};

struct Step {
    const Control& control;
    const char* photograph;
};

// From the start (DeBase), each click changes the photograph, all ten are
// shown, and the last click brings back the starting state.
constexpr std::array kTour{
    Step{kVitres, "Aseul"},       Step{kPareBrise, "AB"},    Step{kRabaissement, "ABC"},
    Step{kVitres, "BC"},          Step{kPareBrise, "Cseul"}, Step{kVitres, "AC"},
    Step{kRabaissement, "Aseul"}, Step{kVitres, "DeBase"},   Step{kPareBrise, "Bseul"},
    Step{kPareBrise, "DeBase"},   Step{kExtreme, "Xtrem"},   Step{kCapot, "XtremCapotNoir"},
    Step{kCapot, "Xtrem"},        Step{kSobre, "DeBase"},
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class Bench {
  public:
    explicit Bench(const std::filesystem::path& photographs)
        : probe_(screen_.displayName()), photographs_(photographs) {}

    // Time from exec to the first photograph whole on screen, and the peak
    // resident memory once the program has shown every photograph.
    struct Run {
        double startMs = 0;
        double peakMiB = 0;
    };

    Run run(const Subject& subject, bool tour) {
        const auto start = Clock::now();
        Child child(subject.program, screen_.displayName());
        const Rect picture = waitForStart(subject, child);
        Run result{millisecondsSince(start), 0};
        if (tour) {
            std::string shown = "DeBase";
            for (const Step& step : kTour) {
                click(picture, step, shown);
                shown = step.photograph;
            }
        }
        result.peakMiB = static_cast<double>(child.endAndPeakKiB()) / 1024.0;
        waitForWindowGone(subject);
        return result;
    }

    // Each click's time from the button's press and release to the new
    // photograph on screen.
    std::vector<double> clicks(const Subject& subject, int count) {
        Child child(subject.program, screen_.displayName());
        const Rect picture = waitForStart(subject, child);
        std::vector<double> times;
        std::string shown = "DeBase";
        for (int i = 0; i < count; ++i) {
            const Step& step = kTour[static_cast<std::size_t>(i) % kTour.size()];
            times.push_back(click(picture, step, shown));
            shown = step.photograph;
        }
        child.endAndPeakKiB();
        waitForWindowGone(subject);
        return times;
    }

  private:
    const ScreenPicture& photograph(const std::string& id) {
        auto it = pictures_.find(id);
        if (it == pictures_.end()) {
            it = pictures_.emplace(id, probe_.toScreen(e2e::loadJpeg(photographs_ / (id + ".jpg"))))
                     .first;
        }
        return it->second;
    }

    // The row below the captions where two photographs differ most.
    int telltaleRow(const std::string& from, const std::string& to) {
        const ScreenPicture& a = photograph(from);
        const ScreenPicture& b = photograph(to);
        int best = kStartRow;
        long bestCount = -1;
        for (int y = kFirstRowBelowCaptions; y < kPictureHeight; ++y) {
            long count = 0;
            for (int x = 0; x < kPictureWidth; ++x) {
                const auto i = static_cast<std::size_t>(y) * kPictureWidth + x;
                count += a.pixels[i] != b.pixels[i] ? 1 : 0;
            }
            if (count > bestCount) {
                best = y;
                bestCount = count;
            }
        }
        return best;
    }

    // Polls one row until it shows `id`, then checks the whole picture.
    bool waitForPhotograph(const Rect& picture, const std::string& id, int row, Duration timeout) {
        const ScreenPicture& expected = photograph(id);
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            if (probe_.rowShows(picture, row, expected)) {
                return true;
            }
            std::this_thread::sleep_for(kPoll);
        }
        return false;
    }

    bool showsWhole(const Rect& picture, const std::string& id) {
        const auto deadline = Clock::now() + kStepTimeout;
        do {
            if (probe_.shows(picture, photograph(id), kCaptions)) {
                return true;
            }
            std::this_thread::sleep_for(kPoll);
        } while (Clock::now() < deadline);
        return false;
    }

    // The picture area in root coordinates once the first photograph is on screen.
    Rect waitForStart(const Subject& subject, Child& child) {
        const auto deadline = Clock::now() + kStartTimeout;
        std::optional<Rect> picture;
        while (Clock::now() < deadline) {
            if (!picture) {
                if (const auto window = screen_.findWindow(subject.title, Duration{0})) {
                    const Rect client = screen_.clientGeometry(*window);
                    picture = Rect{client.x + kPictureOrigin.x, client.y + kPictureOrigin.y,
                                   kPictureWidth, kPictureHeight};
                }
            }
            if (picture && probe_.rowShows(*picture, kStartRow, photograph("DeBase"))) {
                if (!showsWhole(*picture, "DeBase")) {
                    break;
                }
                return *picture;
            }
            std::this_thread::sleep_for(kPoll);
        }
        throw std::runtime_error(subject.name + " did not show its photograph; its errors:\n" +
                                 child.standardError());
    }

    double click(const Rect& picture, const Step& step, const std::string& shown) {
        const int row = telltaleRow(shown, step.photograph);
        probe_.movePointer({picture.x - kPictureOrigin.x + step.control.click.x,
                            picture.y - kPictureOrigin.y + step.control.click.y});
        std::this_thread::sleep_for(kHover);
        const auto start = Clock::now();
        probe_.clickHere();
        if (!waitForPhotograph(picture, step.photograph, row, kStepTimeout)) {
            throw std::runtime_error(std::string("a click on \"") + step.control.name +
                                     "\" did not show " + step.photograph);
        }
        const double elapsed = millisecondsSince(start);
        if (!showsWhole(picture, step.photograph)) {
            throw std::runtime_error(std::string("after a click on \"") + step.control.name +
                                     "\" the screen is not " + step.photograph);
        }
        std::this_thread::sleep_for(kRest);
        return elapsed;
    }

    void waitForWindowGone(const Subject& subject) {
        const auto deadline = Clock::now() + kStepTimeout;
        while (screen_.findWindow(subject.title, Duration{0}) && Clock::now() < deadline) {
            std::this_thread::sleep_for(kPoll);
        }
    }

    VirtualScreen screen_;
    ScreenProbe probe_;
    std::filesystem::path photographs_;
    std::map<std::string, ScreenPicture> pictures_;
};

struct Options {
    std::filesystem::path program = VERNISSO_PROGRAM;
    std::filesystem::path floor = FLOOR_PROGRAM;
    std::filesystem::path photographs = PHOTOGRAPHS_DIR;
    int runs = 20;
    int clicks = 200;
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--program") {
            options.program = value;
        } else if (name == "--floor") {
            options.floor = value;
        } else if (name == "--photographs") {
            options.photographs = value;
        } else if (name == "--runs") {
            options.runs = std::max(1, std::atoi(value));
        } else if (name == "--clicks") {
            options.clicks = std::max(1, std::atoi(value));
        } else {
            throw std::invalid_argument("unknown option " + std::string(name));
        }
    }
    if (argc % 2 == 0) {
        throw std::invalid_argument(
            "usage: bench_on_screen [--program PATH] [--floor PATH] [--photographs DIR] [--runs N] "
            "[--clicks N]");
    }
    return options;
}

void report(const Options& options) {
    const Subject program{"the program", options.program, "Tarvelle's Vernisso"};
    const Subject floor{"the floor", options.floor, "Floor"};
    Bench bench(options.photographs);

    std::printf("program: %s\nfloor:   %s\n\n", options.program.c_str(), options.floor.c_str());
    // One run of each first, so that both start from a warm page cache.
    bench.run(program, true);
    bench.run(floor, false);
    std::vector<double> programStart;
    std::vector<double> floorStart;
    std::vector<double> programPeak;
    std::vector<double> floorPeak;
    for (int i = 0; i < options.runs; ++i) {
        const Bench::Run p = bench.run(program, true);
        const Bench::Run f = bench.run(floor, false);
        programStart.push_back(p.startMs);
        programPeak.push_back(p.peakMiB);
        floorStart.push_back(f.startMs);
        floorPeak.push_back(f.peakMiB);
    }
    std::printf("Start-up, exec to the photograph on screen, %d alternated runs each:\n",
                options.runs);
    printBesideFloor(programStart, floorStart, programPeak, floorPeak);

    const Summary cs = summarize(bench.clicks(program, options.clicks));
    std::printf("Click to new photograph on screen, %d XTest clicks:\n", options.clicks);
    print("program", cs, "ms");
    std::printf(
        "  95th percentile %.1f ms; median %.1f (goal: at most 8), worst %.1f (goal: at "
        "most 16.7)\n",
        cs.p95, cs.median, cs.worst);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    try {
        bench::report(bench::parse(argc, argv));
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_on_screen: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
