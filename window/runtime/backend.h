#pragma once

#include <functional>
#include <string>
#include <vector>

#include "window/runtime/form.h"
#include "window/runtime/status.h"

namespace runtime {

using Text = std::u16string;

enum class MessageIcon : std::uint8_t { None, Critical, Question, Warning, Information };

// A modal box with an OK button. The prompt may hold carriage returns as
// line breaks.
struct MessageBoxRequest {
    Text prompt;
    Text title;
    MessageIcon icon = MessageIcon::None;
};

// An error that left a handler: the failing call first, then each procedure
// that it left on its way out, and the line that says so.
struct ErrorReport {
    std::vector<RaisedError> trail;
    Text line;
};

// What one platform provides: the native window and controls of a resolved
// form, and the native operations on them. A backend holds no program or
// form logic and no copy of the controls' state; each operation that can
// fail natively returns a Status.
class Backend {
  public:
    virtual ~Backend() = default;

    // The window and all its controls, at their places, not yet shown.
    virtual Status createWindow() = 0;
    // Decodes a picture box's picture into it, once, for the whole run.
    virtual Status loadPicture(ControlIndex box) = 0;
    virtual Status loadIcon() = 0;

    virtual Status state(ControlIndex button, ButtonState& state) = 0;
    // Changing a state from code raises no Click on our platforms.
    virtual Status setState(ControlIndex button, ButtonState state) = 0;
    // A picture box's labels show and hide with it.
    virtual Status setVisible(ControlIndex control, bool visible) = 0;

    // Raises `handler` after a user's click has changed the control's state.
    virtual void onClick(ControlIndex control, std::function<void()> handler) = 0;

    // Modal; returns once the user has closed the box.
    virtual void messageBox(const MessageBoxRequest& request) = 0;
    virtual void showError(const ErrorReport& report) = 0;

    virtual Status unloadWindow() = 0;
    // Leaves the message loop for good; the window is gone.
    virtual void quit() = 0;
    // Shows the window and runs the message loop until the window is closed
    // or quit() is called.
    virtual void run() = 0;
};

}  // namespace runtime
