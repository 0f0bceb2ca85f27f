#pragma once

#include <string>
#include <string_view>

namespace runtime {

// Conversions between the UTF-8 of the sources and the UTF-16 of the
// runtime's texts. Invalid sequences become U+FFFD.
std::u16string fromUtf8(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

}  // namespace runtime
