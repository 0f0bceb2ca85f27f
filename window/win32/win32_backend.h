#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "window/runtime/backend.h"
#include "window/win32/decoding.h"
#include "window/win32/picture.h"

namespace win32 {

// A resolved form as a Win32 window with plain child controls. Check boxes,
// option buttons and the command button are native BUTTON controls and the
// only store of their state; labels are windowless, drawn by their parent.
class Win32Backend : public runtime::Backend {
  public:
    Win32Backend(const runtime::Form& form, HINSTANCE instance);
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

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

    // Places the window as its form asks, shows it and gives the focus to the
    // first control in tab order.
    void show();
    // Handles one message as the loop does: Tab and Shift+Tab in tab order,
    // the dialog manager's keys, then the window procedures. False once the
    // program has ended or the window is gone.
    bool handle(MSG& message);
    bool running() const { return window_ != nullptr && !quit_; }

    const runtime::Form& form() const { return form_; }
    HWND window() const { return window_; }
    // A windowless label has no window: nullptr.
    HWND control(runtime::ControlIndex index) const { return controls_[index]; }
    std::optional<runtime::ControlIndex> indexOf(HWND control) const;
    HFONT font(runtime::ControlIndex index) const { return fonts_[index]; }

  private:
    // Registers the window classes of the backend, once per process.
    static bool registerClasses(HINSTANCE instance);
    static LRESULT CALLBACK formProcedure(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK boxProcedure(HWND, UINT, WPARAM, LPARAM);

    void onCommand(WPARAM wParam);
    void onDestroy();
    void paintLabels(HDC dc, runtime::ControlIndex parent);
    void paintBox(HWND box);
    bool moveFocusByTab(bool forward);
    runtime::Status createControl(runtime::ControlIndex index);
    HFONT fontFor(const runtime::ResolvedControl& control);

    const runtime::Form& form_;
    HINSTANCE instance_;
    HWND window_ = nullptr;
    std::vector<HWND> controls_;
    std::vector<HFONT> fonts_;
    std::map<std::tuple<std::string_view, int, int, bool>, HFONT> fontCache_;
    std::vector<std::unique_ptr<Picture>> pictures_;
    std::unique_ptr<Decoding> decoding_;  // from the window's creation
    std::vector<std::function<void()>> clickHandlers_;
    HICON largeIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    bool quit_ = false;
};

}  // namespace win32
