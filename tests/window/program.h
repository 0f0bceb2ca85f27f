#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string_view>
#include <vector>

#include "platform.h"
#include "preview/photo.h"
#include "recording_backend.h"
#include "window/frmPrinc.h"
#include "window/frmPrinc_form.h"
#include "window/runtime/runtime.h"

// Readable test output; found by argument-dependent lookup.
namespace runtime {
void PrintTo(const RaisedError& error, std::ostream* out);
}  // namespace runtime

namespace testing_support {

// The real program in process: the platform's real backend wrapped in a
// recording one, the runtime and frmPrinc, wired as main() wires them. Every
// modal box is recorded and closed.
class Program {
  public:
    explicit Program(const runtime::Form& form = window::kForm);
    ~Program();

    // Creates the window, runs the Load handler and shows the window, as the
    // start routine does, short of running the message loop.
    void start();
    // The message loop until the program ends; returns the exit status.
    int run();

    void failWhen(std::function<bool(const Call&)> matches,
                  runtime::Status status = runtime::kUnspecifiedFailure) {
        recorder_.failWhen(std::move(matches), status);
    }
    void closeBoxesBy(BoxClosing how);

    std::int16_t value(std::string_view name);
    bool isShown(std::string_view name) { return platform_->isShown(indexOf(name)); }
    // The photographs whose boxes are visible, in identifier order.
    std::vector<preview::Photo> shownPhotos();
    // What the selection rule gives for the states the native controls hold.
    std::optional<preview::Photo> ruleForNativeState();
    std::optional<std::string_view> controlAt(Point client);
    std::optional<std::string_view> focused();

    // A left click at a pixel of the client area, as the user's hand gives it.
    void clickAt(Point client) { platform_->clickAt(client); }
    // A click on a control at a point that only it covers.
    void click(std::string_view name);
    void press(Key key) { platform_->press(key); }
    void press(std::string_view name, Key key);
    // One thing a person may do with the styling controls, chosen at random:
    // a click on one of the six, or Space on a focused box.
    void randomAction(std::mt19937& random);
    // Exactly the photograph that the rule gives for the native states shows,
    // and exactly one family is selected.
    void expectTheRulesPhotographAlone();

    Platform& platform() { return *platform_; }
    RecordingBackend& recorder() { return recorder_; }
    runtime::Runtime& runtime() { return runtime_; }
    window::frmPrinc& form() { return form_; }
    bool ended() const { return runtime_.ended(); }
    int exitStatus() const { return runtime_.exitStatus(); }

    std::vector<Call>& calls() { return recorder_.calls; }
    // The errors raised, in the order they were raised, of the one report.
    std::vector<runtime::RaisedError> raised() const;
    std::vector<SeenBox> boxes;

    static runtime::ControlIndex indexOf(std::string_view name);

  private:
    std::unique_ptr<Platform> platform_;
    RecordingBackend recorder_;
    runtime::Runtime runtime_;
    window::frmPrinc form_;
};

// The test process's resident memory.
std::size_t residentBytes();

// Points of the client area that only the named control covers.
Point clickPoint(std::string_view name);

}  // namespace testing_support
