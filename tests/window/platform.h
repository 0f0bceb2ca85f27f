#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "window/runtime/backend.h"

// What the in-process tests need of one platform: its real backend, real
// input delivered to the real native controls, and what those controls hold.
// Each platform provides one (Qt on the offscreen platform, Win32 under Wine);
// every test written against it runs on both.
namespace testing_support {

struct Point {
    int x = 0;
    int y = 0;
};

enum class Key { Tab, BackTab, Space, Up, Down, Escape, Return, AltQ };

// How a test closes the message boxes it sees.
enum class BoxClosing { OkButton, Enter, Escape, CloseButton };

// A message box as the user saw it.
struct SeenBox {
    std::string title;  // UTF-8
    std::string text;   // UTF-8, lines broken by '\n'
    runtime::MessageIcon icon = runtime::MessageIcon::None;
    bool okOnly = false;
    bool windowStillShown = false;
};

struct SeenFont {
    std::string face;  // as the control asks for it
    int pixelHeight = 0;
    bool bold = false;
    bool italic = false;
};

class Platform {
  public:
    virtual ~Platform() = default;

    virtual runtime::Backend& backend() = 0;

    // After the runtime has opened the window: shows it and waits until it is
    // on screen and active, as the message loop would.
    virtual void show() = 0;
    // The backend's own message loop, until the program ends.
    virtual void runLoop() = 0;
    // Handles what is pending, then goes on for about `milliseconds`.
    virtual void processEvents(int milliseconds) = 0;

    // A real left click at a pixel of the window's client area.
    virtual void clickAt(Point client) = 0;
    // A real key press to the control that has the focus.
    virtual void press(Key key) = 0;
    virtual void focus(runtime::ControlIndex control) = 0;
    virtual std::optional<runtime::ControlIndex> focused() = 0;

    // The uppermost control under a pixel of the client area, as a click
    // there would find it; nullopt for the window itself.
    virtual std::optional<runtime::ControlIndex> controlAt(Point client) = 0;
    // Shown and every parent up to the window shown.
    virtual bool isShown(runtime::ControlIndex control) = 0;
    virtual bool windowShown() = 0;
    // In the parent's client area, in pixels.
    virtual runtime::PixelRect geometry(runtime::ControlIndex control) = 0;
    virtual runtime::PixelRect clientArea() = 0;  // in screen coordinates
    virtual runtime::PixelRect workArea() = 0;
    virtual std::string text(runtime::ControlIndex control) = 0;  // UTF-8
    virtual SeenFont font(runtime::ControlIndex control) = 0;

    // From now on every modal box is recorded with `seen`, then closed `how`.
    virtual void watchBoxes(std::function<void(const SeenBox&)> seen, BoxClosing how) = 0;
};

// The platform that the test program was built for, on a form of its choice.
std::unique_ptr<Platform> makePlatform(const runtime::Form& form);

}  // namespace testing_support
