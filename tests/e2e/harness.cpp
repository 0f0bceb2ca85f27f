/*
 * Runs a private Xvfb server and programs under test as child processes, drives them with XTest
 * input, and judges them by screen captures compared pixel by pixel. The helpers spawn,
 * environmentWith and waitFor serve both VirtualScreen (the server) and Process (the program).
 * VirtualScreen::start selects map notifications on the root before it returns, and drain later
 * turns the queued MapNotify events into the mapped list. capture feeds compare, whose Difference
 * the polling loops test against a Tolerance. Each wait polls every kPoll until a deadline and
 * returns its last result on timeout instead of throwing.
 */
#include "tests/e2e/harness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <thread>

// The process environment, copied by environmentWith as the base for every child.
extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The pause between rounds of every polling loop here: waitFor, findWindow, waitForWindowManager,
// waitForMatch and waitForChange.
constexpr Duration kPoll{10};
// Long enough for a client to read an input event before the next one comes;
// short enough not to matter in a sequence of steps.
constexpr Duration kSettle{30};

// Every harness failure becomes a std::runtime_error whose message starts with "e2e: ", which is
// what the VirtualScreen constructor promises to throw.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("e2e: " + what);
}

// A temporary file for a child's standard error: created here, the child
// writes it through the descriptor, the path is read back later.
std::filesystem::path makeTempFile(int& fd) {
    // mkostemp rewrites the trailing XXXXXX in place, so `pattern` holds the real path afterwards.
    // O_CLOEXEC keeps this descriptor out of other children. The dup2 in spawn makes a copy
    // without that flag, so the child's standard error survives exec.
    std::string pattern = (std::filesystem::temp_directory_path() / "e2e-stderr-XXXXXX").string();
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        fail("cannot create a temporary file: " + std::string(std::strerror(errno)));
    }
    return pattern;
}

// A missing or unreadable file gives an empty string, because the failed stream makes both
// iterators equal at once.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts `argv` in its own process group with `stderrFd` as its standard
// error; `passFd`, if given, is handed to the child as descriptor 3 and every
// other descriptor beyond 2 is closed. All memory is prepared before fork,
// since only async-signal-safe calls may follow it.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            int stderrFd, int passFd) {
    // The pointers refer into `argv` and `environment`, which outlive the exec. No allocation is
    // left for the child.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& entry : environment) {
        env.push_back(const_cast<char*>(entry.c_str()));
    }
    env.push_back(nullptr);

    // Taken before fork so the child can tell whether its parent is still the one that forked it.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        fail("fork failed: " + std::string(std::strerror(errno)));
    }
    if (pid == 0) {
        // A test killed by its runner's timeout runs no destructor; the
        // child must not outlive it, in its own process group as it is.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl armed the death signal, the child has been reparented
        // and would never get SIGTERM, so it leaves at once.
        if (getppid() != parent) {
            _exit(127);
        }
        // A group of its own lets Process's destructor signal everything the program started with
        // kill(-pid).
        setpgid(0, 0);
        // dup2 clears close-on-exec on the copy, so descriptor 2 stays open across exec.
        dup2(stderrFd, STDERR_FILENO);
        int firstToClose = 3;
        if (passFd >= 0) {
            // When passFd already is 3 it is kept as it is. Otherwise it is copied to 3, and
            // close_range then closes the original along with every other descriptor from 4 up.
            if (passFd != 3) {
                dup2(passFd, 3);
            }
            firstToClose = 4;
        }
        close_range(static_cast<unsigned>(firstToClose), ~0U, 0);
        // execvpe searches PATH when args[0] has no slash, as for "Xvfb". If exec fails, status
        // 127 is what waitForExit later reports.
        execvpe(args[0], args.data(), env.data());
        _exit(127);
    }
    // Also here, so that a kill of the group cannot race the child's own call.
    setpgid(pid, pid);
    return pid;
}

// The current environment with `overrides` (NAME=value) added or replacing.
std::vector<std::string> environmentWith(const std::vector<std::string>& overrides) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        result.emplace_back(*entry);
    }
    for (const std::string& override : overrides) {
        // The prefix keeps the '=', so "DISPLAY=" does not match "DISPLAY2=…". An override without
        // '=' gives find() == npos, npos + 1 == 0 and an empty prefix, which matches and removes
        // every inherited entry.
        const std::string name = override.substr(0, override.find('=') + 1);
        std::erase_if(result, [&](const std::string& e) { return e.starts_with(name); });
        // Overrides apply in order, so a later entry for the same name replaces an earlier one.
        result.push_back(override);
    }
    return result;
}

