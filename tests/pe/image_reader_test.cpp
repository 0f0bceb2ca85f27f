/*
 * Round-trip tests of the reader against files the builder writes: a sample image is read back for
 * PE32 and PE32+, an empty spec yields no imports or resources, every shorter prefix of the sample
 * must throw FormatError, and so must each copy with one field overwritten at an offset taken from
 * Landmarks.
 */
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image_builder.h"
#include "pe_image.h"

namespace {

using pe_fixture::buildImage;
using pe_fixture::ImageSpec;
using pe_fixture::Landmarks;

// Named and numbered types and names, two languages under one name, and data
// of a length that is not a multiple of four.
ImageSpec sampleSpec() {
    ImageSpec spec;
    spec.dlls = {"KERNEL32.dll", "msvcrt.dll"};
    // Listed in the order the tree needs: the named type first, then types 3 and 16, and under
    // type 16 name 1 the language 0x0409 before 0x040C; the 3- and 5-byte data exercise the
    // padding.
    spec.resources = {
        {u"DATA", u"LOGO", 0, {9, 8, 7}},
        {std::uint16_t{3}, std::uint16_t{30001}, 0, {1, 2, 3, 4, 5}},
        {std::uint16_t{16}, std::uint16_t{1}, 0x0409, {6, 7, 8, 9}},
        {std::uint16_t{16}, std::uint16_t{1}, 0x040C, {10, 11}},
    };
    return spec;
}

void expectResourcesAre(const std::vector<pe::Resource>& read,
                        const std::vector<pe_fixture::ResourceSpec>& written) {
    // Comparison is by index, which holds because the reader returns resources in tree order and
    // the spec is already in that order; ASSERT_EQ stops only this helper.
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].type, written[i].type);
        EXPECT_EQ(read[i].name, written[i].name);
        EXPECT_EQ(read[i].language, written[i].language);
        EXPECT_EQ(read[i].data, written[i].data);
    }
}

TEST(ImageReader, ReadsBackWhatWasWrittenForBothWidths) {
    struct Case {
        std::uint16_t machine;
        std::uint16_t magic;
        std::uint16_t subsystem;
    };
    for (const Case c : {Case{pe::kMachineI386, pe::kMagicPe32, 2},
                         Case{pe::kMachineAmd64, pe::kMagicPe32Plus, 3}}) {
        SCOPED_TRACE(c.magic);
        ImageSpec spec = sampleSpec();
        spec.machine = c.machine;
        spec.magic = c.magic;
        spec.subsystem = c.subsystem;
        const pe::Image image = pe::readImage(buildImage(spec).bytes);
        EXPECT_EQ(image.machine, c.machine);
        EXPECT_EQ(image.magic, c.magic);
        EXPECT_EQ(image.subsystem, c.subsystem);
        ASSERT_EQ(image.sections.size(), 1u);
        EXPECT_EQ(image.sections[0].name, ".data");
        EXPECT_EQ(image.importedDlls, spec.dlls);
        expectResourcesAre(image.resources, spec.resources);
    }
}

TEST(ImageReader, ReadsAFileWithoutImportsOrResources) {
    const pe::Image image = pe::readImage(buildImage(ImageSpec{}).bytes);
    EXPECT_TRUE(image.importedDlls.empty());
    EXPECT_TRUE(image.resources.empty());
}

TEST(ImageReader, RefusesEveryTruncation) {
    const auto bytes = buildImage(sampleSpec()).bytes;
    // Each prefix from 0 bytes up to one byte short of the whole file is tried, so even a cut that
    // removes only the last byte must be refused.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_THROW(pe::readImage(std::span(bytes).first(size)), pe::FormatError)
            << size << " bytes";
    }
}

TEST(ImageReader, RefusesInconsistentFields) {
    struct Corruption {
        const char* name;
        // A pointer to the Landmarks member whose file offset, plus offset, is where width bytes
        // of value are written.
        std::size_t Landmarks::*field;
        std::size_t offset;
        std::size_t width;
        std::uint32_t value;
    };
    // Offsets within the resource root follow its layout: +12 and +14 hold the named and numbered
    // counts, +16 the first entry's ID, +20 its target and +24 the second entry's ID; so
    // 0x8000'0000 at +20 points the first type back at the root itself, and 0x0001'0003 at +24
    // widens the numbered type 3.
    const Corruption corruptions[] = {
        {"no MZ", &Landmarks::dosSignature, 0, 2, 0x4D5A},
        {"PE header past the end", &Landmarks::peOffsetField, 0, 4, 0xFFFF'FFF0},
        {"no PE signature", &Landmarks::peSignature, 0, 1, 'X'},
        {"unknown optional header magic", &Landmarks::magic, 0, 2, 0x0107},
        {"optional header too small for its directories", &Landmarks::optionalSize, 0, 2, 96},
        {"more directories than the optional header holds", &Landmarks::directoryCount, 0, 4,
         0x1000'0000},
        {"section table past the end", &Landmarks::sectionCount, 0, 2, 0xFFFF},
        {"section data past the end", &Landmarks::sectionHeader, 16, 4, 0x7FFF'FFFF},
        {"section offset wrapping around", &Landmarks::sectionHeader, 20, 4, 0xFFFF'FFFF},
        {"section shorter than its import table", &Landmarks::sectionHeader, 8, 4, 0x20},
        {"import table in no section", &Landmarks::importDirectory, 0, 4, 0x0080'0000},
        {"DLL name in no section", &Landmarks::firstImportName, 0, 4, 0x00FF'0000},
        {"resource tree in no section", &Landmarks::resourceDirectory, 0, 4, 0x00FF'0000},
        {"resource tree longer than its section", &Landmarks::resourceDirectory, 4, 4, 0x0010'0000},
        {"root listing more entries than it holds", &Landmarks::resourceRoot, 14, 2, 0x7FFF},
        {"named count disagreeing with the entries", &Landmarks::resourceRoot, 12, 2, 0},
        {"type name past the tree", &Landmarks::resourceRoot, 16, 4, 0x8000'FFFF},
        {"type entry leading back to the root", &Landmarks::resourceRoot, 20, 4, 0x8000'0000},
        {"type entry pointing at data", &Landmarks::resourceRoot, 20, 4, 0},
        {"type id wider than 16 bits", &Landmarks::resourceRoot, 24, 4, 0x0001'0003},
        {"language given as a string", &Landmarks::firstLanguageEntry, 0, 4, 0x8000'0000},
        {"language entry pointing at a directory", &Landmarks::firstLanguageEntry, 4, 4,
         0x8000'0000},
        {"data entry past the tree", &Landmarks::firstLanguageEntry, 4, 4, 0x0010'0000},
        {"resource data in no section", &Landmarks::firstDataEntry, 0, 4, 0x00FF'0000},
        {"resource data past its section", &Landmarks::firstDataEntry, 4, 4, 0xFFFF'FFFF},
    };
    const auto built = buildImage(sampleSpec());
    // The untouched file must read cleanly, so each later throw comes from its one corruption.
    ASSERT_NO_THROW(pe::readImage(built.bytes));
    for (const Corruption& c : corruptions) {
        SCOPED_TRACE(c.name);
        auto bytes = built.bytes;
        // A fresh copy each time keeps corruptions from stacking.
        pe_fixture::put(bytes, built.at.*c.field + c.offset, c.width, c.value);
        EXPECT_THROW(pe::readImage(bytes), pe::FormatError);
    }
}

}  // namespace
