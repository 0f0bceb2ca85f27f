#pragma once

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/jpeg.h"

// Drives a built program as a person would: on a private X server, with real
// input events, judged by what reaches the screen. Nothing here knows the
// program under test, so the same harness serves a native build and one run
// under Wine.
namespace e2e {

using assets::RgbImage;
using Duration = std::chrono::milliseconds;
using WindowId = unsigned long;

struct Point {
    int x = 0;
    int y = 0;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(Point p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    Rect movedBy(Point offset) const { return {x + offset.x, y + offset.y, width, height}; }
    Point origin() const { return {x, y}; }
};

// A top-level window seen mapped, with its title when it was first seen.
struct MappedWindow {
    WindowId id = 0;
    std::string title;
};

// How far a picture is from another, over the pixels compared.
struct Difference {
    int maxChannel = 0;        // largest absolute difference of one channel
    int nearlyMaxChannel = 0;  // the same, leaving out the 0.1 % of pixels that differ most
    double meanChannel = 0;    // mean absolute difference over all channels compared
    long differingPixels = 0;  // pixels with any channel different
    long comparedPixels = 0;
};
std::ostream& operator<<(std::ostream& out, const Difference& difference);

// How far a picture may be from another and still count as the same.
struct Tolerance {
    int maxChannel = 0;
    int nearlyMaxChannel = 0;
    double meanChannel = 0;

    bool admits(const Difference& difference) const {
        return difference.maxChannel <= maxChannel &&
               difference.nearlyMaxChannel <= nearlyMaxChannel &&
               difference.meanChannel <= meanChannel;
    }
};

// Compares two pictures of one size, skipping the pixels inside `ignore`
// (rectangles in the pictures' own coordinates).
Difference compare(const RgbImage& actual, const RgbImage& expected, std::span<const Rect> ignore);

// Reads and decodes a JPEG file; throws when it cannot.
RgbImage loadJpeg(const std::filesystem::path& path);

// Writes a picture as binary PPM, which any viewer or `convert` reads.
void writePpm(const std::filesystem::path& path, const RgbImage& image);

// Bits of a _MOTIF_WM_HINTS functions field.
inline constexpr long kMotifAll = 1;
inline constexpr long kMotifResize = 2;
inline constexpr long kMotifMinimize = 8;
inline constexpr long kMotifMaximize = 16;
inline constexpr long kMotifClose = 32;

// The size of a virtual screen, in pixels.
struct ScreenSize {
    int width = 1280;
    int height = 1024;
};

// A private Xvfb server (1280 x 1024 x 24 unless told) with one connection
// to it. The display number comes from the server itself (-displayfd), so
// tests running in parallel never collide. From its start the connection
// records every top-level window mapped, so a test can tell which windows
// were ever shown.
// What a window manager's frame adds around a client area, in pixels.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;  // the title bar and the border above the client area
    int bottom = 0;
};

class VirtualScreen {
  public:
    // Throws std::runtime_error when the server does not start.
    explicit VirtualScreen(ScreenSize size = {});
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    const std::string& displayName() const;  // ":N", the value for DISPLAY
    Rect bounds() const;

    // The first mapped top-level window whose title is exactly `title`
    // (_NET_WM_NAME in UTF-8, else WM_NAME), polling until `timeout`.
    std::optional<WindowId> findWindow(std::string_view title, Duration timeout);
    // Whether the window's WM_NORMAL_HINTS give equal minimum and maximum sizes.
    bool hasFixedSize(WindowId window);
    // The functions field of the window's _MOTIF_WM_HINTS, if it sets one.
    std::optional<long> motifFunctions(WindowId window);
    // The window's client area in root coordinates.
    Rect clientGeometry(WindowId window);
    // Whether a window manager has announced itself on the root window
    // (_NET_SUPPORTING_WM_CHECK), polling until `timeout`.
    bool waitForWindowManager(Duration timeout);
    // The frame that a window manager put around the window
    // (_NET_FRAME_EXTENTS), if one says.
    std::optional<FrameExtents> frameExtents(WindowId window);
    bool isMapped(WindowId window);
    // Every top-level window mapped since the server started, in order.
    std::vector<MappedWindow> mappedWindows();

    RgbImage capture(Rect area);  // root coordinates

    // Real input through XTest, synchronised with the server, then a short
    // settle so the client has read it before the next step.
    void click(Point root);
    // A key chord such as "Alt+q", "Escape", "Return", "space", "Tab":
    // modifiers (Alt, Control, Shift) then one key, by X keysym name.
    void key(std::string_view chord);
    // There is no window manager, so nothing gives a newly mapped window the
    // keyboard focus; keys go to the focus window, so a test sets it.
    void focus(WindowId window);
    // What a window manager's close button does: a WM_PROTOCOLS client
    // message carrying WM_DELETE_WINDOW.
    void requestClose(WindowId window);

    // Captures `area` until it matches `expected` within `tolerance`, or
    // `timeout` passes; returns the last capture and its difference.
    struct Match {
        Difference difference;
        RgbImage capture;
    };
    Match waitForMatch(Rect area, const RgbImage& expected, std::span<const Rect> ignore,
                       const Tolerance& tolerance, Duration timeout);

    // Captures `area` until it differs from `before` or `timeout` passes;
    // tells whether it changed. A sign that a client has handled an input
    // whose other effects should not show.
    bool waitForChange(Rect area, const RgbImage& before, Duration timeout);

    // What a desktop's panels leave to windows, as a window manager
    // publishes it (_NET_WORKAREA on the root window); root coordinates.
    void setWorkArea(Rect area);
    // What another X client can do to any window without asking its owner.
    void destroyWindow(WindowId window);

  private:
    void start(ScreenSize size);

    struct State;
    std::unique_ptr<State> state_;
};

// A program started on a virtual screen, its standard error kept in a file.
// Killed (with its process group) on destruction if still running.
class Process {
  public:
    // `environment` adds or replaces NAME=value entries; DISPLAY is always set.
    Process(const VirtualScreen& screen, const std::filesystem::path& program,
            const std::vector<std::string>& arguments = {},
            const std::vector<std::string>& environment = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The exit status, 128 + the signal number if a signal ended it, or
    // nullopt if it still runs after `timeout`.
    std::optional<int> waitForExit(Duration timeout);
    bool running();
    std::string standardError() const;
    // The largest resident memory among the processes of its group whose
    // command line holds `name` (under Wine the program is not the process
    // started, but one of its group); 0 if there is none.
    std::size_t residentBytes(std::string_view name) const;
    // The process's id, until it has been waited for.
    int id() const { return pid_; }

  private:
    int pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path stderrPath_;
};

}  // namespace e2e
