/*
 * Builds a window and its controls from a resolved form and runs its message loop. createWindow
 * registers the classes, starts decoding the photographs, creates the main window and then each
 * control in index order. controls_, fonts_, pictures_ and clickHandlers_ are all indexed by
 * control index, and labels hold a null window. Both window procedures find the backend through
 * the window's user data, which is stored at WM_NCCREATE. run shows the window and feeds each
 * message to handle until quit or destruction makes running() false. onDestroy clears every
 * handle, so later calls fail instead of using stale windows.
 */
#include "window/win32/win32_backend.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>

#include "window/runtime/text.h"
#include "window/win32/picture.h"

namespace win32 {
namespace {

using runtime::ButtonState;
using runtime::ControlIndex;
using runtime::Kind;
using runtime::ResolvedControl;
using runtime::Status;

constexpr wchar_t kFormClass[] = L"Vernisso791.Form";
constexpr wchar_t kBoxClass[] = L"Vernisso791.PictureBox";
// Ids 1 and 2 are IDOK and IDCANCEL to the dialog manager: Enter and Escape
// would press the controls that bore them.
constexpr int kFirstControlId = 100;

// A failing call that left no error code would give HRESULT_FROM_WIN32(0), which is S_OK, so
// E_FAIL stands in to keep the status failed.
Status lastError() {
    const DWORD error = GetLastError();
    return {static_cast<std::int32_t>(error == 0 ? E_FAIL : HRESULT_FROM_WIN32(error))};
}

// Both overloads copy UTF-16 code units one by one into a wstring, whose wchar_t is 16 bits on
// Windows.
std::wstring wide(std::string_view utf8) {
    const std::u16string text = runtime::fromUtf8(utf8);
    return {text.begin(), text.end()};
}

std::wstring wide(const runtime::Text& text) {
    return {text.begin(), text.end()};
}

COLORREF toColorRef(runtime::Colour colour) {
    return RGB(runtime::red(colour), runtime::green(colour), runtime::blue(colour));
}

// Check boxes and push buttons always carry WS_GROUP, so an option group ends at whichever of them
// follows it. A check box becomes three-state here only if it starts greyed.
DWORD buttonStyle(const ResolvedControl& control, bool groupLeader) {
    const DWORD common = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP;
    switch (control.kind) {
        case Kind::CheckBox:
            return common | WS_GROUP |
                   (control.initialState == ButtonState::Greyed ? BS_AUTO3STATE : BS_AUTOCHECKBOX);
        case Kind::OptionButton:
            // The group runs from its leader to the next control with WS_GROUP.
            return common | BS_AUTORADIOBUTTON | (groupLeader ? WS_GROUP : 0);
        default:
            return common | WS_GROUP | BS_PUSHBUTTON;
    }
}

UINT iconStyle(runtime::MessageIcon icon) {
    switch (icon) {
        case runtime::MessageIcon::Critical:
            return MB_ICONERROR;
        case runtime::MessageIcon::Question:
            return MB_ICONQUESTION;
        case runtime::MessageIcon::Warning:
            return MB_ICONWARNING;
        case runtime::MessageIcon::Information:
            return MB_ICONINFORMATION;
        case runtime::MessageIcon::None:
            break;
    }
    return 0;
}

// The backend that created a window, kept with it from its first message.
Win32Backend* backendOf(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    return reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace

bool Win32Backend::registerClasses(HINSTANCE instance) {
    // The static is initialised once, on the first call, and later calls return that first result,
    // including a failure.
    static const bool registered = [instance] {
        WNDCLASSEXW form{};
        form.cbSize = sizeof form;
        form.lpfnWndProc = formProcedure;
        form.hInstance = instance;
        form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        // A system colour index plus one is the standard way to name a class background brush.
        form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        form.lpszClassName = kFormClass;
        WNDCLASSEXW box = form;
        box.lpfnWndProc = boxProcedure;
        box.lpszClassName = kBoxClass;
        box.hbrBackground = nullptr;  // the photograph covers the whole box
        return RegisterClassExW(&form) != 0 && RegisterClassExW(&box) != 0;
    }();
    return registered;
}

// Every per-control vector is sized to the form's control count, so a control index addresses them
// directly.
Win32Backend::Win32Backend(const runtime::Form& form, HINSTANCE instance)
    : form_(form),
      instance_(instance),
      controls_(form.controls.size(), nullptr),
      fonts_(form.controls.size(), nullptr),
      pictures_(form.controls.size()),
      clickHandlers_(form.controls.size()) {}

Win32Backend::~Win32Backend() {
    if (window_ != nullptr) {
        // Clearing the user data first keeps WM_DESTROY from reaching onDestroy on a backend that
        // is being destroyed. The fonts and icons are freed only after the window that uses them
        // is gone.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    for (const auto& [key, font] : fontCache_) {
        DeleteObject(font);
    }
    for (HICON icon : {largeIcon_, smallIcon_}) {
        if (icon != nullptr) {
            DestroyIcon(icon);
        }
    }
}

std::optional<ControlIndex> Win32Backend::indexOf(HWND control) const {
    const auto it = std::find(controls_.begin(), controls_.end(), control);
    // Labels hold null handles, so a null control would otherwise match the first label's index.
    if (control == nullptr || it == controls_.end()) {
        return std::nullopt;
    }
    return static_cast<ControlIndex>(it - controls_.begin());
}

// Controls with the same face, pixel height, weight and italic share one HFONT. The key's face is
// a view into the form, which must outlive the backend. operator[] inserts a null entry on first
// use, and a failed creation stays null, so the next call tries again.
HFONT Win32Backend::fontFor(const ResolvedControl& control) {
    const auto key =
        std::tuple{control.font.face, control.fontPixels, control.font.weight, control.font.italic};
    HFONT& font = fontCache_[key];
    if (font == nullptr) {
        LOGFONTW logical{};
        logical.lfHeight = -control.fontPixels;  // character height, as point sizes give it
        logical.lfWeight = control.font.weight;
        logical.lfItalic = control.font.italic ? TRUE : FALSE;
        logical.lfCharSet = ANSI_CHARSET;
        const std::wstring face = wide(control.font.face);
        // lfFaceName was zeroed above, so copying at most LF_FACESIZE - 1 characters leaves its
        // terminator in place.
        face.copy(logical.lfFaceName, LF_FACESIZE - 1);
        font = CreateFontIndirectW(&logical);
    }
    return font;
}

Status Win32Backend::createWindow() {
    if (!registerClasses(instance_)) {
        return lastError();
    }
    // The photographs decode while the window and its controls are made.
    decoding_ = std::make_unique<Decoding>(form_);
    // Decoding starts before any window is created.
    const runtime::ResolvedWindow& description = form_.window;
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    style |= description.resizable ? WS_THICKFRAME : 0;
    style |= description.maxButton ? WS_MAXIMIZEBOX : 0;
    style |= description.minButton ? WS_MINIMIZEBOX : 0;
    RECT frame{0, 0, description.clientWidth, description.clientHeight};
    // Turns the client size into the outer size for this style, so the client area comes out
    // exactly clientWidth by clientHeight.
    if (!AdjustWindowRectEx(&frame, style, FALSE, 0)) {
        return lastError();
    }
    window_ = CreateWindowExW(0, kFormClass, wide(description.caption).c_str(), style,
                              CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, instance_, this);
    if (window_ == nullptr) {
        return lastError();
    }
    // Controls are created in index order, so a control's parent must have a lower index to have
    // its window in controls_ already. On failure the windows already made stay in place.
    for (ControlIndex i = 0; i < form_.controls.size(); ++i) {
        if (const Status status = createControl(i); status.failed()) {
            return status;
        }
    }
    return runtime::kOk;
}

Status Win32Backend::createControl(ControlIndex index) {
    const ResolvedControl& control = form_.controls[index];
    // A label gets its font too, because paintLabels selects it when drawing.
    fonts_[index] = fontFor(control);
    if (control.kind == Kind::Label) {
        return runtime::kOk;  // drawn by its parent
    }
    HWND parent = control.parent == runtime::kOnWindow ? window_ : controls_[control.parent];
    const runtime::PixelRect& rect = control.rect;
    // The id is kFirstControlId plus the index, so onCommand recovers the index by subtraction.
    const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index));
    HWND created = nullptr;
    if (control.kind == Kind::PictureBox) {
        // Only the picture box passes this as the creation parameter, because only boxProcedure
        // reads it. The system BUTTON class never sees the backend.
        created =
            CreateWindowExW(0, kBoxClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect.x,
                            rect.y, rect.width, rect.height, parent, id, instance_, this);
    } else {
        created = CreateWindowExW(0, L"BUTTON", wide(control.caption).c_str(),
                                  buttonStyle(control, control.group == index), rect.x, rect.y,
                                  rect.width, rect.height, parent, id, instance_, nullptr);
        if (created != nullptr) {
            // FALSE skips a redraw, since the button is not yet shown.
            SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[index]), FALSE);
            if (control.initialState != ButtonState::Clear) {
                SendMessageW(
                    created, BM_SETCHECK,
                    control.initialState == ButtonState::Set ? BST_CHECKED : BST_INDETERMINATE, 0);
            }
        }
    }
    if (created == nullptr) {
        return lastError();
    }
    // Listed uppermost first: sending each to the bottom leaves the first on top.
    SetWindowPos(created, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    controls_[index] = created;
    return runtime::kOk;
}

