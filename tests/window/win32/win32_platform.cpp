// The in-process tests' platform on Win32: the real window and controls,
// with real input through SendInput, run under Wine.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/window/platform.h"
#include "window/runtime/text.h"
#include "window/win32/win32_backend.h"

namespace testing_support {
namespace {

using runtime::ControlIndex;

std::string utf8(const std::wstring& text) {
    // Widens each wchar_t into a char16_t one unit at a time; on Windows wchar_t already holds
    // UTF-16.
    return runtime::toUtf8(std::u16string(text.begin(), text.end()));
}

std::wstring windowText(HWND window) {
    // The extra element is for the terminator GetWindowTextW writes. Resizing to the count it
    // returns drops that terminator, so an empty control gives an empty string.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void sendKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    // Keys are released in reverse order, so {VK_SHIFT, VK_TAB} gives Shift down, Tab down, Tab
    // up, Shift up and keeps the modifier held across the key.
    for (auto it = keys.end(); it != keys.begin();) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *--it;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    // Sent in one SendInput call, so the whole sequence is inserted serially with no other input
    // between its events.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

constexpr wchar_t kSeen[] = L"Vernisso791.Tests.Seen";

// The platform whose modal box is open; thread timers carry no context.
class Win32Platform;
// Set by the constructor and cleared by the destructor; onTimer reads it.
Win32Platform* watching = nullptr;

class Win32Platform final : public Platform {
  public:
    explicit Win32Platform(const runtime::Form& form) : backend_(form, GetModuleHandleW(nullptr)) {
        watching = this;
        // A box runs its own message loop; a thread timer fires inside it.
        timer_ = SetTimer(nullptr, 0, 10, onTimer);
    }

    ~Win32Platform() override {
        KillTimer(nullptr, timer_);
        watching = nullptr;
    }

    runtime::Backend& backend() override { return backend_; }

    void show() override {
        backend_.show();
        settle();
    }

    void runLoop() override { backend_.run(); }

    void processEvents(int milliseconds) override {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        // A do-while pumps at least once, even for 0 ms. Each wait lasts at most 2 ms, or less if
        // input arrives.
        do {
            pump();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
        } while (std::chrono::steady_clock::now() < deadline);
    }

    void clickAt(Point client) override {
        POINT point{client.x, client.y};
        // Absolute mouse input needs screen coordinates.
        ClientToScreen(backend_.window(), &point);
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        INPUT inputs[3]{};
        for (INPUT& input : inputs) {
            input.type = INPUT_MOUSE;
            // Absolute coordinates span 0 to 65535 across the screen, and adding half the width
            // rounds. For width 1024 and x 512, (512 * 65536 + 512) / 1024 = 32768.
            input.mi.dx = (point.x * 65536 + width / 2) / width;
            input.mi.dy = (point.y * 65536 + height / 2) / height;
        }
        inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        // Each event repeats the move, so the press and the release land on the same point.
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(3, inputs, sizeof(INPUT));
        settle();
    }

    void press(Key key) override {
        switch (key) {
            case Key::Tab:
                sendKeys({VK_TAB});
                break;
            case Key::BackTab:
                sendKeys({VK_SHIFT, VK_TAB});
                break;
            case Key::Space:
                sendKeys({VK_SPACE});
                break;
            case Key::Up:
                sendKeys({VK_UP});
                break;
            case Key::Down:
                sendKeys({VK_DOWN});
                break;
            case Key::Escape:
                sendKeys({VK_ESCAPE});
                break;
            case Key::Return:
                sendKeys({VK_RETURN});
                break;
            case Key::AltQ:
                sendKeys({VK_MENU, 'Q'});
                break;
        }
        settle();
    }

    void focus(ControlIndex control) override {
        SetFocus(backend_.control(control));
        settle();
    }

    std::optional<ControlIndex> focused() override { return backend_.indexOf(GetFocus()); }

    std::optional<ControlIndex> controlAt(Point client) override {
        HWND child =
            ChildWindowFromPointEx(backend_.window(), POINT{client.x, client.y}, CWP_SKIPINVISIBLE);
        return backend_.indexOf(child);
    }

    bool isShown(ControlIndex control) override {
        const runtime::ResolvedControl& resolved = backend_.form().controls[control];
        if (resolved.kind == runtime::Kind::Label) {
            // Windowless: drawn while its parent is shown.
            return resolved.parent == runtime::kOnWindow ? windowShown() : isShown(resolved.parent);
        }
        HWND window = backend_.control(control);
        return window != nullptr && IsWindowVisible(window) != FALSE;
    }

    bool windowShown() override {
        return backend_.window() != nullptr && IsWindowVisible(backend_.window()) != FALSE;
    }

    runtime::PixelRect geometry(ControlIndex control) override {
        HWND window = backend_.control(control);
        if (window == nullptr) {
            return backend_.form().controls[control].rect;  // drawn where the form says
        }
        RECT rect{};
        GetWindowRect(window, &rect);
        // The RECT is treated as two POINTs and mapped from screen coordinates into the parent's
        // client coordinates.
        MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
        return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }

    runtime::PixelRect clientArea() override {
        RECT rect{};
        GetClientRect(backend_.window(), &rect);
        POINT origin{0, 0};
        ClientToScreen(backend_.window(), &origin);
        // The client rect's left and top are always 0, so right and bottom give the size; the
        // origin is in screen coordinates.
        return {origin.x, origin.y, rect.right, rect.bottom};
    }

    runtime::PixelRect workArea() override {
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        return {work.left, work.top, work.right - work.left, work.bottom - work.top};
    }

    std::string text(ControlIndex control) override {
        HWND window = backend_.control(control);
        if (window == nullptr) {
            return std::string(backend_.form().controls[control].caption);
        }
        return utf8(windowText(window));
    }

    SeenFont font(ControlIndex control) override {
        HWND window = backend_.control(control);
        HFONT font =
            window != nullptr && backend_.form().controls[control].kind != runtime::Kind::PictureBox
                ? reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0))
                : backend_.font(control);
        LOGFONTW logical{};
        if (font == nullptr || GetObjectW(font, sizeof logical, &logical) == 0) {
            return {};
        }
        // A negative lfHeight is the character height, so -13 becomes 13 pixels. Bold means a
        // weight of at least FW_BOLD (700).
        return {utf8(logical.lfFaceName), static_cast<int>(-logical.lfHeight),
                logical.lfWeight >= FW_BOLD, logical.lfItalic != 0};
    }

