/*
 * Builds version resource data byte by byte and checks that readVersionInfo decodes it and refuses
 * broken variants. block() lays out one block and fills in its length once the children are
 * appended. text() and fixedInfo() build string and fixed-information values, and versionData()
 * assembles a root with one string table and one translation list, plus optional extra children.
 * The refusal tests cut the data short at every length, overwrite single 16-bit fields found by
 * their block's key, or add blocks the reader does not know.
 */
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "version_info.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits of `value`, low byte first.
void append16(Bytes& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void padTo4(Bytes& bytes) {
    // Pads with zero bytes up to the next multiple of four.
    bytes.resize((bytes.size() + 3) & ~std::size_t{3});
}

// One block as the version data lays it out: its length, value length and
// type, its key, then its value and children, each starting on 32 bits.
Bytes block(const std::u16string& key, std::uint16_t type, std::uint16_t valueLength,
            const Bytes& value, const std::vector<Bytes>& children = {}) {
    // Six zero bytes reserve the header, which is filled in once the total length is known; the
    // type's high byte stays zero.
    Bytes bytes(6);
    for (const char16_t unit : key + u'\0') {
        append16(bytes, unit);
    }
    padTo4(bytes);
    bytes.insert(bytes.end(), value.begin(), value.end());
    for (const Bytes& child : children) {
        // Padding goes before each child rather than after the last one, so the stated length ends
        // at the last child's final byte.
        padTo4(bytes);
        bytes.insert(bytes.end(), child.begin(), child.end());
    }
    bytes[0] = static_cast<std::uint8_t>(bytes.size());
    bytes[1] = static_cast<std::uint8_t>(bytes.size() >> 8);
    bytes[2] = static_cast<std::uint8_t>(valueLength);
    bytes[3] = static_cast<std::uint8_t>(valueLength >> 8);
    bytes[4] = static_cast<std::uint8_t>(type);
    return bytes;
}

// A string block; some compilers count the terminator in the value's
// length and some do not.
Bytes text(const std::u16string& key, const std::u16string& value, bool countTerminator = true) {
    Bytes bytes;
    for (const char16_t unit : value + u'\0') {
        append16(bytes, unit);
    }
    // The value always ends in a terminator, and only the stated length changes: u"1.00" states 5
    // units when the terminator is counted and 4 when it is not.
    return block(key, 1, static_cast<std::uint16_t>(value.size() + (countTerminator ? 1 : 0)),
                 bytes);
}

// The fixed information with every field distinct, so that a field read
// from the wrong place shows.
Bytes fixedInfo(std::uint32_t signature = 0xFEEF'04BD) {
    Bytes bytes;
    for (std::uint32_t i = 0; i < 13; ++i) {
        // Apart from the signature, field i is 0x0101'0000 * i + i; field 2, for example, is
        // 0x0202'0002.
        const std::uint32_t field = i == 0 ? signature : 0x0101'0000 * i + i;
        // The low half goes first, as in a little-endian 32-bit field.
        append16(bytes, field & 0xFFFF);
        append16(bytes, field >> 16);
    }
    return bytes;
}

Bytes versionData(bool countTerminator = true, std::vector<Bytes> extraBlocks = {}) {
    std::vector<Bytes> children = {
        block(u"StringFileInfo", 1, 0, {},
              {block(u"040C04B0", 1, 0, {},
                     {text(u"ProductName", u"Vernisso791", countTerminator),
                      text(u"InternalName", u"Vernisso791_v1", countTerminator),
                      text(u"FileVersion", u"1.00", countTerminator)})}),
        block(u"VarFileInfo", 1, 0, {},
              {block(u"Translation", 0, 8, {0x0C, 0x04, 0xB0, 0x04, 0x09, 0x04, 0xE4, 0x04})}),
    };
    children.insert(children.end(), extraBlocks.begin(), extraBlocks.end());
    // A value length of 52 matches the thirteen 4-byte fields of fixedInfo().
    return block(u"VS_VERSION_INFO", 0, 52, fixedInfo(), children);
}

// Where the block with this key starts: six bytes before its key.
std::size_t blockWithKey(const Bytes& data, const std::u16string& key) {
    Bytes pattern;
    for (const char16_t unit : key + u'\0') {
        append16(pattern, unit);
    }
    const auto found = std::search(data.begin(), data.end(), pattern.begin(), pattern.end());
    // The terminator is part of the pattern, so a key cannot match where it is only the start of a
    // longer key.
    return static_cast<std::size_t>(found - data.begin()) - 6;
}

void put16(Bytes& data, std::size_t offset, std::uint16_t value) {
    // `at` throws std::out_of_range instead of writing past the data.
    data.at(offset) = static_cast<std::uint8_t>(value);
    data.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

TEST(VersionInfoReader, ReadsEveryField) {
    const pe::VersionInfo info = pe::readVersionInfo(versionData());
    const pe::FixedFileInfo& f = info.fixed;
    const std::uint32_t read[] = {
        f.signature,        f.structVersion, f.fileVersionMs, f.fileVersionLs, f.productVersionMs,
        f.productVersionLs, f.fileFlagsMask, f.fileFlags,     f.fileOs,        f.fileType,
        f.fileSubtype,      f.fileDateMs,    f.fileDateLs};
    EXPECT_EQ(read[0], 0xFEEF'04BDu);
    for (std::uint32_t i = 1; i < 13; ++i) {
        EXPECT_EQ(read[i], 0x0101'0000 * i + i) << "field " << i;
    }
    ASSERT_EQ(info.stringTables.size(), 1u);
    EXPECT_EQ(info.stringTables[0].key, u"040C04B0");
    const std::vector<pe::VersionString> strings = {{u"ProductName", u"Vernisso791"},
                                                    {u"InternalName", u"Vernisso791_v1"},
                                                    {u"FileVersion", u"1.00"}};
    EXPECT_EQ(info.stringTables[0].strings, strings);
    const std::vector<pe::Translation> translations = {{0x040C, 1200}, {0x0409, 1252}};
    EXPECT_EQ(info.translations, translations);
}

TEST(VersionInfoReader, ReadsStringsAlikeWhetherTheirLengthCountsTheTerminator) {
    const auto counted = pe::readVersionInfo(versionData(true));
    const auto uncounted = pe::readVersionInfo(versionData(false));
    ASSERT_EQ(uncounted.stringTables.size(), 1u);
    EXPECT_EQ(uncounted.stringTables[0].strings, counted.stringTables.at(0).strings);
}

TEST(VersionInfoReader, RefusesEveryTruncation) {
    const Bytes data = versionData();
    // Every prefix shorter than the whole data must throw, the empty one included.
    for (std::size_t size = 0; size < data.size(); ++size) {
        EXPECT_THROW(pe::readVersionInfo(std::span(data).first(size)), pe::FormatError)
            << size << " bytes";
    }
}

TEST(VersionInfoReader, RefusesInconsistentData) {
    // One 16-bit field of a block, found by its key, overwritten.
    struct Patch {
        const char* name;
        std::u16string blockKey;
        std::size_t field;
        std::uint16_t value;
    };
    // Field 0 is a block's length, 2 its value length, 4 its type and 6 its first key unit. On the
    // root, 40 is the first byte of the signature: the 6-byte header plus the 32 bytes of key and
    // terminator.
    const Patch patches[] = {
        {"a root shorter than its header", u"VS_VERSION_INFO", 0, 4},
        {"a key running past its block", u"VS_VERSION_INFO", 0, 20},
        {"fixed information of the wrong size", u"VS_VERSION_INFO", 2, 48},
        {"fixed information without its signature", u"VS_VERSION_INFO", 40, 0},
        {"another root key", u"VS_VERSION_INFO", 6, 'W'},
        {"a child longer than its parent", u"040C04B0", 0, 0x7FF0},
        {"a string value longer than its block", u"ProductName", 2, 0x7FF0},
        {"a string value that is not text", u"ProductName", 4, 0},
    };
    const Bytes good = versionData();
    // The unpatched data must read cleanly, so each throw below comes from its patch.
    ASSERT_NO_THROW(pe::readVersionInfo(good));
    for (const Patch& patch : patches) {
        SCOPED_TRACE(patch.name);
        Bytes data = good;
        put16(data, blockWithKey(data, patch.blockKey) + patch.field, patch.value);
        EXPECT_THROW(pe::readVersionInfo(data), pe::FormatError);
    }
}

TEST(VersionInfoReader, RefusesBlocksItDoesNotKnow) {
    const std::pair<const char*, Bytes> extras[] = {
        {"a comment beside the two known blocks", block(u"Comments", 1, 0, {})},
        {"a translation cut short",
         block(u"VarFileInfo", 1, 0, {}, {block(u"Translation", 0, 3, {1, 2, 3})})},
    };
    for (const auto& [name, extra] : extras) {
        SCOPED_TRACE(name);
        // A Translation value of 3 bytes fails the check that the value is a whole number of
        // 4-byte pairs.
        EXPECT_THROW(pe::readVersionInfo(versionData(true, {extra})), pe::FormatError);
    }
}

}  // namespace
