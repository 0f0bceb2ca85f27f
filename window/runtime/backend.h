#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "window/runtime/description.h"

namespace runtime {

using Text = std::u16string;

// What one platform provides: the native window and controls created from a
// WindowDescription, and the native operations on them. A backend holds no
// program logic and no copy of the controls' state.
class Backend {
  public:
    virtual ~Backend() = default;

    // A check box reads 0, 1 or 2 (greyed); an option button -1 or 0.
    virtual std::int16_t value(ControlIndex control) const = 0;
    // Changing a value from code raises no Click on any of our platforms.
    virtual void setValue(ControlIndex control, std::int16_t value) = 0;
    // A picture box's labels show and hide with it.
    virtual void setVisible(ControlIndex control, bool visible) = 0;

    // Raises `handler` after a user's click has changed the control's state.
    virtual void onClick(ControlIndex control, std::function<void()> handler) = 0;

    // Modal; returns once the user has closed the box. The text may hold
    // carriage returns as line breaks.
    virtual void messageBox(const Text& prompt, std::int32_t style, const Text& title) = 0;
    virtual void showErrorBox(const Text& text) = 0;

    virtual void unloadWindow() = 0;
    virtual void endProgram(int exitStatus) = 0;

    // Shows the window and runs the message loop until the program ends;
    // returns the exit status at once when it has already ended.
    virtual int run() = 0;
};

}  // namespace runtime
