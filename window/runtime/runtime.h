#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "window/runtime/backend.h"
#include "window/runtime/description.h"
#include "window/runtime/status.h"

namespace runtime {

inline constexpr std::int16_t kTrue = -1;
inline constexpr std::int16_t kFalse = 0;

// A control got from the window: the control itself, with no status.
struct Control {
    ControlIndex index = 0;
    Object object;
};

// The runtime's global object, through which a window is unloaded.
struct Global {
    static constexpr Object object{"Global", Interface::Global};
};

// Lets a test make a chosen call fail, and watch what the error raiser gets.
// Production code never sets it.
struct FaultSeam {
    // Sees every call before it is made; a failing status makes it fail.
    std::function<Status(const Call&)> beforeCall;
    std::function<void(const RaisedError&)> onRaise;
};

// The operations that a window's procedures ask of the platform. Every
// property access, procedure call and unload returns a Status that the caller
// hands to check(); a failing one unwinds to the end of the procedure, which
// then returns it to its own caller.
class Runtime {
  public:
    Runtime(const WindowDescription& window, Backend& backend);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Object window() const { return {window_.name, Interface::Form}; }
    Control control(ControlIndex index) const;

    Status getValue(const Control& control, std::int16_t& value);
    Status letValue(const Control& control, std::int16_t value);
    Status letVisible(const Control& control, std::int16_t visible);

    // Runs one of the window's procedures; an error raised inside it ends it
    // and becomes its status.
    template <std::invocable Procedure>
    Status invoke(Member procedure, Procedure&& body) {
        if (const Status status = admit({window(), procedure, Access::Call}); status.failed()) {
            return status;
        }
        try {
            return std::forward<Procedure>(body)();
        } catch (const ErrorRaised& error) {
            return error.raised.status;
        }
    }

    Text chr(std::int32_t code) const;
    Text concat(const Text& left, const Text& right) const;
    void messageBox(const Text& prompt, std::int32_t style, const Text& title);

    Global& global();
    Status unload(Global& global);
    // Ends the program: nothing of the handler runs after it.
    [[noreturn]] void end();

    // Hands a failing status to the error raiser, which does not return.
    void check(Status status, const Object& object, Member member);
    void check(Status status, const Control& control, Member member) {
        check(status, control.object, member);
    }

    // Runs an event handler. An error that leaves it is reported in a box and
    // on standard error, and ends the program with a failing exit status.
    void dispatch(const std::function<void()>& handler);

    FaultSeam& seam() { return seam_; }

    // The line reported for an error that left a handler: the failing call
    // first, then each procedure that it left on its way out.
    static Text describe(const std::vector<RaisedError>& trail);

  private:
    struct ErrorRaised {
        RaisedError raised;
    };
    struct ProgramEnded {};

    Status admit(const Call& call);

    const WindowDescription& window_;
    Backend& backend_;
    FaultSeam seam_;
    std::optional<Global> global_;
    std::vector<RaisedError> trail_;  // errors raised since the outermost handler began
    int handlerDepth_ = 0;
    bool ended_ = false;
};

}  // namespace runtime
