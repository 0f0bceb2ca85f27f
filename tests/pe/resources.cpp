/*
 * Walks the three-level resource tree of a PE file from its root directory. readEntries decodes
 * one directory's entry table, readId turns each entry's name field into a number or a UTF-16
 * string, and readResources nests the type, name and language levels, then maps each leaf's data
 * entry through the AddressMap and copies its bytes. Offsets inside the tree are relative to
 * `directory`; only the data entry's address is a relative virtual address. One set of directory
 * offsets is passed through every call, so a loop or a shared subtree throws instead of being read
 * twice.
 */
#include "resources.h"

#include <set>

namespace pe {
namespace {

// In a name field this bit marks an offset to a string; in a data field it marks an offset to a
// subdirectory rather than to a data entry.
constexpr std::uint32_t kHighBit = 0x8000'0000;

struct Entry {
    ResourceId id;
    bool isDirectory = false;
    std::uint32_t target = 0;
};

// With the high bit clear, the field is the number itself: 0x0000'0010 gives 16, while 0x0001'0000
// is refused. With it set, the low 31 bits are an offset into `directory` of a 16-bit count,
// followed by that many UTF-16 code units with no terminator.
ResourceId readId(ByteView directory, std::uint32_t field) {
    if ((field & kHighBit) == 0) {
        if (field > 0xFFFF) {
            throw FormatError("a resource id does not fit in 16 bits");
        }
        return static_cast<std::uint16_t>(field);
    }
    const std::size_t at = field & ~kHighBit;
    const std::size_t length = directory.u16(at, "a resource name");
    const ByteView units = directory.slice(at + 2, length * 2, "a resource name");
    std::u16string name;
    for (std::size_t i = 0; i < length; ++i) {
        name.push_back(static_cast<char16_t>(units.u16(i * 2, "a resource name")));
    }
    return name;
}

// The entries of one directory. Each directory may be read once only: a tree
// whose entries lead back to a directory already read is refused, which also
// bounds the work on a hostile file.
std::vector<Entry> readEntries(ByteView directory, std::uint32_t offset,
                               std::set<std::uint32_t>& seen) {
    if (!seen.insert(offset).second) {
        throw FormatError("the resource tree leads back to a directory already read");
    }
    const ByteView header = directory.slice(offset, 16, "a resource directory");
    // Named entries come first in the table and numbered ones after them; each entry is 8 bytes, a
    // name field and then a data field.
    const std::size_t named = header.u16(12, "a resource directory");
    const std::size_t numbered = header.u16(14, "a resource directory");
    const ByteView table =
        directory.slice(offset + 16, (named + numbered) * 8, "a resource directory's entries");
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < named + numbered; ++i) {
        const std::uint32_t nameField = table.u32(i * 8, "a resource entry");
        const std::uint32_t dataField = table.u32(i * 8 + 4, "a resource entry");
        // Each of the first `named` entries must carry a string name, and each later entry must
        // carry a number. With named = 2, the third entry must have its high bit clear.
        if (((nameField & kHighBit) != 0) != (i < named)) {
            throw FormatError("a resource directory's named and numbered counts disagree");
        }
        entries.push_back(
            {readId(directory, nameField), (dataField & kHighBit) != 0, dataField & ~kHighBit});
    }
    return entries;
}

std::vector<Entry> readSubdirectory(ByteView directory, const Entry& entry,
                                    std::set<std::uint32_t>& seen) {
    if (!entry.isDirectory) {
        throw FormatError("a resource type or name entry points at data, not a directory");
    }
    return readEntries(directory, entry.target, seen);
}

}  // namespace

std::vector<Resource> readResources(ByteView directory, const AddressMap& map) {
    std::set<std::uint32_t> seen;
    std::vector<Resource> resources;
    for (const Entry& type : readEntries(directory, 0, seen)) {
        for (const Entry& name : readSubdirectory(directory, type, seen)) {
            for (const Entry& language : readSubdirectory(directory, name, seen)) {
                // The third level must hold data entries, whose language id is read as the entry's
                // number.
                if (language.isDirectory) {
                    throw FormatError("a resource language entry points at a directory");
                }
                const auto* id = std::get_if<std::uint16_t>(&language.id);
                if (id == nullptr) {
                    throw FormatError("a resource language is a string");
                }
                // A data entry holds the data's relative virtual address at offset 0, its size at
                // 4 and its code page at 8. Only the address goes through `map`, which returns
                // empty data for a size of zero.
                const ByteView entry =
                    directory.slice(language.target, 16, "a resource data entry");
                const ByteView data =
                    map.map(entry.u32(0, "a resource data entry"),
                            entry.u32(4, "a resource data entry"), "a resource's data");
                resources.push_back({type.id,
                                     name.id,
                                     *id,
                                     entry.u32(8, "a resource data entry"),
                                     {data.bytes().begin(), data.bytes().end()}});
            }
        }
    }
    return resources;
}

}  // namespace pe