// Maps a waitpid status to a shell-style code: an exit gives its status, a signal gives 128 + its
// number (SIGKILL, 9, gives 137). Any other status gives nullopt, so waitFor keeps polling.
std::optional<int> decodeStatus(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return std::nullopt;
}

// Polls for the end of `pid`; nullopt if it still runs after `timeout`.
std::optional<int> waitFor(pid_t pid, Duration timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        // WNOHANG returns 0 while the child still runs. EINTR is retried like a not-yet answer.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (auto decoded = decodeStatus(status)) {
                return decoded;
            }
        } else if (done < 0 && errno != EINTR) {
            fail("waitpid failed: " + std::string(std::strerror(errno)));
        }
        // With a zero timeout the status is checked exactly once, which is how Process::running
        // asks without blocking.
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

// A window may vanish between being listed and being asked about; such
// requests simply fail instead of ending the test process.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// Latin-1 bytes equal their Unicode code points, so each byte from 0x80 up becomes two UTF-8
// bytes. For example, 0xE9 becomes 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
std::string latin1ToUtf8(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

// Counts the trailing zero bits of a channel mask. 0xFF0000 gives 16, and a zero mask gives 0.
int shiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Difference& difference) {
    return out << "max " << difference.maxChannel << " (" << difference.nearlyMaxChannel
               << " but for 0.1 %), mean " << difference.meanChannel << ", "
               << difference.differingPixels << " of " << difference.comparedPixels
               << " pixels differ";
}

// Both pictures are packed RGB, row by row, three bytes per pixel. Equal sizes let one index
// address the same pixel in both. Each pixel's largest channel difference goes into a histogram
// used for nearlyMaxChannel.
Difference compare(const RgbImage& actual, const RgbImage& expected, std::span<const Rect> ignore) {
    if (actual.width != expected.width || actual.height != expected.height) {
        throw std::invalid_argument("e2e: pictures of different sizes compared");
    }
    Difference result;
    long long sum = 0;
    std::array<long, 256> pixelsByMax{};
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            // The ignore rectangles are tested for every pixel, so cost grows with pixels times
            // rectangles.
            if (std::any_of(ignore.begin(), ignore.end(), [&](const Rect& r) {
                    return r.contains({x, y});
                })) {
                continue;
            }
            const auto at = (static_cast<std::size_t>(y) * actual.width + x) * 3;
            int pixelMax = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                const int d = std::abs(int{actual.rgb[at + c]} - int{expected.rgb[at + c]});
                pixelMax = std::max(pixelMax, d);
                sum += d;
            }
            result.maxChannel = std::max(result.maxChannel, pixelMax);
            ++pixelsByMax[static_cast<std::size_t>(pixelMax)];
            result.differingPixels += pixelMax > 0 ? 1 : 0;
            ++result.comparedPixels;
        }
    }
    if (result.comparedPixels > 0) {
        // Averaged over 3 × comparedPixels channels. If every pixel was ignored, the mean and all
        // counts stay 0.
        result.meanChannel = static_cast<double>(sum) / (3.0 * result.comparedPixels);
    }
    // Walks from 255 down, summing the pixels whose largest difference reaches each level, and
    // stops at the first level reached by more than 0.1 % of compared pixels. With 10000 pixels,
    // 10 at 200 and 5 at 50, level 200 gives 10×1000 = 10000, which is not above 10000. Level 50
    // gives 15000, so the result is 50. Level 0 is never visited, so equal pictures leave 0.
    long above = 0;
    for (int level = 255; level > 0; --level) {
        above += pixelsByMax[static_cast<std::size_t>(level)];
        if (above * 1000 > result.comparedPixels) {
            result.nearlyMaxChannel = level;
            break;
        }
    }
    return result;
}

RgbImage loadJpeg(const std::filesystem::path& path) {
    // A missing file reads as empty and then fails to decode, so both cases end in the same error.
    const std::string bytes = readFile(path);
    auto image = assets::decodeJpeg(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!image) {
        fail("cannot decode " + path.string());
    }
    return std::move(*image);
}

