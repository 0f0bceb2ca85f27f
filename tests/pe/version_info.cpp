/*
 * Parses the tree of length-prefixed blocks that makes up a version resource's data. readBlock
 * decodes one block's header, key and value and records where its children begin. childrenOf reads
 * the sibling blocks packed between that point and the parent's end. readVersionInfo checks the
 * root key, reads the fixed information from the root's value and hands each child to the
 * StringFileInfo or VarFileInfo reader. Each block is bounded by its parent's end, so a length
 * that overruns its parent throws.
 */
#include "version_info.h"

#include "byte_view.h"

namespace pe {
namespace {

constexpr std::uint32_t kFixedSignature = 0xFEEF'04BD;
constexpr std::size_t kFixedSize = 52;
// A block of type 1 holds text, and its value length then counts 16-bit units rather than bytes.
constexpr std::uint16_t kTextValue = 1;

// Rounds up to a multiple of four: 13 gives 16, and 16 stays 16.
constexpr std::size_t alignedTo4(std::size_t offset) {
    return (offset + 3) & ~std::size_t{3};
}

// One block of the version data: a length, a key, a value and child blocks.
// Offsets are from the start of the resource, to which the 32-bit alignment
// of keys, values and children is relative.
struct Block {
    std::u16string key;
    std::uint16_t type = 0;
    ByteView value;
    // The stated value length, in UTF-16 code units for text and in bytes otherwise.
    std::size_t valueUnits = 0;
    // Where the first child may start, and one past the block's last byte, both measured from the
    // start of the resource.
    std::size_t childrenBegin = 0;
    std::size_t end = 0;
};

Block readBlock(ByteView data, std::size_t begin, std::size_t parentEnd) {
    const std::size_t length = data.u16(begin, "a version block's length");
    // The length, value length and type fill six bytes, so a shorter block is refused. Callers
    // never pass a `begin` beyond `parentEnd`, so the subtraction does not wrap.
    if (length < 6 || length > parentEnd - begin) {
        throw FormatError("a version block's length does not fit its parent");
    }
    const ByteView block = data.slice(begin, length, "a version block");
    Block result;
    result.end = begin + length;
    result.valueUnits = block.u16(2, "a version block's value length");
    result.type = block.u16(4, "a version block's type");
    std::size_t at = 6;
    // The key runs up to its zero unit, which must lie inside the block because `block` is sliced
    // to the stated length.
    for (char16_t unit; (unit = block.u16(at, "a version block's key")) != 0; at += 2) {
        result.key.push_back(unit);
    }
    // Alignment is taken on the offset from the resource's start and then made relative to the
    // block again. For the root key "VS_VERSION_INFO", the key and its terminator end at 38, so
    // the value starts at 40.
    const std::size_t valueBegin = alignedTo4(begin + at + 2) - begin;
    const std::size_t valueSize =
        result.type == kTextValue ? result.valueUnits * 2 : result.valueUnits;
    result.value = block.slice(valueBegin, valueSize, "a version block's value");
    // A value that runs past the block has already thrown in the slice above.
    result.childrenBegin = alignedTo4(begin + valueBegin + valueSize);
    return result;
}

std::vector<Block> childrenOf(ByteView data, const Block& parent) {
    std::vector<Block> children;
    // Each sibling starts on the next 32-bit boundary after the previous one ends. If that
    // boundary reaches or passes the parent's end, the loop stops.
    for (std::size_t at = parent.childrenBegin; at < parent.end;) {
        children.push_back(readBlock(data, at, parent.end));
        at = alignedTo4(children.back().end);
    }
    return children;
}

// A string's value, whether or not its stated length counts the terminator.
std::u16string textOf(const Block& block) {
    if (block.type != kTextValue) {
        throw FormatError("a version string's value is not text");
    }
    std::u16string text;
    // Reading stops at the first zero unit, so a length that counts the terminator and one that
    // does not give the same text.
    for (std::size_t i = 0; i < block.valueUnits; ++i) {
        const char16_t unit = block.value.u16(i * 2, "a version string's value");
        if (unit == 0) {
            break;
        }
        text.push_back(unit);
    }
    return text;
}

FixedFileInfo readFixed(const Block& root) {
    if (root.value.size() != kFixedSize) {
        throw FormatError("the fixed file information has the wrong size");
    }
    // Thirteen 32-bit fields, read in the order of the FixedFileInfo members.
    std::uint32_t fields[kFixedSize / 4];
    for (std::size_t i = 0; i < kFixedSize / 4; ++i) {
        fields[i] = root.value.u32(i * 4, "the fixed file information");
    }
    if (fields[0] != kFixedSignature) {
        throw FormatError("the fixed file information lacks its signature");
    }
    return {fields[0], fields[1], fields[2], fields[3],  fields[4],  fields[5], fields[6],
            fields[7], fields[8], fields[9], fields[10], fields[11], fields[12]};
}

std::vector<StringTable> readStringTables(ByteView data, const Block& stringFileInfo) {
    std::vector<StringTable> tables;
    for (const Block& table : childrenOf(data, stringFileInfo)) {
        StringTable result{table.key, {}};
        for (const Block& string : childrenOf(data, table)) {
            result.strings.push_back({string.key, textOf(string)});
        }
        tables.push_back(std::move(result));
    }
    return tables;
}

std::vector<Translation> readTranslations(ByteView data, const Block& varFileInfo) {
    std::vector<Translation> translations;
    for (const Block& var : childrenOf(data, varFileInfo)) {
        if (var.key != u"Translation" || var.value.size() % 4 != 0) {
            throw FormatError("VarFileInfo holds something other than a Translation");
        }
        for (std::size_t at = 0; at < var.value.size(); at += 4) {
            translations.push_back(
                {var.value.u16(at, "a translation"), var.value.u16(at + 2, "a translation")});
        }
    }
    return translations;
}

}  // namespace

VersionInfo readVersionInfo(std::span<const std::uint8_t> bytes) {
    const ByteView data(bytes);
    const Block root = readBlock(data, 0, data.size());
    if (root.key != u"VS_VERSION_INFO") {
        throw FormatError("the version data does not start with VS_VERSION_INFO");
    }
    VersionInfo info;
    info.fixed = readFixed(root);
    // Several StringFileInfo or VarFileInfo blocks are accepted, and their contents are appended
    // in order.
    for (const Block& child : childrenOf(data, root)) {
        if (child.key == u"StringFileInfo") {
            auto tables = readStringTables(data, child);
            info.stringTables.insert(info.stringTables.end(), tables.begin(), tables.end());
        } else if (child.key == u"VarFileInfo") {
            auto translations = readTranslations(data, child);
            info.translations.insert(info.translations.end(), translations.begin(),
                                     translations.end());
        } else {
            throw FormatError("the version data holds an unknown block");
        }
    }
    return info;
}

}  // namespace pe
