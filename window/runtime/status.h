#pragma once

#include <cstdint>
#include <string_view>

namespace runtime {

// The 32-bit result of every property access, procedure call and unload:
// negative means the call failed. Callers must look at it.
struct [[nodiscard]] Status {
    std::int32_t code = 0;

    constexpr bool failed() const { return code < 0; }
    friend constexpr bool operator==(Status, Status) = default;
};

inline constexpr Status kOk{0};
inline constexpr Status kUnspecifiedFailure{static_cast<std::int32_t>(0x80004005)};
// A picture or icon that cannot be decoded.
inline constexpr Status kInvalidPicture{static_cast<std::int32_t>(0x800A01E1)};

// The interface through which an object was called, named in error reports.
enum class Interface : std::uint8_t { Form, PictureBox, CheckBox, OptionButton, Global };

// Members named in error reports: the program's calls, then those that the
// runtime makes while it creates the window.
enum class Member : std::uint8_t {
    Value,
    Visible,
    ToutMasquer,
    CocheDecoche,
    Unload,
    Load,
    Picture,
    Icon,
};

constexpr std::string_view interfaceName(Interface iface) {
    switch (iface) {
        case Interface::Form:
            return "Form";
        case Interface::PictureBox:
            return "PictureBox";
        case Interface::CheckBox:
            return "CheckBox";
        case Interface::OptionButton:
            return "OptionButton";
        case Interface::Global:
            return "Global";
    }
    return "?";
}

constexpr std::string_view memberName(Member member) {
    switch (member) {
        case Member::Value:
            return "Value";
        case Member::Visible:
            return "Visible";
        case Member::ToutMasquer:
            return "ToutMasquer";
        case Member::CocheDecoche:
            return "CocheDecoche";
        case Member::Unload:
            return "Unload";
        case Member::Load:
            return "Load";
        case Member::Picture:
            return "Picture";
        case Member::Icon:
            return "Icon";
    }
    return "?";
}

// Something the program can call: a window, a control or the global object.
struct Object {
    std::string_view name;
    Interface iface = Interface::Form;

    friend constexpr bool operator==(const Object&, const Object&) = default;
};

// What the error raiser was handed.
struct RaisedError {
    Status status;
    Object object;
    Member member = Member::Value;

    friend constexpr bool operator==(const RaisedError&, const RaisedError&) = default;
};

}  // namespace runtime