void writePpm(const std::filesystem::path& path, const RgbImage& image) {
    std::ofstream out(path, std::ios::binary);
    // The P6 header with maxval 255 is followed by the RGB bytes exactly as RgbImage stores them.
    // Write errors are not checked.
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.rgb.data()),
              static_cast<std::streamsize>(image.rgb.size()));
}

// Everything a VirtualScreen owns: the server process, its stderr file, the connection and the
// atoms it uses. `mapped` only grows, across every drain call.
struct VirtualScreen::State {
    pid_t server = -1;
    ScreenSize size;
    std::filesystem::path serverErrors;
    std::string displayName;
    Display* display = nullptr;
    Window root = 0;
    Atom wmProtocols = 0;
    Atom wmDeleteWindow = 0;
    Atom netWmName = 0;
    Atom utf8String = 0;
    std::vector<MappedWindow> mapped;

    // Tries _NET_WM_NAME as UTF8_STRING first; 4096 is counted in 32-bit units, so up to 16 KiB.
    // Otherwise it falls back to WM_NAME, converting STRING from Latin-1 and any other encoding
    // through Xutf8TextPropertyToTextList. A window with no name, or one already gone, gives an
    // empty string.
    std::string title(Window window) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, netWmName, 0, 4096, False, utf8String, &type,
                               &format, &count, &remaining, &data) == Success &&
            data != nullptr) {
            std::string text(reinterpret_cast<const char*>(data), count);
            XFree(data);
            // The text is used only when the server confirms both type and format; anything else
            // falls through to WM_NAME.
            if (type == utf8String && format == 8) {
                return text;
            }
        }
        XTextProperty property{};
        if (XGetWMName(display, window, &property) == 0 || property.value == nullptr) {
            return {};
        }
        std::string text;
        const std::string_view raw(reinterpret_cast<const char*>(property.value), property.nitems);
        if (property.encoding == XA_STRING) {
            text = latin1ToUtf8(raw);
        } else if (property.encoding == utf8String) {
            text = raw;
        } else {
            char** list = nullptr;
            int items = 0;
            // A positive result counts characters that could not be converted, so anything from
            // Success up still yields a list.
            if (Xutf8TextPropertyToTextList(display, &property, &list, &items) >= Success &&
                items > 0) {
                text = list[0];
            }
            if (list != nullptr) {
                XFreeStringList(list);
            }
        }
        XFree(property.value);
        return text;
    }

    // Records the top-level maps reported since the last call.
    void drain() {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root) {
                mapped.push_back({event.xmap.window, title(event.xmap.window)});
            }
        }
    }

    // XQueryTree lists children in stacking order, bottom first. A failed query gives an empty
    // list.
    std::vector<Window> children(Window window) const {
        Window rootReturn = 0;
        Window parent = 0;
        Window* list = nullptr;
        unsigned int count = 0;
        std::vector<Window> result;
        if (XQueryTree(display, window, &rootReturn, &parent, &list, &count) != 0 &&
            list != nullptr) {
            result.assign(list, list + count);
            XFree(list);
        }
        return result;
    }

    // A property of 32-bit items, or nothing.
    std::vector<long> cardinals(Window window, const char* name) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        std::vector<long> values;
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False,
                               AnyPropertyType, &type, &format, &count, &remaining,
                               &data) == Success &&
            data != nullptr) {
            if (format == 32) {
                const auto* items = reinterpret_cast<const long*>(data);
                values.assign(items, items + count);
            }
            XFree(data);
        }
        return values;
    }

    // IsViewable needs the window and all its ancestors mapped, so a client inside an unmapped
    // frame does not count.
    bool viewable(Window window) const {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

    // XSync sends queued requests, such as XTest events, and waits until the server has processed
    // them. The sleep then gives the client time to read the resulting events.
    void settle() const {
        XSync(display, False);
        std::this_thread::sleep_for(kSettle);
    }

    // Closes the connection before stopping the server, then sends SIGTERM and, after 5 s,
    // SIGKILL. The guards let it run on a half-started state and run twice, from the constructor's
    // catch and from the destructor.
    void stop() {
        if (display != nullptr) {
            XCloseDisplay(display);
            display = nullptr;
        }
        if (server > 0) {
            kill(server, SIGTERM);
            if (!waitFor(server, Duration{5000})) {
                kill(server, SIGKILL);
                waitFor(server, Duration{5000});
            }
            server = -1;
        }
        std::error_code ignored;
        std::filesystem::remove(serverErrors, ignored);
    }
};

