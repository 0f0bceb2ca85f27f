/*
 * Writes a minimal PE image in memory: a zero-filled 0x200-byte header area, then one section at
 * RVA 0x1000 holding import descriptors and DLL names followed by the resource tree. buildImage
 * fills header fields with put and records each field's file offset in Landmarks so tests can
 * corrupt it. writeTree lays down every directory first, then appends data entries, strings and
 * data, patching earlier fields once their targets are placed.
 */
#include "image_builder.h"

#include <algorithm>
#include <variant>

namespace pe_fixture {
namespace {

constexpr std::uint32_t kSectionRva = 0x1000;
constexpr std::size_t kSectionFileOffset = 0x200;
constexpr std::size_t kFileAlignment = 0x200;
constexpr std::uint32_t kHighBit = 0x8000'0000;

std::size_t alignedTo(std::size_t value, std::size_t alignment) {
    // Rounds up to a multiple of alignment, which must be nonzero: alignedTo(5, 4) is (8 / 4) * 4
    // = 8, and an already aligned 8 stays 8.
    return (value + alignment - 1) / alignment * alignment;
}

// Appends count zero bytes and returns where they start; callers keep offsets, not pointers, since
// the resize can move the buffer.
std::size_t grow(std::vector<std::uint8_t>& bytes, std::size_t count) {
    const std::size_t at = bytes.size();
    bytes.resize(at + count);
    return at;
}

// The resource tree, written relative to its root: directories first, then
// the data entries, the names and the data, each patched in once placed.
struct TreeWriter {
    std::vector<std::uint8_t> tree;
    // Entry offsets whose ID is a string, paired with that ID; their name fields are written once
    // the strings are placed after the data entries.
    std::vector<std::pair<std::size_t, const pe::ResourceId*>> nameFields;
    std::vector<std::pair<std::size_t, const ResourceSpec*>> leaves;

    std::size_t directory(std::size_t named, std::size_t numbered) {
        const std::size_t at = grow(tree, 16 + 8 * (named + numbered));
        put(tree, at + 12, 2, static_cast<std::uint32_t>(named));
        put(tree, at + 14, 2, static_cast<std::uint32_t>(numbered));
        return at;
    }