    void watchBoxes(std::function<void(const SeenBox&)> seen, BoxClosing how) override {
        // Only stored here; closeActiveBox uses them on the next timer tick.
        seen_ = std::move(seen);
        closing_ = how;
    }

    win32::Win32Backend& win32() { return backend_; }

  private:
    // Fires about every 10 ms, including inside a box's own modal loop.
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD) {
        if (watching != nullptr) {
            watching->closeActiveBox();
        }
    }

    static BOOL CALLBACK findBox(HWND window, LPARAM found) {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        // Stops the enumeration at the first visible window of the message box's class.
        if (std::wstring_view(name) == L"#32770" && IsWindowVisible(window)) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }

    void pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            backend_.handle(message);
        }
    }

    // Until the input sent has been handled: the queue stays empty a while.
    // The box watcher's timer keeps ticking, so its messages do not count;
    // a loaded machine must not keep this waiting for ever either.
    void settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // Ends after two empty peeks in a row, each followed by a 1 ms sleep, or after 2 seconds.
        for (int quiet = 0; quiet < 2 && std::chrono::steady_clock::now() < deadline;) {
            MSG message;
            if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                const bool tick = message.message == WM_TIMER;
                backend_.handle(message);
                // A timer tick neither counts as quiet nor resets the count; any other message
                // starts the count again.
                quiet = tick ? quiet : 0;
            } else {
                ++quiet;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

    void closeActiveBox() {
        HWND box = nullptr;
        // Enumerates only this thread's windows, where both the box and the timer run.
        EnumThreadWindows(GetCurrentThreadId(), findBox, reinterpret_cast<LPARAM>(&box));
        // Marked on the box itself: a later box may get a closed one's handle.
        if (box == nullptr || !seen_ || GetPropW(box, kSeen) != nullptr) {
            return;
        }
        // Marked before reporting, so a tick that arrives while the box is closing does not report
        // it twice.
        SetPropW(box, kSeen, box);
        std::wstring text = windowText(GetDlgItem(box, 0xFFFF));
        for (wchar_t& c : text) {
            // Each carriage return becomes a line feed before the text is reported.
            c = c == L'\r' ? L'\n' : c;
        }
        // windowShown records whether the main window stayed visible while the box was open.
        seen_({utf8(windowText(box)), utf8(text), iconOf(box), okOnly(box), windowShown()});
        switch (closing_) {
            case BoxClosing::OkButton:
                SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
                break;
            case BoxClosing::Enter:
                // Enter and Escape are keyboard input, so the box must be in the foreground to
                // receive them.
                SetForegroundWindow(box);
                sendKeys({VK_RETURN});
                break;
            case BoxClosing::Escape:
                SetForegroundWindow(box);
                sendKeys({VK_ESCAPE});
                break;
            case BoxClosing::CloseButton:
                // Posted rather than sent, so this timer callback returns before the box handles
                // the close.
                PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
        }
    }

    static runtime::MessageIcon iconOf(HWND box) {
        const struct {
            LPCWSTR id;
            runtime::MessageIcon icon;
        } kIcons[] = {
            {MAKEINTRESOURCEW(32516), runtime::MessageIcon::Information},  // IDI_INFORMATION
            {MAKEINTRESOURCEW(32513), runtime::MessageIcon::Critical},     // IDI_ERROR
            {MAKEINTRESOURCEW(32515), runtime::MessageIcon::Warning},      // IDI_WARNING
            {MAKEINTRESOURCEW(32514), runtime::MessageIcon::Question},     // IDI_QUESTION
        };
        // The icon's static control: 20 on Windows, 0x440 in Wine's template.
        for (const int id : {20, 0x440}) {
            HWND control = GetDlgItem(box, id);
            if (control == nullptr || !IsWindowVisible(control)) {
                continue;
            }
            const auto shown = reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0));
            for (const auto& icon : kIcons) {
                // Shared system icons loaded with a null instance return the same handle each
                // time, so comparing handles identifies the kind.
                if (shown != nullptr && shown == LoadIconW(nullptr, icon.id)) {
                    return icon.icon;
                }
            }
        }
        return runtime::MessageIcon::None;
    }

    static bool okOnly(HWND box) {
        const auto shown = [box](int id) {
            HWND button = GetDlgItem(box, id);
            return button != nullptr && IsWindowVisible(button) != FALSE;
        };
        // True only when OK is visible and none of the other standard buttons is.
        return shown(IDOK) && !shown(IDCANCEL) && !shown(IDABORT) && !shown(IDRETRY) &&
               !shown(IDIGNORE) && !shown(IDYES) && !shown(IDNO);
    }

    win32::Win32Backend backend_;
    UINT_PTR timer_ = 0;
    std::function<void(const SeenBox&)> seen_;
    BoxClosing closing_ = BoxClosing::OkButton;
};

}  // namespace

std::unique_ptr<Platform> makePlatform(const runtime::Form& form) {
    // The Win32 platform here drives the real window; only one should exist at a time, since the
    // global watching points at the latest one.
    return std::make_unique<Win32Platform>(form);
}

}  // namespace testing_support
