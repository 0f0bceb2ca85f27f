/*
 * Walks the import table's 20-byte descriptors from its RVA until one is all zero, mapping each
 * descriptor's name RVA at offset 12 and taking the bytes up to the first NUL as a DLL name.
 */
#include "imports.h"

#include <algorithm>

namespace pe {

std::vector<std::string> readImportedDlls(const AddressMap& map, std::uint32_t rva) {
    constexpr std::size_t kDescriptorSize = 20;
    constexpr std::size_t kNameField = 12;
    const ByteView table = map.mapToEnd(rva, "the import table");
    std::vector<std::string> dlls;
    // The directory's size is not consulted; a table that runs out before a zero descriptor throws
    // from slice.
    for (std::size_t at = 0;; at += kDescriptorSize) {
        const auto descriptor =
            table.slice(at, kDescriptorSize, "the import table's terminating entry").bytes();
        if (std::all_of(descriptor.begin(), descriptor.end(), [](auto b) { return b == 0; })) {
            return dlls;
        }
        const auto text =
            map.mapToEnd(table.u32(at + kNameField, "an import's name"), "an imported DLL's name")
                .bytes();
        const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
        if (end == text.end()) {
            throw FormatError("an imported DLL's name has no terminator in its section");
        }
        dlls.emplace_back(text.begin(), end);
    }
}

}  // namespace pe