    void entry(std::size_t directoryAt, std::size_t index, const pe::ResourceId& id,
               std::uint32_t target) {
        const std::size_t at = directoryAt + 16 + 8 * index;
        // A numeric ID goes straight into the entry, while a string ID's field stays zero until
        // writeTree knows where the string lies.
        if (const auto* number = std::get_if<std::uint16_t>(&id)) {
            put(tree, at, 4, *number);
        } else {
            nameFields.emplace_back(at, &id);
        }
        put(tree, at + 4, 4, target);
    }
};

template <class Key, class Value>
std::pair<std::size_t, std::size_t> countKinds(const std::vector<std::pair<Key, Value>>& list) {
    std::size_t named = 0;
    for (const auto& item : list) {
        named += std::holds_alternative<std::u16string>(item.first) ? 1 : 0;
    }
    return {named, list.size() - named};
}

// Groups a list that is already in tree order, keeping that order.
template <class Item, class KeyOf>
auto groupBy(const std::vector<Item>& items, KeyOf keyOf) {
    std::vector<std::pair<pe::ResourceId, std::vector<Item>>> groups;
    for (const Item& item : items) {
        // Only neighbours merge, so a key that reappears after another key starts a second group;
        // the input must already be in tree order.
        if (groups.empty() || groups.back().first != keyOf(item)) {
            groups.emplace_back(keyOf(item), std::vector<Item>{});
        }
        groups.back().second.push_back(item);
    }
    return groups;
}

struct Tree {
    std::vector<std::uint8_t> bytes;
    // Offsets within the tree.
    std::size_t firstLanguageEntry = 0;
    std::size_t firstDataEntry = 0;
};

Tree writeTree(const std::vector<ResourceSpec>& resources, std::uint32_t treeRva) {
    TreeWriter writer;
    std::vector<const ResourceSpec*> pointers;
    for (const ResourceSpec& resource : resources) {
        pointers.push_back(&resource);
    }
    const auto types = groupBy(pointers, [](const ResourceSpec* r) { return r->type; });
    const auto [namedTypes, numberedTypes] = countKinds(types);
    // Directories are written depth first: the root, then each type's name directory followed by
    // the language directories of its names, so every directory precedes the leaves below it.
    const std::size_t root = writer.directory(namedTypes, numberedTypes);
    for (std::size_t t = 0; t < types.size(); ++t) {
        const auto names = groupBy(types[t].second, [](const ResourceSpec* r) { return r->name; });
        const auto [namedNames, numberedNames] = countKinds(names);
        const std::size_t nameDirectory = writer.directory(namedNames, numberedNames);
        // The high bit in an entry's target marks a subdirectory; the rest is its offset from the
        // tree's root.
        writer.entry(root, t, types[t].second.front()->type,
                     kHighBit | static_cast<std::uint32_t>(nameDirectory));
        for (std::size_t n = 0; n < names.size(); ++n) {
            const auto& languages = names[n].second;
            const std::size_t languageDirectory = writer.directory(0, languages.size());
            writer.entry(nameDirectory, n, languages.front()->name,
                         kHighBit | static_cast<std::uint32_t>(languageDirectory));
            for (std::size_t l = 0; l < languages.size(); ++l) {
                writer.leaves.emplace_back(languageDirectory + 16 + 8 * l, languages[l]);
                put(writer.tree, languageDirectory + 16 + 8 * l, 4, languages[l]->language);
            }
        }
    }
    std::vector<std::size_t> dataEntries;
    for (const auto& leaf : writer.leaves) {
        dataEntries.push_back(grow(writer.tree, 16));
        put(writer.tree, leaf.first + 4, 4, static_cast<std::uint32_t>(dataEntries.back()));
    }
    for (const auto& [field, id] : writer.nameFields) {
        const auto& name = std::get<std::u16string>(*id);
        // A name is a 16-bit length then its UTF-16 units, padded to four bytes: "DATA" takes 2 +
        // 8 = 10 bytes, rounded to 12.
        const std::size_t at = grow(writer.tree, alignedTo(2 + 2 * name.size(), 4));
        put(writer.tree, at, 2, static_cast<std::uint32_t>(name.size()));
        for (std::size_t i = 0; i < name.size(); ++i) {
            put(writer.tree, at + 2 + 2 * i, 2, name[i]);
        }
        put(writer.tree, field, 4, kHighBit | static_cast<std::uint32_t>(at));
    }
    for (std::size_t i = 0; i < writer.leaves.size(); ++i) {
        const auto& data = writer.leaves[i].second->data;
        const std::size_t at = grow(writer.tree, alignedTo(data.size(), 4));
        std::copy(data.begin(), data.end(), writer.tree.begin() + static_cast<std::ptrdiff_t>(at));
        // Unlike the tree's own offsets, a data entry holds an RVA, so the tree's RVA is added;
        // the size is the data's own length, so 3 bytes of data record 3 though 4 are reserved.
        put(writer.tree, dataEntries[i], 4, treeRva + static_cast<std::uint32_t>(at));
        put(writer.tree, dataEntries[i] + 4, 4, static_cast<std::uint32_t>(data.size()));
    }
    return {std::move(writer.tree), writer.leaves.front().first, dataEntries.front()};
}

}  // namespace

void put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width,
         std::uint32_t value) {
    for (std::size_t i = 0; i < width; ++i) {
        // Little-endian, lowest byte first; width may be at most four, and at() throws
        // std::out_of_range for a field that runs past the vector.
        bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

Built buildImage(const ImageSpec& spec) {
    Built built;
    Landmarks& at = built.at;
    const bool plus = spec.magic == 0x020B;
    const std::size_t optionalSize = plus ? 240 : 224;
    // The headers must fit in these 0x200 zero bytes, and the section appended after them lands at
    // kSectionFileOffset; for PE32 the section header spans 0x138 to 0x160.
    std::vector<std::uint8_t> file(kSectionFileOffset);
    put(file, 0, 2, 0x5A4D);
    at.peOffsetField = 0x3C;
    at.peSignature = 0x40;
    put(file, at.peOffsetField, 4, static_cast<std::uint32_t>(at.peSignature));
    put(file, at.peSignature, 4, 0x0000'4550);
    const std::size_t coff = at.peSignature + 4;
    put(file, coff, 2, spec.machine);
    at.sectionCount = coff + 2;
    put(file, at.sectionCount, 2, 1);
    at.optionalSize = coff + 16;
    put(file, at.optionalSize, 2, static_cast<std::uint32_t>(optionalSize));
    at.magic = coff + 20;
    put(file, at.magic, 2, spec.magic);
    put(file, at.magic + 68, 2, spec.subsystem);
    // Offsets from the magic, the optional header's first field: 92 and 96 for PE32, 108 and 112
    // for PE32+, the same the reader uses.
    at.directoryCount = at.magic + (plus ? 108 : 92);
    put(file, at.directoryCount, 4, 16);
    const std::size_t directories = at.magic + (plus ? 112 : 96);
    at.importDirectory = directories + 8;
    at.resourceDirectory = directories + 16;
    at.sectionHeader = at.magic + optionalSize;

    // The section's contents: import descriptors, DLL names, then the tree.
    std::vector<std::uint8_t> section;
    if (!spec.dlls.empty()) {
        // Room for one 20-byte descriptor per DLL plus an all-zero one that ends the table; two
        // DLLs take 60 bytes and the first name starts at offset 60, RVA 0x103C.
        grow(section, 20 * (spec.dlls.size() + 1));
        for (std::size_t i = 0; i < spec.dlls.size(); ++i) {
            const std::size_t name = grow(section, spec.dlls[i].size() + 1);
            std::copy(spec.dlls[i].begin(), spec.dlls[i].end(),
                      section.begin() + static_cast<std::ptrdiff_t>(name));
            put(section, 20 * i + 12, 4, kSectionRva + static_cast<std::uint32_t>(name));
        }
        put(file, at.importDirectory, 4, kSectionRva);
        put(file, at.importDirectory + 4, 4, static_cast<std::uint32_t>(20 * spec.dlls.size()));
        at.firstImportName = kSectionFileOffset + 12;
    }
    if (!spec.resources.empty()) {
        section.resize(alignedTo(section.size(), 4));
        const std::size_t root = section.size();
        const Tree tree = writeTree(spec.resources, kSectionRva + static_cast<std::uint32_t>(root));
        section.insert(section.end(), tree.bytes.begin(), tree.bytes.end());
        put(file, at.resourceDirectory, 4, kSectionRva + static_cast<std::uint32_t>(root));
        put(file, at.resourceDirectory + 4, 4, static_cast<std::uint32_t>(tree.bytes.size()));
        at.resourceRoot = kSectionFileOffset + root;
        at.firstLanguageEntry = at.resourceRoot + tree.firstLanguageEntry;
        at.firstDataEntry = at.resourceRoot + tree.firstDataEntry;
    }

    // The raw size is rounded up to the file alignment while the virtual size keeps the exact
    // length; with neither imports nor resources both are zero and the file ends at 0x200.
    const std::size_t rawSize = alignedTo(section.size(), kFileAlignment);
    const char name[] = ".data";
    std::copy(name, name + 5, file.begin() + static_cast<std::ptrdiff_t>(at.sectionHeader));
    put(file, at.sectionHeader + 8, 4, static_cast<std::uint32_t>(section.size()));
    put(file, at.sectionHeader + 12, 4, kSectionRva);
    put(file, at.sectionHeader + 16, 4, static_cast<std::uint32_t>(rawSize));
    put(file, at.sectionHeader + 20, 4, static_cast<std::uint32_t>(kSectionFileOffset));
    section.resize(rawSize);
    file.insert(file.end(), section.begin(), section.end());
    built.bytes = std::move(file);
    return built;
}

}  // namespace pe_fixture
