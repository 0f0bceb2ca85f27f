#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The stored description of a window: plain data from which the form is
// resolved (form.h) and each platform creates the native window and its
// controls. Lengths are in twips.
namespace runtime {

inline constexpr int kTwipsPerPixel = 15;  // at 96 dots per inch

enum class Kind : std::uint8_t { PictureBox, Label, CheckBox, OptionButton, CommandButton };
enum class Alignment : std::uint8_t { Left = 0, Right = 1, Center = 2 };
enum class BorderStyle : std::uint8_t { None = 0, FixedSingle = 1 };
enum class BackStyle : std::uint8_t { Transparent = 0, Opaque = 1 };
enum class StartUpPosition : std::uint8_t { Manual = 0, CenterOwner = 1, CenterScreen = 2 };

// 24-bit colour as 0x00BBGGRR.
using Colour = std::uint32_t;

constexpr int red(Colour colour) {
    return static_cast<int>(colour & 0xFF);
}
constexpr int green(Colour colour) {
    return static_cast<int>((colour >> 8) & 0xFF);
}
constexpr int blue(Colour colour) {
    return static_cast<int>((colour >> 16) & 0xFF);
}

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Font {
    std::string_view face;
    double points = 0;
    int weight = 400;  // 700 is bold
    bool italic = false;

    friend constexpr bool operator==(const Font&, const Font&) = default;
};

using Bytes = std::span<const std::uint8_t>;

// One control. Unset optional properties take the platform's defaults.
struct ControlDescription {
    Kind kind = Kind::Label;
    std::string_view name;
    std::string_view parent;  // empty: directly on the window
    TwipsRect rect;
    std::string_view caption;  // UTF-8; '&' marks an access key on buttons
    int tabIndex = 0;
    std::optional<Font> font;
    std::optional<Colour> foreColor;
    Alignment alignment = Alignment::Left;
    BorderStyle borderStyle = BorderStyle::None;
    BackStyle backStyle = BackStyle::Opaque;
    // Stored Value: a check box 0, 1 or 2 (greyed); an option button -1 or 0.
    std::int16_t value = 0;
    Bytes picture;  // a picture box's JPEG file
};

struct WindowDescription {
    std::string_view name;
    std::string_view caption;
    int clientWidth = 0;  // twips
    int clientHeight = 0;
    BorderStyle borderStyle = BorderStyle::FixedSingle;
    bool maxButton = false;
    bool minButton = false;
    StartUpPosition startUpPosition = StartUpPosition::CenterScreen;
    Bytes icon;  // an ICO file
};

using ControlIndex = std::size_t;

}  // namespace runtime
