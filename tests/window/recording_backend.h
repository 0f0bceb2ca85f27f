#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "window/runtime/backend.h"

namespace testing_support {

enum class Access : std::uint8_t { Get, Let, Call };

// One operation that the runtime asked of the backend, named as the program
// names it.
struct Call {
    runtime::Object object;
    runtime::Member member = runtime::Member::Value;
    Access access = Access::Get;

    friend bool operator==(const Call&, const Call&) = default;
};

void PrintTo(const Call& call, std::ostream* out);

// Wraps a real backend: records every operation, makes chosen ones fail
// before they reach it, and keeps what the runtime hands to the boxes.
class RecordingBackend final : public runtime::Backend {
  public:
    RecordingBackend(const runtime::Form& form, runtime::Backend& real);

    // Every operation that matches fails with `status` instead of running.
    void failWhen(std::function<bool(const Call&)> matches, runtime::Status status);
    // Makes a change of state from code raise the box's Click, as some
    // platforms do.
    bool clickOnChange = false;

    std::vector<Call> calls;
    std::vector<runtime::MessageBoxRequest> messageBoxes;
    std::vector<runtime::ErrorReport> errors;

    runtime::Status createWindow() override;
    runtime::Status loadPicture(runtime::ControlIndex box) override;
    runtime::Status loadIcon() override;
    runtime::Status state(runtime::ControlIndex button, runtime::ButtonState& state) override;
    runtime::Status setState(runtime::ControlIndex button, runtime::ButtonState state) override;
    runtime::Status setVisible(runtime::ControlIndex control, bool visible) override;
    void onClick(runtime::ControlIndex control, std::function<void()> handler) override;
    void messageBox(const runtime::MessageBoxRequest& request) override;
    void showError(const runtime::ErrorReport& report) override;
    runtime::Status unloadWindow() override;
    void quit() override;
    void run() override;

  private:
    runtime::Status admit(const Call& call);
    Call on(runtime::ControlIndex control, runtime::Member member, Access access) const;

    const runtime::Form& form_;
    runtime::Backend& real_;
    std::function<bool(const Call&)> failing_;
    runtime::Status failure_;
    std::vector<std::function<void()>> clickHandlers_;
};

}  // namespace testing_support