// Needs createWindow to have run, because the decoding starts there. The picture moves into
// pictures_, and invalidating without erase lets paintBox draw it.
Status Win32Backend::loadPicture(ControlIndex box) {
    if (!decoding_) {
        return {static_cast<std::int32_t>(E_UNEXPECTED)};
    }
    std::unique_ptr<Picture> picture;
    const HRESULT hr = decoding_->take(box, picture);
    if (FAILED(hr)) {
        return {static_cast<std::int32_t>(hr)};
    }
    pictures_[box] = std::move(picture);
    InvalidateRect(controls_[box], nullptr, FALSE);
    return runtime::kOk;
}

Status Win32Backend::loadIcon() {
    // The large icon is made first. If the small one fails, the large one stays stored and the
    // destructor frees it.
    HRESULT hr = iconFromFile(form_.window.icon, GetSystemMetrics(SM_CXICON), largeIcon_);
    if (SUCCEEDED(hr)) {
        hr = iconFromFile(form_.window.icon, GetSystemMetrics(SM_CXSMICON), smallIcon_);
    }
    if (FAILED(hr)) {
        return {static_cast<std::int32_t>(hr)};
    }
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon_));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    return runtime::kOk;
}

Status Win32Backend::state(ControlIndex button, ButtonState& state) {
    if (controls_[button] == nullptr || !IsWindow(controls_[button])) {
        return {static_cast<std::int32_t>(HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE))};
    }
    // Any value other than checked or indeterminate reads as Clear.
    switch (SendMessageW(controls_[button], BM_GETCHECK, 0, 0)) {
        case BST_CHECKED:
            state = ButtonState::Set;
            break;
        case BST_INDETERMINATE:
            state = ButtonState::Greyed;
            break;
        default:
            state = ButtonState::Clear;
            break;
    }
    return runtime::kOk;
}

