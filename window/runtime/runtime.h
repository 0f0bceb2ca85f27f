#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "window/runtime/backend.h"
#include "window/runtime/form.h"
#include "window/runtime/status.h"

namespace runtime {

inline constexpr std::int16_t kTrue = -1;
inline constexpr std::int16_t kFalse = 0;

// Reported when a program writes a Value that the control cannot hold.
inline constexpr Status kInvalidPropertyValue{static_cast<std::int32_t>(0x800A017C)};

// A control got from the window: the control itself, with no status.
struct Control {
    ControlIndex index = 0;
    Object object;
};

// The runtime's global object, through which a window is unloaded.
struct Global {
    static constexpr Object object{"Global", Interface::Global};
};

// The operations that a window's procedures ask of the platform. Every
// property access, procedure call and unload returns a Status that the caller
// hands to check(). A failing one is recorded as raised and check() answers
// false: the procedure stops there and returns leaving() to its own caller,
// which checks it in turn, up to the event handler. The runtime keeps the only
// record of whether the program has ended and with which exit status.
class Runtime {
  public:
    Runtime(const Form& form, Backend& backend);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Creates the window from the form, runs `load` as its Load handler, then
    // the message loop. Returns the exit status.
    int start(const std::function<void()>& load);
    // The steps of start() before the message loop; false if the program
    // has already ended.
    bool open(const std::function<void()>& load);

    Object window() const { return {form_.name, Interface::Form}; }
    Control control(ControlIndex index) const;

    Status getValue(const Control& control, std::int16_t& value);
    Status letValue(const Control& control, std::int16_t value);
    Status letVisible(const Control& control, std::int16_t visible);

    Text chr(std::int32_t code) const;
    Text concat(const Text& left, const Text& right) const;
    // The style's icon bits choose the box's icon; its result is not kept.
    // False when the program ended while the box was open: the caller stops.
    [[nodiscard]] bool messageBox(const Text& prompt, std::int32_t style, const Text& title);

    Global& global();
    Status unload(Global& global);
    // Ends the program; the handler's last statement.
    void end();

    // Whether the procedure may go on: false when `status` failed, which is
    // then raised, or when the program has ended meanwhile.
    [[nodiscard]] bool check(Status status, const Object& object, Member member);
    [[nodiscard]] bool check(Status status, const Control& control, Member member) {
        return check(status, control.object, member);
    }
    // What a procedure that check() stopped returns: the error raised, or
    // success when the program ended.
    Status leaving() const;

    // Runs an event handler. An error that leaves it is reported in a box and
    // on standard error, and ends the program with a failing exit status.
    void dispatch(const std::function<void()>& handler) noexcept;

    bool ended() const { return ended_; }
    int exitStatus() const { return exitStatus_; }

    // The line reported for an error that left a handler: the failing call
    // first, then each procedure that it left on its way out.
    static Text describe(const std::vector<RaisedError>& trail);

  private:
    void endWith(int exitStatus);
    void report(std::vector<RaisedError> trail);

    const Form& form_;
    Backend& backend_;
    std::optional<Global> global_;
    std::vector<RaisedError> trail_;  // errors raised since the outermost handler began
    int handlerDepth_ = 0;
    bool ended_ = false;
    int exitStatus_ = 0;
};

}  // namespace runtime
