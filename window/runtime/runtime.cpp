#include "window/runtime/runtime.h"

#include <cstdio>
#include <iostream>

#include "window/runtime/text.h"

namespace runtime {
namespace {

constexpr int kRuntimeErrorExitStatus = 1;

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

}  // namespace

Runtime::Runtime(const WindowDescription& window, Backend& backend)
    : window_(window), backend_(backend) {}

Control Runtime::control(ControlIndex index) const {
    const ControlDescription& description = window_.controls[index];
    return {index, {description.name, interfaceOf(description.kind)}};
}

Status Runtime::admit(const Call& call) {
    return seam_.beforeCall ? seam_.beforeCall(call) : kOk;
}

Status Runtime::getValue(const Control& control, std::int16_t& value) {
    const Status status = admit({control.object, Member::Value, Access::Get});
    if (!status.failed()) {
        value = backend_.value(control.index);
    }
    return status;
}

Status Runtime::letValue(const Control& control, std::int16_t value) {
    const Status status = admit({control.object, Member::Value, Access::Let});
    if (!status.failed()) {
        backend_.setValue(control.index, value);
    }
    return status;
}

Status Runtime::letVisible(const Control& control, std::int16_t visible) {
    const Status status = admit({control.object, Member::Visible, Access::Let});
    if (!status.failed()) {
        backend_.setVisible(control.index, visible != kFalse);
    }
    return status;
}

Text Runtime::chr(std::int32_t code) const {
    return Text(1, static_cast<char16_t>(code));
}

Text Runtime::concat(const Text& left, const Text& right) const {
    return left + right;
}

void Runtime::messageBox(const Text& prompt, std::int32_t style, const Text& title) {
    backend_.messageBox(prompt, style, title);
}

Global& Runtime::global() {
    if (!global_) {
        global_.emplace();
    }
    return *global_;
}

Status Runtime::unload(Global& global) {
    const Status status = admit({global.object, Member::Unload, Access::Call});
    if (!status.failed()) {
        backend_.unloadWindow();
    }
    return status;
}

void Runtime::end() {
    ended_ = true;
    backend_.endProgram(0);
    throw ProgramEnded{};
}

void Runtime::check(Status status, const Object& object, Member member) {
    if (!status.failed()) {
        return;
    }
    const RaisedError raised{status, object, member};
    trail_.push_back(raised);
    if (seam_.onRaise) {
        seam_.onRaise(raised);
    }
    throw ErrorRaised{raised};
}

void Runtime::dispatch(const std::function<void()>& handler) {
    if (ended_) {
        return;
    }
    if (handlerDepth_ == 0) {
        trail_.clear();
    }
    ++handlerDepth_;
    try {
        handler();
        --handlerDepth_;
    } catch (const ErrorRaised&) {
        --handlerDepth_;
        ended_ = true;
        const Text line = describe(trail_);
        std::cerr << toUtf8(line) << std::endl;
        backend_.showErrorBox(line);
        backend_.endProgram(kRuntimeErrorExitStatus);
        if (handlerDepth_ > 0) {
            throw ProgramEnded{};  // unwind the handlers this one ran inside
        }
    } catch (const ProgramEnded&) {
        --handlerDepth_;
        if (handlerDepth_ > 0) {
            throw;
        }
    }
}

Text Runtime::describe(const std::vector<RaisedError>& trail) {
    if (trail.empty()) {
        return fromUtf8("Erreur d'exécution.");
    }
    const RaisedError& first = trail.front();
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(first.status.code));
    Text line = fromUtf8("Erreur d'exécution : l'appel de ") + fromUtf8(first.object.name) + u"." +
                fromUtf8(memberName(first.member)) + fromUtf8(" a échoué (statut ") +
                fromUtf8(code) + u")";
    for (std::size_t i = 1; i < trail.size(); ++i) {
        line += u", dans " + fromUtf8(trail[i].object.name) + u"." +
                fromUtf8(memberName(trail[i].member));
    }
    return line + u".";
}

}  // namespace runtime
