/*
 * Builds the real program in process for the window tests and drives it by control name. The
 * constructor creates the platform, wraps its backend in a RecordingBackend, then builds the
 * runtime and frmPrinc on that recorder, and sets every modal box to be recorded into `boxes` and
 * closed by its OK button. A test calls start(), acts through clicks and key presses, and reads
 * back native button states and shown photo boxes to check them against the preview selection
 * rule. Names become control indices through window::kForm, and clicks land on fixed client
 * points.
 */
#include "program.h"

#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <unistd.h>

#include <fstream>
#endif

#include <gtest/gtest.h>

#include "preview/selection.h"

namespace runtime {

// Found by gtest for RaisedError values in failure messages: the status code in hex, then
// object.member and the interface in brackets; std::dec puts the stream back to decimal for
// whatever it prints next.
void PrintTo(const RaisedError& error, std::ostream* out) {
    *out << std::hex << static_cast<std::uint32_t>(error.status.code) << std::dec << " at "
         << error.object.name << '.' << memberName(error.member) << " ("
         << interfaceName(error.object.iface) << ')';
}

}  // namespace runtime

namespace testing_support {

// Searches window::kForm whatever form the Program was built on; an unknown name throws
// invalid_argument carrying that name, so a misspelt name stops the test instead of using a wrong
// index.
runtime::ControlIndex Program::indexOf(std::string_view name) {
    for (runtime::ControlIndex i = 0; i < window::kForm.controls.size(); ++i) {
        if (window::kForm.controls[i].name == name) {
            return i;
        }
    }
    throw std::invalid_argument(std::string(name));
}

Point clickPoint(std::string_view name) {
    struct Place {
        std::string_view name;
        Point point;
    };
    // One point per clickable styling control and the Quit button; any name not listed throws, as
    // in indexOf.
    static constexpr Place kPoints[] = {
        {"chkTeinteVT", {120, 624}}, {"chkTeintePB", {220, 624}}, {"chkRabaiss", {320, 624}},
        {"chkCapot", {110, 650}},    {"OptionSobre", {20, 623}},  {"OptionXtrem", {20, 651}},
        {"cmdQuitter", {728, 640}},
    };
    for (const Place& place : kPoints) {
        if (place.name == name) {
            return place.point;
        }
    }
    throw std::invalid_argument(std::string(name));
}

// Members are built in declaration order, so platform_ exists before recorder_ asks it for its
// backend, and the recorder exists before the runtime and the form are built on it.
Program::Program(const runtime::Form& form)
    : platform_(makePlatform(form)),
      recorder_(form, platform_->backend()),
      runtime_(form, recorder_),
      form_(runtime_) {
    form_.wireEvents(recorder_);
    // The default; a test may call closeBoxesBy again before start() to close boxes another way.
    closeBoxesBy(BoxClosing::OkButton);
}

Program::~Program() = default;

void Program::closeBoxesBy(BoxClosing how) {
    // Each box is appended to `boxes` in the order the platform sees it.
    platform_->watchBoxes([this](const SeenBox& box) { boxes.push_back(box); }, how);
}

void Program::start() {
    // The Load handler runs inside open(); the window is shown only when open() returns true.
    if (runtime_.open([this] { form_.ChargementFenetre(); })) {
        platform_->show();
    }
}

int Program::run() {
    // A program that already ended, during start() or a click, returns its status without entering
    // the loop.
    if (!runtime_.ended()) {
        platform_->runLoop();
    }
    return runtime_.exitStatus();
}

std::int16_t Program::value(std::string_view name) {
    const runtime::ControlIndex index = indexOf(name);
    runtime::ButtonState state = runtime::ButtonState::Clear;
    // A failed query is reported with the control's name, and the value is then encoded from
    // Clear.
    EXPECT_FALSE(platform_->backend().state(index, state).failed()) << name;
    return runtime::encodeValue(window::kForm.controls[index].kind, state);
}

std::vector<preview::Photo> Program::shownPhotos() {
    std::vector<preview::Photo> shown;
    // Photos come out in the order of preview::kPhotos.
    for (const preview::Photo photo : preview::kPhotos) {
        if (platform_->isShown(window::photoBox(photo))) {
            shown.push_back(photo);
        }
    }
    return shown;
}

std::optional<preview::Photo> Program::ruleForNativeState() {
    // Outside the sober family only chkCapot decides the photo; inside it the three sober boxes
    // do.
    if (!preview::isSoberFamily(value("OptionSobre"))) {
        return preview::extremePhoto(value("chkCapot"));
    }
    return preview::soberPhoto(value("chkTeinteVT"), value("chkTeintePB"), value("chkRabaiss"));
}

std::optional<std::string_view> Program::controlAt(Point client) {
    const auto index = platform_->controlAt(client);
    return index ? std::optional(window::kForm.controls[*index].name) : std::nullopt;
}

std::optional<std::string_view> Program::focused() {
    const auto index = platform_->focused();
    return index ? std::optional(window::kForm.controls[*index].name) : std::nullopt;
}

void Program::click(std::string_view name) {
    clickAt(clickPoint(name));
}

void Program::press(std::string_view name, Key key) {
    platform_->focus(indexOf(name));
    platform_->press(key);
}

void Program::randomAction(std::mt19937& random) {
    static constexpr std::string_view kControls[] = {"chkTeinteVT", "chkTeintePB", "chkRabaiss",
                                                     "chkCapot",    "OptionSobre", "OptionXtrem"};
    // Ten outcomes: 0 to 5 click one of the six controls, 6 to 9 press Space on one of the first
    // four, so action 7 presses Space on chkTeintePB and Space never goes to the two option
    // buttons.
    const int action = std::uniform_int_distribution<int>(0, 9)(random);
    if (action < 6) {
        click(kControls[action]);
    } else {
        press(kControls[action - 6], Key::Space);
    }
}

void Program::expectTheRulesPhotographAlone() {
    const auto expected = ruleForNativeState();
    // ASSERT_ in a void function returns at the first failure, so later checks never run on a
    // missing photo.
    ASSERT_TRUE(expected.has_value());
    ASSERT_EQ(shownPhotos(), std::vector<preview::Photo>{*expected});
    ASSERT_NE(value("OptionSobre"), value("OptionXtrem"));
}

std::size_t residentBytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
#else
    // The second field of statm is resident pages; with 4096-byte pages, 5000 resident pages give
    // 20480000 bytes.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

std::vector<runtime::RaisedError> Program::raised() const {
    // Only the first report's trail is returned; no report gives an empty vector.
    return recorder_.errors.empty() ? std::vector<runtime::RaisedError>{}
                                    : recorder_.errors.front().trail;
}

}  // namespace testing_support