Status Win32Backend::setState(ControlIndex button, ButtonState state) {
    HWND control = controls_[button];
    if (control == nullptr || !IsWindow(control)) {
        return {static_cast<std::int32_t>(HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE))};
    }
    if (state == ButtonState::Greyed && form_.controls[button].kind == Kind::CheckBox) {
        // Only a three-state box can show the greyed state.
        SendMessageW(control, BM_SETSTYLE, BS_AUTO3STATE, TRUE);
    }
    // BM_SETCHECK changes the state without a click: no BN_CLICKED follows.
    SendMessageW(control, BM_SETCHECK,
                 state == ButtonState::Set      ? BST_CHECKED
                 : state == ButtonState::Greyed ? BST_INDETERMINATE
                                                : BST_UNCHECKED,
                 0);
    return runtime::kOk;
}

Status Win32Backend::setVisible(ControlIndex index, bool visible) {
    HWND control = controls_[index];
    if (control == nullptr || !IsWindow(control)) {
        return {static_cast<std::int32_t>(HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE))};
    }
    // SW_SHOWNA shows the control without activating it.
    ShowWindow(control, visible ? SW_SHOWNA : SW_HIDE);
    return runtime::kOk;
}

void Win32Backend::onClick(ControlIndex control, std::function<void()> handler) {
    clickHandlers_[control] = std::move(handler);
}

