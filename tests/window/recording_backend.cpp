/*
 * RecordingBackend sits between the runtime and a real backend. Each operation that can fail first
 * goes through admit, which appends a Call naming the object, member and access. If the failWhen
 * predicate matches, admit returns the chosen status and the real backend is never reached.
 * Requests for message and error boxes are kept in their own lists and then forwarded, while quit
 * and run pass straight through. onClick keeps a copy of every handler so that setState can raise
 * Click itself when clickOnChange is set.
 */
#include "recording_backend.h"

namespace testing_support {

using runtime::Interface;
using runtime::Member;
using runtime::Status;

void PrintTo(const Call& call, std::ostream* out) {
    // Indexed in Access order (Get, Let, Call), so a Visible write prints as "let Name.Visible
    // (PictureBox)".
    constexpr const char* kAccess[] = {"get", "let", "call"};
    *out << kAccess[static_cast<int>(call.access)] << ' ' << call.object.name << '.'
         << memberName(call.member) << " (" << interfaceName(call.object.iface) << ')';
}

RecordingBackend::RecordingBackend(const runtime::Form& form, runtime::Backend& real)
    : form_(form), real_(real), clickHandlers_(form.controls.size()) {}

void RecordingBackend::failWhen(std::function<bool(const Call&)> matches, Status status) {
    failing_ = std::move(matches);
    failure_ = status;
}

Status RecordingBackend::admit(const Call& call) {
    calls.push_back(call);
    // With no predicate set, every call succeeds. The call is recorded even when it is then made
    // to fail.
    return failing_ && failing_(call) ? failure_ : runtime::kOk;
}

Call RecordingBackend::on(runtime::ControlIndex control, Member member, Access access) const {
    const runtime::ResolvedControl& resolved = form_.controls[control];
    // Every kind other than these three is named as Form.
    const Interface iface = resolved.kind == runtime::Kind::PictureBox     ? Interface::PictureBox
                            : resolved.kind == runtime::Kind::CheckBox     ? Interface::CheckBox
                            : resolved.kind == runtime::Kind::OptionButton ? Interface::OptionButton
                                                                           : Interface::Form;
    return {{resolved.name, iface}, member, access};
}

Status RecordingBackend::createWindow() {
    const Status status = admit({{form_.name, Interface::Form}, Member::Load, Access::Call});
    return status.failed() ? status : real_.createWindow();
}

Status RecordingBackend::loadPicture(runtime::ControlIndex box) {
    const Status status = admit(on(box, Member::Picture, Access::Let));
    return status.failed() ? status : real_.loadPicture(box);
}

Status RecordingBackend::loadIcon() {
    const Status status = admit({{form_.name, Interface::Form}, Member::Icon, Access::Let});
    return status.failed() ? status : real_.loadIcon();
}

Status RecordingBackend::state(runtime::ControlIndex button, runtime::ButtonState& state) {
    const Status status = admit(on(button, Member::Value, Access::Get));
    return status.failed() ? status : real_.state(button, state);
}

Status RecordingBackend::setState(runtime::ControlIndex button, runtime::ButtonState state) {
    const Status status = admit(on(button, Member::Value, Access::Let));
    if (status.failed()) {
        return status;
    }
    runtime::ButtonState before = state;
    // The state is read before it is set, so Click is raised only on a real change: setting
    // Checked on a box already Checked raises nothing. If the read fails, changes stays false.
    const bool changes = !real_.state(button, before).failed() && before != state;
    const Status set = real_.setState(button, state);
    // The handler runs after the real set, so it sees the new state; it runs whatever set
    // returned.
    if (clickOnChange && changes && clickHandlers_[button]) {
        clickHandlers_[button]();
    }
    return set;
}

Status RecordingBackend::setVisible(runtime::ControlIndex control, bool visible) {
    const Status status = admit(on(control, Member::Visible, Access::Let));
    return status.failed() ? status : real_.setVisible(control, visible);
}

void RecordingBackend::onClick(runtime::ControlIndex control, std::function<void()> handler) {
    // Copied before the move so that both this wrapper and the real backend hold the handler.
    clickHandlers_[control] = handler;
    real_.onClick(control, std::move(handler));
}

void RecordingBackend::messageBox(const runtime::MessageBoxRequest& request) {
    messageBoxes.push_back(request);
    real_.messageBox(request);
}

void RecordingBackend::showError(const runtime::ErrorReport& report) {
    errors.push_back(report);
    real_.showError(report);
}

Status RecordingBackend::unloadWindow() {
    // Unload is recorded against Global, not against the form.
    const Status status = admit({{"Global", Interface::Global}, Member::Unload, Access::Call});
    return status.failed() ? status : real_.unloadWindow();
}

void RecordingBackend::quit() {
    real_.quit();
}

void RecordingBackend::run() {
    real_.run();
}

}  // namespace testing_support
