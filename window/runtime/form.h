#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "window/runtime/description.h"

// The form resolved from its stored description once, at compile time: what
// every backend reads. Each consistency rule of a description is checked here,
// so that a faulty table fails to compile instead of misbehaving at run time,
// and no backend works anything out again.
namespace runtime {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The native state of a check box or an option button.
enum class ButtonState : std::uint8_t { Clear, Set, Greyed };

inline constexpr ControlIndex kOnWindow = static_cast<ControlIndex>(-1);

// The platform's face for controls whose description sets no font: the
// classic 8-point dialog face.
inline constexpr Font kDefaultControlFont{"MS Sans Serif", 8.0, 400, false};

struct ResolvedControl {
    Kind kind = Kind::Label;
    std::string_view name;
    ControlIndex parent = kOnWindow;
    PixelRect rect;  // in the parent's client area
    std::string_view caption;
    int tabIndex = 0;
    Font font;
    int fontPixels = 0;               // the font's height in pixels at 96 dots per inch
    std::optional<Colour> foreColor;  // unset: the platform's text colour
    Alignment alignment = Alignment::Left;
    bool framed = false;       // a single line around the rectangle
    bool transparent = false;  // what lies under it shows around the text
    ButtonState initialState = ButtonState::Clear;
    bool takesFocus = false;
    // Option buttons on one parent form one group; this is its first member
    // in tab order. kOnWindow for every other kind.
    ControlIndex group = kOnWindow;
    Bytes picture;
};

struct ResolvedWindow {
    std::string_view caption;
    int clientWidth = 0;  // pixels
    int clientHeight = 0;
    bool resizable = false;
    bool maxButton = false;
    bool minButton = false;
    bool centred = false;
    Bytes icon;
};

// Listed in stacking order: among siblings, the first listed is uppermost.
struct Form {
    std::string_view name;
    ResolvedWindow window;
    std::span<const ResolvedControl> controls;
    // The controls that take the focus, by ascending TabIndex.
    std::span<const ControlIndex> tabOrder;
};

// The 16-bit Value that a program reads, and the state it stands for.
constexpr std::int16_t encodeValue(Kind kind, ButtonState state) {
    if (kind == Kind::OptionButton) {
        return state == ButtonState::Set ? -1 : 0;
    }
    return state == ButtonState::Set ? 1 : state == ButtonState::Greyed ? 2 : 0;
}

// nullopt: not a Value this kind of control can hold.
constexpr std::optional<ButtonState> decodeValue(Kind kind, std::int16_t value) {
    if (kind == Kind::OptionButton) {
        return value != 0 ? ButtonState::Set : ButtonState::Clear;
    }
    if (kind == Kind::CheckBox) {
        switch (value) {
            case 0:
                return ButtonState::Clear;
            case 1:
                return ButtonState::Set;
            case 2:
                return ButtonState::Greyed;
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

constexpr bool takesFocus(Kind kind) {
    return kind == Kind::CheckBox || kind == Kind::OptionButton || kind == Kind::CommandButton;
}

// The control that Tab (or Shift+Tab) moves the focus to from `from`. The
// option buttons of a group are one stop, reached at the selected one (at the
// first in tab order while none is), and left as a whole.
template <typename IsSet>
constexpr ControlIndex nextTabStop(const Form& form, ControlIndex from, bool forward, IsSet isSet) {
    const auto order = form.tabOrder;
    const std::size_t count = order.size();
    std::size_t at = 0;
    while (at < count && order[at] != from) {
        ++at;
    }
    const ControlIndex fromGroup = at < count ? form.controls[from].group : kOnWindow;
    for (std::size_t step = 1; step <= count; ++step) {
        const std::size_t position = forward ? (at + step) % count : (at + count - step) % count;
        const ControlIndex candidate = order[position];
        const ControlIndex group = form.controls[candidate].group;
        if (group == kOnWindow) {
            return candidate;
        }
        if (group == fromGroup) {
            continue;
        }
        bool anySet = false;
        for (const ControlIndex member : order) {
            anySet = anySet || (form.controls[member].group == group && isSet(member));
        }
        if (anySet ? isSet(candidate) : candidate == group) {
            return candidate;
        }
    }
    return from;
}

namespace detail {

// Not constexpr on purpose: reached while the form is resolved at compile
// time, it stops the compilation, and the compiler shows the broken rule.
inline void brokenRule(const char* /*rule*/) {}

constexpr ControlIndex indexOf(std::span<const ControlDescription> controls,
                               std::string_view name) {
    for (ControlIndex i = 0; i < controls.size(); ++i) {
        if (controls[i].name == name) {
            return i;
        }
    }
    return kOnWindow;
}

constexpr int pixels(int twips) {
    if (twips % kTwipsPerPixel != 0) {
        brokenRule("a length in twips is not a whole number of pixels");
    }
    return twips / kTwipsPerPixel;
}

constexpr int fontPixels(double points) {
    return static_cast<int>(points * 96.0 / 72.0 + 0.5);
}

constexpr std::size_t countTabStops(std::span<const ControlDescription> controls) {
    std::size_t count = 0;
    for (const ControlDescription& control : controls) {
        count += takesFocus(control.kind) ? 1 : 0;
    }
    return count;
}

// Fails to compile on the first broken rule.
constexpr void validate(const WindowDescription& window,
                        std::span<const ControlDescription> controls) {
    if (window.name.empty() || window.icon.empty()) {
        brokenRule("a window needs a name and an icon");
    }
    pixels(window.clientWidth);
    pixels(window.clientHeight);
    for (ControlIndex i = 0; i < controls.size(); ++i) {
        const ControlDescription& control = controls[i];
        if (control.name.empty() || indexOf(controls, control.name) != i) {
            brokenRule("control names must be present and unique");
        }
        if (control.tabIndex < 0 || static_cast<std::size_t>(control.tabIndex) >= controls.size()) {
            brokenRule("tab indices run from 0 to the number of controls less one");
        }
        for (ControlIndex j = 0; j < i; ++j) {
            if (controls[j].tabIndex == control.tabIndex) {
                brokenRule("tab indices must be unique");
            }
        }
        if (!control.parent.empty()) {
            const ControlIndex parent = indexOf(controls, control.parent);
            if (parent == kOnWindow || parent >= i) {
                brokenRule("a parent must be listed before its children");
            }
            if (controls[parent].kind != Kind::PictureBox) {
                brokenRule("only picture boxes hold other controls");
            }
        }
        pixels(control.rect.left);
        pixels(control.rect.top);
        pixels(control.rect.width);
        pixels(control.rect.height);
        if ((control.kind == Kind::PictureBox) == control.picture.empty()) {
            brokenRule("picture boxes, and only they, carry a picture");
        }
        const bool holdsValue =
            control.kind == Kind::CheckBox || control.kind == Kind::OptionButton;
        if (holdsValue ? !decodeValue(control.kind, control.value) : control.value != 0) {
            brokenRule("a stored value that the control cannot hold");
        }
        if (control.kind == Kind::OptionButton && control.value != 0) {
            for (ControlIndex j = 0; j < i; ++j) {
                if (controls[j].kind == Kind::OptionButton &&
                    controls[j].parent == control.parent && controls[j].value != 0) {
                    brokenRule("two option buttons of one group are selected");
                }
            }
        }
    }
}

template <std::size_t N, std::size_t Stops>
struct FormStorage {
    std::array<ResolvedControl, N> controls{};
    std::array<ControlIndex, Stops> tabOrder{};
};

template <std::size_t N, std::size_t Stops>
constexpr FormStorage<N, Stops> resolveControls(const WindowDescription& window,
                                                const std::array<ControlDescription, N>& controls) {
    validate(window, controls);
    FormStorage<N, Stops> form;
    std::size_t stops = 0;
    for (ControlIndex i = 0; i < N; ++i) {
        const ControlDescription& d = controls[i];
        const Font font = d.font.value_or(kDefaultControlFont);
        form.controls[i] = {
            .kind = d.kind,
            .name = d.name,
            .parent = d.parent.empty() ? kOnWindow : indexOf(controls, d.parent),
            .rect = {pixels(d.rect.left), pixels(d.rect.top), pixels(d.rect.width),
                     pixels(d.rect.height)},
            .caption = d.caption,
            .tabIndex = d.tabIndex,
            .font = font,
            .fontPixels = fontPixels(font.points),
            .foreColor = d.foreColor,
            .alignment = d.alignment,
            .framed = d.borderStyle == BorderStyle::FixedSingle,
            .transparent = d.backStyle == BackStyle::Transparent,
            .initialState = decodeValue(d.kind, d.value).value_or(ButtonState::Clear),
            .takesFocus = takesFocus(d.kind),
            .picture = d.picture,
        };
        if (takesFocus(d.kind)) {
            form.tabOrder[stops++] = i;
        }
    }
    for (std::size_t a = 0; a < Stops; ++a) {  // a few dozen controls: insertion sort
        for (std::size_t b = a; b > 0 && form.controls[form.tabOrder[b - 1]].tabIndex >
                                             form.controls[form.tabOrder[b]].tabIndex;
             --b) {
            std::swap(form.tabOrder[b - 1], form.tabOrder[b]);
        }
    }
    for (const ControlIndex i : form.tabOrder) {
        ResolvedControl& control = form.controls[i];
        if (control.kind != Kind::OptionButton) {
            continue;
        }
        for (const ControlIndex first : form.tabOrder) {
            if (form.controls[first].kind == Kind::OptionButton &&
                form.controls[first].parent == control.parent) {
                control.group = first;
                break;
            }
        }
    }
    return form;
}

constexpr ResolvedWindow resolveWindow(const WindowDescription& window) {
    return {
        .caption = window.caption,
        .clientWidth = pixels(window.clientWidth),
        .clientHeight = pixels(window.clientHeight),
        .resizable = window.borderStyle != BorderStyle::FixedSingle,
        .maxButton = window.maxButton,
        .minButton = window.minButton,
        .centred = window.startUpPosition == StartUpPosition::CenterScreen,
        .icon = window.icon,
    };
}

}  // namespace detail

// The resolved form of a window and its controls, held in static storage.
template <const WindowDescription& Window, const auto& Controls>
struct Resolved {
    static constexpr auto storage =
        detail::resolveControls<Controls.size(), detail::countTabStops(Controls)>(Window, Controls);
    static constexpr Form form{Window.name, detail::resolveWindow(Window), storage.controls,
                               storage.tabOrder};
};

}  // namespace runtime