void Win32Backend::messageBox(const runtime::MessageBoxRequest& request) {
    MessageBoxW(window_, wide(request.prompt).c_str(), wide(request.title).c_str(),
                MB_OK | iconStyle(request.icon));
}

// The line always goes to the debugger output. The box takes the window as owner only while it is
// visible; otherwise it stands alone.
void Win32Backend::showError(const runtime::ErrorReport& report) {
    const std::wstring line = wide(report.line);
    OutputDebugStringW((line + L"\n").c_str());
    const bool shown = window_ != nullptr && IsWindowVisible(window_);
    MessageBoxW(shown ? window_ : nullptr, line.c_str(), wide(form_.window.caption).c_str(),
                MB_OK | MB_ICONERROR);
}

Status Win32Backend::unloadWindow() {
    // DestroyWindow sends WM_DESTROY, whose onDestroy clears window_, so running() turns false.
    if (window_ == nullptr || !DestroyWindow(window_)) {
        return lastError();
    }
    return runtime::kOk;
}

// Ends the loop without destroying the window; the destructor does that later.
void Win32Backend::quit() {
    quit_ = true;
    if (window_ != nullptr) {
        ShowWindow(window_, SW_HIDE);
    }
    // Wakes the loop if it waits for a message.
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

// Centring example: a work area from 0 to 1920 and a window 800 wide give x = (0 + 1920 - 800) / 2
// = 560. A window wider than the work area is pinned to its left edge by the max.
void Win32Backend::show() {
    RECT frame{};
    GetWindowRect(window_, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int x = frame.left;
    int y = frame.top;
    if (form_.window.centred) {
        // Centred, but never with the title bar or top-left corner off the work area.
        x = std::max<LONG>(work.left, (work.left + work.right - width) / 2);
        y = std::max<LONG>(work.top, (work.top + work.bottom - height) / 2);
    }
    SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    if (!form_.tabOrder.empty()) {
        SetFocus(controls_[form_.tabOrder.front()]);
    }
    // Painted last: once the photograph shows, the window takes keys.
    UpdateWindow(window_);
}

// Works only when the focus is on one of the form's controls. nextTabStop receives a test of
// whether a control's button is checked.
bool Win32Backend::moveFocusByTab(bool forward) {
    const auto from = indexOf(GetFocus());
    if (!from) {
        return false;
    }
    const ControlIndex to = runtime::nextTabStop(form_, *from, forward, [this](ControlIndex i) {
        return SendMessageW(controls_[i], BM_GETCHECK, 0, 0) == BST_CHECKED;
    });
    SetFocus(controls_[to]);
    // Clears the hide-focus flag so the focus rectangle shows after keyboard navigation.
    SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    return true;
}

bool Win32Backend::handle(MSG& message) {
    const bool ours =
        window_ != nullptr && (message.hwnd == window_ || IsChild(window_, message.hwnd) != FALSE);
    // The dialog manager walks the stacking order, which is not the tab order here.
    if (ours && message.message == WM_KEYDOWN && message.wParam == VK_TAB &&
        moveFocusByTab(GetKeyState(VK_SHIFT) >= 0)) {
        return running();
    }
    // Enter presses the command button that has the focus, and nothing else;
    // outside a dialog no button becomes the default one on its own.
    if (ours && message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
        const auto focused = indexOf(GetFocus());
        if (focused && form_.controls[*focused].kind == Kind::CommandButton) {
            // BM_CLICK sends BN_CLICKED through WM_COMMAND, which reaches the button's handler in
            // onCommand.
            SendMessageW(controls_[*focused], BM_CLICK, 0, 0);
            return running();
        }
    }
    // Arrow keys in the option group, Space, the access key of "&Quitter".
    if (!ours || !IsDialogMessageW(window_, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return running();
}

void Win32Backend::run() {
    // Returns at once if createWindow failed or quit was already called.
    if (!running()) {
        return;
    }
    show();
    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 on error, and either ends the loop.
    while (running() && GetMessageW(&message, nullptr, 0, 0) > 0) {
        handle(message);
    }
}

void Win32Backend::onCommand(WPARAM wParam) {
    if (HIWORD(wParam) != BN_CLICKED) {
        return;
    }
    // Control 3 sends id 103 and maps back to handler 3. IDOK sends 1, which maps to -99 and is
    // rejected below.
    const int id = LOWORD(wParam) - kFirstControlId;
    if (id < 0 || static_cast<std::size_t>(id) >= clickHandlers_.size()) {
        return;  // IDOK or IDCANCEL from Enter or Escape: nothing is pressed
    }
    // A push button reports its click after the mouse is released, a box after
    // its new state is in place.
    if (const auto& handler = clickHandlers_[static_cast<std::size_t>(id)]; handler) {
        handler();
    }
}

// The child windows die with their parent, so every handle is cleared. state, setState and
// setVisible then report an invalid handle.
void Win32Backend::onDestroy() {
    window_ = nullptr;
    std::fill(controls_.begin(), controls_.end(), nullptr);
}

// Draws, in index order, every label whose parent is the given one, on the form itself or on a
// picture box.
void Win32Backend::paintLabels(HDC dc, ControlIndex parent) {
    SetBkMode(dc, TRANSPARENT);
    for (ControlIndex i = 0; i < form_.controls.size(); ++i) {
        const ResolvedControl& label = form_.controls[i];
        if (label.kind != Kind::Label || label.parent != parent) {
            continue;
        }
        const COLORREF colour =
            label.foreColor ? toColorRef(*label.foreColor) : GetSysColor(COLOR_BTNTEXT);
        RECT rect{label.rect.x, label.rect.y, label.rect.x + label.rect.width,
                  label.rect.y + label.rect.height};
        if (label.framed) {
            HBRUSH frame = CreateSolidBrush(colour);
            FrameRect(dc, &rect, frame);
            DeleteObject(frame);
            // The text rectangle shrinks by the one-pixel frame, so the text stays inside it.
            InflateRect(&rect, -1, -1);
        }
        const UINT alignment = label.alignment == runtime::Alignment::Right    ? DT_RIGHT
                               : label.alignment == runtime::Alignment::Center ? DT_CENTER
                                                                               : DT_LEFT;
        SetTextColor(dc, colour);
        // Each label's own font is selected, and the old one is put back before the next label.
        HGDIOBJ previous = SelectObject(dc, fonts_[i]);
        const std::wstring text = wide(label.caption);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
                  alignment | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, previous);
    }
}

void Win32Backend::paintBox(HWND box) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(box, &paint);
    const auto index = indexOf(box);
    // The labels drawn on a box go over its photograph. Until the photograph is loaded, the box is
    // filled with the face colour, because its class has no background brush.
    if (index && pictures_[*index]) {
        pictures_[*index]->paint(dc, 0, 0);
        paintLabels(dc, *index);
    } else {
        FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    }
    EndPaint(box, &paint);
}

LRESULT CALLBACK Win32Backend::formProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    // Handled before backendOf, since this message comes before WM_NCCREATE.
    if (message == WM_GETMINMAXINFO) {
        // The form's client area is fixed, on any screen: the system would
        // otherwise cut a window larger than the screen down to it. Sent
        // before the window is tied to its backend.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize = {SHRT_MAX, SHRT_MAX};
        return 0;
    }
    Win32Backend* backend = backendOf(window, message, lParam);
    if (backend != nullptr) {
        switch (message) {
            case WM_COMMAND:
                backend->onCommand(wParam);
                return 0;
            case WM_PAINT: {
                PAINTSTRUCT paint;
                HDC dc = BeginPaint(window, &paint);
                backend->paintLabels(dc, runtime::kOnWindow);
                EndPaint(window, &paint);
                return 0;
            }
            case WM_DESTROY:
                backend->onDestroy();
                return 0;
            default:
                break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32Backend::boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32Backend* backend = backendOf(box, message, lParam);
    if (backend != nullptr) {
        switch (message) {
            case WM_PAINT:
                backend->paintBox(box);
                return 0;
            case WM_ERASEBKGND:
                // Returning nonzero tells the system the background is done, so nothing is erased
                // before the paint and the box does not flicker.
                return 1;  // the paint covers it
            default:
                break;
        }
    }
    return DefWindowProcW(box, message, wParam, lParam);
}

}  // namespace win32
