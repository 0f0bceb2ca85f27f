#pragma once

#include <algorithm>
#include <array>
#include <string_view>

// The program's fixed texts that appear in more than one place.
namespace window {

// The makers' web site, named in the photograph's title and the quit box.
inline constexpr std::string_view kSiteHost = "www.marvaux.example";
inline constexpr std::string_view kCreditPage = "https://webmestre.vernisso.example/";
inline constexpr std::string_view kRightsNotice = "© Tarvelle's Vernisso – Tous droits réservés";

namespace detail {
// A compile-time join of string constants, so that one value serves several texts.
template <const std::string_view&... parts>
struct Joined {
    static constexpr auto storage = [] {
        std::array<char, (parts.size() + ...)> chars{};
        auto out = chars.begin();
        ((out = std::copy(parts.begin(), parts.end(), out)), ...);
        return chars;
    }();
    static constexpr std::string_view value{storage.data(), storage.size()};
};
inline constexpr std::string_view kTitreTail = "  -  Le site des Marvaux haut de gamme";
}  // namespace detail

inline constexpr std::string_view kTitreCaption =
    detail::Joined<kSiteHost, detail::kTitreTail>::value;

}  // namespace window
