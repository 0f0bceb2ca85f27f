#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "format_error.h"

namespace pe {

// VS_FIXEDFILEINFO, field by field.
struct FixedFileInfo {
    std::uint32_t signature = 0;
    std::uint32_t structVersion = 0;
    std::uint32_t fileVersionMs = 0;
    std::uint32_t fileVersionLs = 0;
    std::uint32_t productVersionMs = 0;
    std::uint32_t productVersionLs = 0;
    std::uint32_t fileFlagsMask = 0;
    std::uint32_t fileFlags = 0;
    std::uint32_t fileOs = 0;
    std::uint32_t fileType = 0;
    std::uint32_t fileSubtype = 0;
    std::uint32_t fileDateMs = 0;
    std::uint32_t fileDateLs = 0;
};

struct VersionString {
    std::u16string key;
    std::u16string value;
    bool operator==(const VersionString&) const = default;
};

// One block of StringFileInfo, keyed by language and code page in hex digits.
struct StringTable {
    std::u16string key;
    std::vector<VersionString> strings;
};

struct Translation {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
    bool operator==(const Translation&) const = default;
};

struct VersionInfo {
    FixedFileInfo fixed;
    std::vector<StringTable> stringTables;
    std::vector<Translation> translations;
};

// Reads the data of a version resource (VS_VERSIONINFO); throws FormatError
// for anything truncated, inconsistent or unknown.
VersionInfo readVersionInfo(std::span<const std::uint8_t> data);

}  // namespace pe