// A throwing constructor runs no destructor, so a server already spawned by start is stopped here
// before the exception leaves.
VirtualScreen::VirtualScreen(ScreenSize size) : state_(std::make_unique<State>()) {
    try {
        start(size);
    } catch (...) {
        state_->stop();
        throw;
    }
}

void VirtualScreen::start(ScreenSize screenSize) {
    state_->size = screenSize;
    // Xvfb writes its display number to descriptor 3, which spawn makes of ready[1].
    int ready[2];
    if (pipe(ready) != 0) {
        fail("pipe failed: " + std::string(std::strerror(errno)));
    }
    int errorsFd = -1;
    state_->serverErrors = makeTempFile(errorsFd);
    const std::string size =
        std::to_string(screenSize.width) + "x" + std::to_string(screenSize.height) + "x24";
    // -noreset keeps the server up when its last client disconnects between tests, and -nolisten
    // tcp keeps it to local connections.
    state_->server =
        spawn({"Xvfb", "-displayfd", "3", "-screen", "0", size, "-nolisten", "tcp", "-noreset"},
              environmentWith({}), errorsFd, ready[1]);
    // With the parent's write end closed, a server that exits without writing gives end of file at
    // once, rather than the loop waiting for the deadline.
    close(errorsFd);
    close(ready[1]);

    // The server writes its display number once it accepts connections.
    std::string number;
    const auto deadline = Clock::now() + Duration{10000};
    // Reads until a newline ends the number, such as "99\n" in one read or several. A timeout,
    // poll error, end of file or read error breaks out and is reported below along with the
    // server's stderr.
    while (number.empty() || number.back() != '\n') {
        pollfd p{ready[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<Duration>(deadline - Clock::now());
        char buffer[16];
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        const ssize_t got = read(ready[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(ready[0]);
    if (number.empty() || number.back() != '\n') {
        fail("Xvfb did not start: " + readFile(state_->serverErrors));
    }
    number.pop_back();
    state_->displayName = ":" + number;

    // Set before connecting, and process-wide, so it also covers errors from this connection's
    // first requests.
    XSetErrorHandler(ignoreXError);
    state_->display = XOpenDisplay(state_->displayName.c_str());
    if (state_->display == nullptr) {
        fail("cannot connect to " + state_->displayName);
    }
    Display* display = state_->display;
    state_->root = DefaultRootWindow(display);
    state_->wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    state_->wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    state_->netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    state_->utf8String = XInternAtom(display, "UTF8_STRING", False);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // click and key depend on XTEST.
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        fail("the X server lacks the XTEST extension");
    }
    // Selected before any client starts, so that no map goes unseen.
    XSelectInput(display, state_->root, SubstructureNotifyMask);
    // The round trip ensures the root's event selection is in effect before any client can be
    // started.
    XSync(display, False);
}

VirtualScreen::~VirtualScreen() {
    state_->stop();
}

const std::string& VirtualScreen::displayName() const {
    return state_->displayName;
}

Rect VirtualScreen::bounds() const {
    return {0, 0, state_->size.width, state_->size.height};
}

// Each round drains events first, so mappedWindows stays current during long searches. Both levels
// require the window to be viewable, and the first match in bottom-to-top stacking order wins. A
// zero timeout still searches once.
std::optional<WindowId> VirtualScreen::findWindow(std::string_view title, Duration timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        state_->drain();
        // A top-level window is a child of the root, or, under a window
        // manager, of the frame that the manager made for it there.
        std::optional<WindowId> found;
        for (const Window top : state_->children(state_->root)) {
            if (!state_->viewable(top)) {
                continue;
            }
            if (state_->title(top) == title) {
                found = top;
                break;
            }
            for (const Window framed : state_->children(top)) {
                if (state_->viewable(framed) && state_->title(framed) == title) {
                    found = framed;
                    break;
                }
            }
            if (found) {
                break;
            }
        }
        if (found || Clock::now() >= deadline) {
            return found;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

// Both PMinSize and PMaxSize must be set. A window without WM_NORMAL_HINTS counts as resizable.
bool VirtualScreen::hasFixedSize(WindowId window) {
    XSizeHints hints{};
    long supplied = 0;
    return XGetWMNormalHints(state_->display, window, &hints, &supplied) != 0 &&
           (hints.flags & PMinSize) != 0 && (hints.flags & PMaxSize) != 0 &&
           hints.min_width == hints.max_width && hints.min_height == hints.max_height;
}

// Field 0 holds the hint flags, and its lowest bit says field 1, the functions mask, is valid;
// compare that mask against the kMotif bits.
std::optional<long> VirtualScreen::motifFunctions(WindowId window) {
    const std::vector<long> fields = state_->cardinals(window, "_MOTIF_WM_HINTS");
    constexpr long kFunctionsSet = 1;
    if (fields.size() >= 2 && (fields[0] & kFunctionsSet) != 0) {
        return fields[1];
    }
    return std::nullopt;
}

// Under a window manager the attributes' x and y are relative to the frame. Translating the
// window's own (0, 0) to the root gives screen coordinates, while the width and height exclude the
// border.
Rect VirtualScreen::clientGeometry(WindowId window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(state_->display, window, &attributes) == 0) {
        fail("no such window");
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(state_->display, window, state_->root, 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

bool VirtualScreen::waitForWindowManager(Duration timeout) {
    const auto deadline = Clock::now() + timeout;
    // Only the property's presence on the root is checked; the window it names is not inspected.
    while (state_->cardinals(state_->root, "_NET_SUPPORTING_WM_CHECK").empty()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

std::optional<FrameExtents> VirtualScreen::frameExtents(WindowId window) {
    const std::vector<long> extents = state_->cardinals(window, "_NET_FRAME_EXTENTS");
    // EWMH gives left, right, top and bottom in that order. Any other item count means no extents
    // were published.
    if (extents.size() != 4) {
        return std::nullopt;
    }
    return FrameExtents{static_cast<int>(extents[0]), static_cast<int>(extents[1]),
                        static_cast<int>(extents[2]), static_cast<int>(extents[3])};
}

bool VirtualScreen::isMapped(WindowId window) {
    return state_->viewable(window);
}

std::vector<MappedWindow> VirtualScreen::mappedWindows() {
    // The round trip makes the server deliver every map it has already generated before drain
    // reads the queue. The list is returned as a copy.
    XSync(state_->display, False);
    state_->drain();
    return state_->mapped;
}

// XGetImage fails when the area reaches beyond the root. Each channel is isolated by its mask and
// shifted down, so with red_mask 0xFF0000 the pixel 0x336699 gives (0x336699 & 0xFF0000) >> 16 =
// 0x33.
RgbImage VirtualScreen::capture(Rect area) {
    XImage* image =
        XGetImage(state_->display, state_->root, area.x, area.y, static_cast<unsigned>(area.width),
                  static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        fail("cannot capture the screen");
    }
    const int redShift = shiftOf(image->red_mask);
    const int greenShift = shiftOf(image->green_mask);
    const int blueShift = shiftOf(image->blue_mask);
    RgbImage result{area.width, area.height, {}};
    result.rgb.reserve(static_cast<std::size_t>(area.width) * area.height * 3);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            result.rgb.push_back(static_cast<std::uint8_t>((pixel & image->red_mask) >> redShift));
            result.rgb.push_back(
                static_cast<std::uint8_t>((pixel & image->green_mask) >> greenShift));
            result.rgb.push_back(
                static_cast<std::uint8_t>((pixel & image->blue_mask) >> blueShift));
        }
    }
    XDestroyImage(image);
    return result;
}

void VirtualScreen::click(Point root) {
    Display* display = state_->display;
    // The pointer arrives first, as a hand's would; some toolkits act on the
    // motion (hover, enter) before they accept a press.
    XTestFakeMotionEvent(display, -1, root.x, root.y, CurrentTime);
    state_->settle();
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    state_->settle();
}

// "Control+Shift+Tab" splits into Control, Shift and Tab. Every name before the last must be a
// modifier and becomes its left key, such as Control_L. Keys are pressed in order and released in
// reverse, as a hand would. A name with no key in the server's keymap fails.
void VirtualScreen::key(std::string_view chord) {
    std::vector<std::string> names;
    for (std::size_t start = 0;;) {
        const std::size_t plus = chord.find('+', start);
        names.emplace_back(chord.substr(start, plus - start));
        if (plus == std::string_view::npos) {
            break;
        }
        start = plus + 1;
    }
    std::vector<KeyCode> codes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string name = names[i];
        if (i + 1 < names.size()) {
            if (name != "Alt" && name != "Control" && name != "Shift") {
                fail("unknown modifier in " + std::string(chord));
            }
            name += "_L";
        }
        const KeySym symbol = XStringToKeysym(name.c_str());
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(state_->display, symbol);
        if (code == 0) {
            fail("no key for " + name);
        }
        codes.push_back(code);
    }
    for (const KeyCode code : codes) {
        XTestFakeKeyEvent(state_->display, code, True, CurrentTime);
    }
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
        XTestFakeKeyEvent(state_->display, *it, False, CurrentTime);
    }
    state_->settle();
}

void VirtualScreen::focus(WindowId window) {
    // RevertToPointerRoot decides where focus goes if this window disappears.
    XSetInputFocus(state_->display, window, RevertToPointerRoot, CurrentTime);
    state_->settle();
}

// With an empty event mask, XSendEvent delivers the event to the client that created the window,
// which is how the owner receives WM_DELETE_WINDOW.
void VirtualScreen::requestClose(WindowId window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = state_->wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(state_->wmDeleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(state_->display, window, False, NoEventMask, &event);
    state_->settle();
}

// Always captures at least once. On timeout it returns the last capture, which the tolerance did
// not admit, so the caller must test again.
VirtualScreen::Match VirtualScreen::waitForMatch(Rect area, const RgbImage& expected,
                                                 std::span<const Rect> ignore,
                                                 const Tolerance& tolerance, Duration timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        Match match;
        match.capture = capture(area);
        match.difference = compare(match.capture, expected, ignore);
        if (tolerance.admits(match.difference) || Clock::now() >= deadline) {
            return match;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

bool VirtualScreen::waitForChange(Rect area, const RgbImage& before, Duration timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Any channel differing by even 1 counts as a change.
        if (compare(capture(area), before, {}).maxChannel > 0) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

void VirtualScreen::setWorkArea(Rect area) {
    // Four CARDINALs (x, y, width, height) replace whatever _NET_WORKAREA held, as a window
    // manager would publish them.
    const std::array<long, 4> value{area.x, area.y, area.width, area.height};
    XChangeProperty(state_->display, state_->root,
                    XInternAtom(state_->display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(value.data()),
                    static_cast<int>(value.size()));
    state_->settle();
}

void VirtualScreen::destroyWindow(WindowId window) {
    XDestroyWindow(state_->display, window);
    state_->settle();
}

// DISPLAY goes first and the caller's entries after it, so an explicit "DISPLAY=…" in
// `environment` replaces the screen's value.
Process::Process(const VirtualScreen& screen, const std::filesystem::path& program,
                 const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment) {
    int errorsFd = -1;
    stderrPath_ = makeTempFile(errorsFd);
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> overrides{"DISPLAY=" + screen.displayName()};
    overrides.insert(overrides.end(), environment.begin(), environment.end());
    pid_ = spawn(argv, environmentWith(overrides), errorsFd, -1);
    // The child has its own copy as descriptor 2, and the path is kept for standardError.
    close(errorsFd);
}

Process::~Process() {
    if (running()) {
        // The negative pid signals the whole group spawn created, reaching processes the program
        // started. The wait then reaps the leader.
        kill(-pid_, SIGKILL);
        waitFor(pid_, Duration{5000});
    }
    std::error_code ignored;
    std::filesystem::remove(stderrPath_, ignored);
}

// The status is cached once it is known, since a reaped child cannot be waited for again.
std::optional<int> Process::waitForExit(Duration timeout) {
    if (!status_) {
        status_ = waitFor(pid_, timeout);
    }
    return status_;
}

bool Process::running() {
    return !waitForExit(Duration{0});
}

std::string Process::standardError() const {
    return readFile(stderrPath_);
}

// Scans the numeric /proc entries, keeping those whose process group is pid_ (spawn made the child
// its group leader) and whose NUL-separated command line contains `name` anywhere. VmRSS is given
// in kB, hence × 1024. A vanished process fails getpgid and is skipped. An unreadable /proc gives
// 0.
std::size_t Process::residentBytes(std::string_view name) const {
    std::size_t largest = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos ||
            getpgid(std::stoi(pid)) != pid_ ||
            readFile(entry.path() / "cmdline").find(name) == std::string::npos) {
            continue;
        }
        std::istringstream status(readFile(entry.path() / "status"));
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmRSS:")) {
                largest = std::max(largest, std::stoul(line.substr(6)) * 1024);
            }
        }
    }
    return largest;
}

}  // namespace e2e
