/*
 * Runs a window's procedures and turns the statuses of their platform calls into error reports and
 * the program's end. start() calls open(), which dispatches one handler that creates the window,
 * loads each picture box's picture and the icon, then runs `load`; the backend's loop runs only if
 * nothing ended the program. Every handler goes through dispatch(): check() records each failing
 * status in trail_, and once the handler returns a non-empty trail is reported, which calls
 * endWith(). From then on ended_ makes later handlers, checks and message boxes stop at once.
 */
#include "window/runtime/runtime.h"

#include <cstdio>

#include "window/runtime/text.h"

namespace runtime {
namespace {

// Exit status of a run ended by report(); end() uses 0.
constexpr int kRuntimeErrorExitStatus = 1;

// Label and CommandButton fall through to the Form interface in error reports.
Interface interfaceOf(Kind kind) {
    switch (kind) {
        case Kind::PictureBox:
            return Interface::PictureBox;
        case Kind::CheckBox:
            return Interface::CheckBox;
        case Kind::OptionButton:
            return Interface::OptionButton;
        case Kind::Label:
        case Kind::CommandButton:
            break;
    }
    return Interface::Form;  // no procedure calls members of the other kinds
}

// Only the bits under 0x70 count: style 36 gives 36 & 0x70 = 32, Question; style 80 gives 0x50 =
// 80, which no case matches, so None.
MessageIcon iconOf(std::int32_t style) {
    constexpr std::int32_t kIconMask = 0x70;
    switch (style & kIconMask) {
        case 16:
            return MessageIcon::Critical;
        case 32:
            return MessageIcon::Question;
        case 48:
            return MessageIcon::Warning;
        case 64:
            return MessageIcon::Information;
        default:
            return MessageIcon::None;
    }
}

}  // namespace

Runtime::Runtime(const Form& form, Backend& backend) : form_(form), backend_(backend) {}

int Runtime::start(const std::function<void()>& load) {
    // When creation or the Load handler ended the program, the message loop is skipped and the
    // exit status is returned at once.
    if (open(load)) {
        backend_.run();
    }
    return exitStatus_;
}

bool Runtime::open(const std::function<void()>& load) {
    // Creation runs as one handler, so a failure in any step is reported and ends the program;
    // each early return leaves the later steps undone.
    dispatch([&] {
        if (!check(backend_.createWindow(), window(), Member::Load)) {
            return;
        }
        // Pictures are loaded in control order, and only for picture boxes.
        for (ControlIndex i = 0; i < form_.controls.size(); ++i) {
            if (form_.controls[i].kind == Kind::PictureBox &&
                !check(backend_.loadPicture(i), control(i), Member::Picture)) {
                return;
            }
        }
        if (check(backend_.loadIcon(), window(), Member::Icon)) {
            load();
        }
    });
    return !ended_;
}

Control Runtime::control(ControlIndex index) const {
    const ResolvedControl& resolved = form_.controls[index];
    return {index, {resolved.name, interfaceOf(resolved.kind)}};
}

Status Runtime::getValue(const Control& control, std::int16_t& value) {
    ButtonState state = ButtonState::Clear;
    const Status status = backend_.state(control.index, state);
    if (!status.failed()) {
        // `value` is written only on success and otherwise keeps what the caller had.
        value = encodeValue(form_.controls[control.index].kind, state);
    }
    return status;
}

Status Runtime::letValue(const Control& control, std::int16_t value) {
    const auto state = decodeValue(form_.controls[control.index].kind, value);
    // decodeValue gives no state for a value that the control's kind cannot hold; then the backend
    // is not called.
    if (!state) {
        return kInvalidPropertyValue;
    }
    return backend_.setState(control.index, *state);
}

Status Runtime::letVisible(const Control& control, std::int16_t visible) {
    // Any non-zero value shows the control, not only kTrue.
    return backend_.setVisible(control.index, visible != kFalse);
}

Text Runtime::chr(std::int32_t code) const {
    // The cast keeps the low 16 bits of `code`, giving a single UTF-16 unit.
    return Text(1, static_cast<char16_t>(code));
}

Text Runtime::concat(const Text& left, const Text& right) const {
    return left + right;
}

bool Runtime::messageBox(const Text& prompt, std::int32_t style, const Text& title) {
    backend_.messageBox({prompt, title, iconOf(style)});
    // A handler run while the box is open may end the program.
    return !ended_;
}

Global& Runtime::global() {
    // Made on first use; each later call returns the same object.
    if (!global_) {
        global_.emplace();
    }
    return *global_;
}

Status Runtime::unload(Global&) {
    return backend_.unloadWindow();
}

void Runtime::end() {
    endWith(0);
}

void Runtime::endWith(int exitStatus) {
    // Only the first end counts: later calls keep its exit status and do not quit the backend
    // again.
    if (!ended_) {
        ended_ = true;
        exitStatus_ = exitStatus;
        backend_.quit();
    }
}

bool Runtime::check(Status status, const Object& object, Member member) {
    // A handler nested in a platform call may have ended the program: then
    // nothing more of the outer one runs, and what failed with the window
    // gone is no error of the program's.
    if (ended_) {
        return false;
    }
    if (status.failed()) {
        trail_.push_back({status, object, member});
        return false;
    }
    return true;
}

Status Runtime::leaving() const {
    return trail_.empty() || ended_ ? kOk : trail_.back().status;
}

void Runtime::report(std::vector<RaisedError> trail) {
    ErrorReport error{std::move(trail), {}};
    error.line = describe(error.trail);
    const std::string line = toUtf8(error.line) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    backend_.showError(error);
    endWith(kRuntimeErrorExitStatus);
}

void Runtime::dispatch(const std::function<void()>& handler) noexcept {
    // No handler runs once the program has ended.
    if (ended_) {
        return;
    }
    // A handler nested in another's platform call keeps the outer one's trail, so only the
    // outermost clears it.
    if (handlerDepth_ == 0) {
        trail_.clear();
    }
    ++handlerDepth_;
#if __cpp_exceptions
    // Where the runtime is built with exceptions (the Linux program), one
    // that leaves a handler, out of memory say, is reported as a failure of
    // the platform's own instead of crossing the toolkit's frames. The
    // Windows program is built without them.
    try {
        handler();
    } catch (...) {
        report({});
    }
#else
    handler();
#endif
    --handlerDepth_;
    // Errors are reported when the handler that recorded them returns, at whatever depth; the end
    // that follows silences the outer handlers.
    if (!ended_ && !trail_.empty()) {
        report(trail_);
    }
}

Text Runtime::describe(const std::vector<RaisedError>& trail) {
    // The exception path passes an empty trail and gets this generic line.
    if (trail.empty()) {
        return fromUtf8("Erreur d'exécution.");
    }
    const RaisedError& first = trail.front();
    Text code = u"0x";
    const auto bits = static_cast<std::uint32_t>(first.status.code);
    // Eight uppercase hex digits, high nibble first: code -1 gives 0xFFFFFFFF, code 5 gives
    // 0x00000005.
    for (int shift = 28; shift >= 0; shift -= 4) {
        code += u"0123456789ABCDEF"[(bits >> shift) & 0xF];
    }
    Text line = fromUtf8("Erreur d'exécution : l'appel de ") + fromUtf8(first.object.name) + u"." +
                fromUtf8(memberName(first.member)) + fromUtf8(" a échoué (statut ") + code + u")";
    // Each later entry names a procedure that passed the error upward through leaving().
    for (std::size_t i = 1; i < trail.size(); ++i) {
        line += u", dans " + fromUtf8(trail[i].object.name) + u"." +
                fromUtf8(memberName(trail[i].member));
    }
    return line + u".";
}

}  // namespace runtime
