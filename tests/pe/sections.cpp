/*
 * Parses the section table into Section records and uses them to turn relative virtual addresses
 * into views of the file. readSections checks that each section's stored bytes lie in the file.
 * AddressMap then slices those same bytes, so an address maps only where its section has stored
 * data.
 */
#include "sections.h"

#include <algorithm>

namespace pe {

std::vector<Section> readSections(ByteView file, std::size_t tableOffset, std::size_t count) {
    constexpr std::size_t kEntrySize = 40;
    // The whole table is sliced first, so a count that runs past the file throws before any entry
    // is read.
    const ByteView table = file.slice(tableOffset, count * kEntrySize, "the section table");
    std::vector<Section> sections;
    for (std::size_t i = 0; i < count; ++i) {
        const ByteView entry = table.slice(i * kEntrySize, kEntrySize, "a section header");
        Section section;
        // A name is up to 8 bytes and ends early at the first zero byte.
        for (std::size_t c = 0; c < 8 && entry.u8(c, "a section name") != 0; ++c) {
            section.name.push_back(static_cast<char>(entry.u8(c, "a section name")));
        }
        section.virtualSize = entry.u32(8, "a section's virtual size");
        section.virtualAddress = entry.u32(12, "a section's address");
        section.rawSize = entry.u32(16, "a section's stored size");
        section.rawOffset = entry.u32(20, "a section's file offset");
        // This slice is made only for its bounds check: it throws if the stored data runs past the
        // file, and the view is discarded.
        file.slice(section.rawOffset, section.rawSize, "a section's stored data");
        sections.push_back(std::move(section));
    }
    return sections;
}

ByteView AddressMap::mapToEnd(std::uint32_t rva, const char* what) const {
    // Sections are tried in table order, and the first one that covers `rva` wins.
    for (const Section& section : sections_) {
        // A virtual size of zero means the section is as long as its stored data.
        const std::uint64_t stored = section.virtualSize == 0
                                         ? section.rawSize
                                         : std::min(section.rawSize, section.virtualSize);
        // The sum is taken in 64 bits so that it cannot wrap. With virtualAddress 0x1000, rawSize
        // 0x200 and virtualSize 0x180, the section covers 0x1000 through 0x117F.
        if (rva >= section.virtualAddress &&
            std::uint64_t{rva} < std::uint64_t{section.virtualAddress} + stored) {
            const std::uint32_t into = rva - section.virtualAddress;
            return file_.slice(section.rawOffset, section.rawSize, what)
                .slice(into, static_cast<std::size_t>(stored - into), what);
        }
    }
    throw FormatError(std::string(what) + " lies in no section's stored data");
}

ByteView AddressMap::map(std::uint32_t rva, std::uint32_t size, const char* what) const {
    if (size == 0) {
        return {};
    }
    // The slice throws when `size` runs past the section's stored data, so a structure never spans
    // two sections.
    return mapToEnd(rva, what).slice(0, size, what);
}

}  // namespace pe
