/*
 * Checks a built program file: ProgramFile reads and parses it once into a shared static Image,
 * and the tests compare its machine, magic, subsystem, imported DLLs, resource list, icon, icon
 * group and version resource with fixed expectations. One test reads the raw bytes instead and
 * looks for each photograph inside them. resource() is the lookup the resource tests share.
 */
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "byte_view.h"
#include "pe_image.h"
#include "preview/photo.h"
#include "program_file.h"
#include "version_info.h"

namespace {

constexpr std::uint16_t kIconType = 3;
constexpr std::uint16_t kIconGroupType = 14;
constexpr std::uint16_t kVersionType = 16;
constexpr std::uint16_t kIconId = 30001;
constexpr std::uint16_t kNeutral = 0x0000;
constexpr std::uint16_t kFrench = 0x040C;

// A file that cannot be opened yields an empty vector, which the callers treat as unreadable.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The program file is read once for all the checks.
class ProgramFile : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        const auto bytes = readFile(programUnderTest().path);
        // An assertion here only leaves SetUpTestSuite, with image_ still empty; a malformed file
        // throws FormatError from readImage instead.
        ASSERT_FALSE(bytes.empty()) << "cannot read " << programUnderTest().path;
        image_ = pe::readImage(bytes);
    }

    // Returns the first resource of the type; a missing one throws, which googletest reports as a
    // failure of the calling test.
    static const pe::Resource& resource(std::uint16_t type) {
        const auto found =
            std::find_if(image_.resources.begin(), image_.resources.end(),
                         [type](const pe::Resource& r) { return r.type == pe::ResourceId{type}; });
        if (found == image_.resources.end()) {
            throw std::runtime_error("no resource of type " + std::to_string(type));
        }
        return *found;
    }

    static inline pe::Image image_;
};

TEST_F(ProgramFile, IsAWindowsGuiProgramForItsMachine) {
    EXPECT_EQ(image_.machine, programUnderTest().machine);
    EXPECT_EQ(image_.magic, programUnderTest().magic);
    EXPECT_EQ(image_.subsystem, pe::kSubsystemWindowsGui);
}

// The program is linked statically so that it runs from its file alone: no
// MinGW runtime DLL (libstdc++, libgcc, winpthread) may be imported.
TEST_F(ProgramFile, ImportsOnlyTheSystemsOwnDlls) {
    const std::vector<std::string> system = {"kernel32.dll", "user32.dll",   "gdi32.dll",
                                             "ole32.dll",    "oleaut32.dll", "windowscodecs.dll",
                                             "msvcrt.dll",   "comctl32.dll", "advapi32.dll",
                                             "shell32.dll",  "uxtheme.dll"};
    // An empty import list would pass the loop below without checking anything.
    EXPECT_FALSE(image_.importedDlls.empty());
    // Taken by value so it can be lowercased, since the table may spell a name in any case, such
    // as KERNEL32.dll.
    for (std::string dll : image_.importedDlls) {
        std::transform(dll.begin(), dll.end(), dll.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_NE(std::find(system.begin(), system.end(), dll), system.end())
            << dll << " is not a system DLL";
    }
}

// The file is meant to be its photographs and little else: each of the ten
// committed JPEG files lies in it whole, and together they are at least 95 %
// of it. A C++ runtime with exceptions linked in again would take it to 80 %.
TEST(ProgramFileContents, IsAtLeastNinetyFivePercentTheTenPhotographs) {
    const auto file = readFile(programUnderTest().path);
    ASSERT_FALSE(file.empty());
    std::size_t photographBytes = 0;
    for (const preview::Photo photo : preview::kPhotos) {
        const std::string name(preview::photoName(photo));
        const auto photograph = readFile(std::string(PHOTOGRAPHS_DIR) + "/" + name + ".jpg");
        ASSERT_FALSE(photograph.empty()) << name;
        // Each photograph must appear as one contiguous run of bytes, not just be matched by size.
        EXPECT_NE(std::search(file.begin(), file.end(), photograph.begin(), photograph.end()),
                  file.end())
            << name << ".jpg is not in the program file whole";
        photographBytes += photograph.size();
    }
    // A ratio of sizes: 950,000 photograph bytes in a 1,000,000-byte file give exactly 0.95 and
    // pass.
    EXPECT_GE(double(photographBytes) / double(file.size()), 0.95)
        << photographBytes << " bytes of photographs in a file of " << file.size();
}

TEST_F(ProgramFile, HoldsExactlyTheIconItsGroupAndTheVersion) {
    struct Expected {
        std::uint16_t type;
        std::uint16_t name;
        std::uint16_t language;
    };
    const Expected expected[] = {
        {kIconType, kIconId, kNeutral},
        {kIconGroupType, 1, kNeutral},
        {kVersionType, 1, kFrench},
    };
    // The order is the reader's tree order, sorted by type: icon, icon group, then version.
    ASSERT_EQ(image_.resources.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(image_.resources[i].type, pe::ResourceId{expected[i].type});
        EXPECT_EQ(image_.resources[i].name, pe::ResourceId{expected[i].name});
        EXPECT_EQ(image_.resources[i].language, expected[i].language);
    }
}

TEST_F(ProgramFile, IconIsTheImageOfTheCommittedIconFileByteForByte) {
    const auto iconFile = readFile(COMMITTED_ICON);
    const pe::ByteView icon(iconFile);
    // Fields of the icon file's first directory entry, which follows its 6-byte header: the image
    // size at 14 and its offset at 18. The icon resource holds only those image bytes, with no
    // file header.
    const std::size_t size = icon.u32(14, "the icon's image size");
    const auto image = icon.slice(icon.u32(18, "the icon's image offset"), size, "the icon image");
    ASSERT_EQ(size, 2216u);
    EXPECT_EQ(resource(kIconType).data,
              std::vector<std::uint8_t>(image.bytes().begin(), image.bytes().end()));
}

TEST_F(ProgramFile, IconGroupHasOneEntryNamingTheIcon) {
    const auto& data = resource(kIconGroupType).data;
    // A 6-byte header and one 14-byte entry; the entry repeats the icon file's fields but ends
    // with the 2-byte resource ID instead of a 4-byte offset, tying the group to the icon stored
    // under kIconId.
    ASSERT_EQ(data.size(), 6u + 14u);
    const pe::ByteView group(data);
    EXPECT_EQ(group.u16(0, "reserved"), 0);
    EXPECT_EQ(group.u16(2, "type"), 1);
    EXPECT_EQ(group.u16(4, "count"), 1);
    EXPECT_EQ(group.u8(6, "width"), 32);
    EXPECT_EQ(group.u8(7, "height"), 32);
    EXPECT_EQ(group.u8(8, "colour count"), 0);
    EXPECT_EQ(group.u8(9, "reserved"), 0);
    EXPECT_EQ(group.u16(10, "planes"), 1);
    EXPECT_EQ(group.u16(12, "bits per pixel"), 8);
    EXPECT_EQ(group.u32(14, "image size"), 2216u);
    EXPECT_EQ(group.u16(18, "icon id"), kIconId);
}

TEST_F(ProgramFile, VersionHasItsFixedFields) {
    const pe::FixedFileInfo fixed = pe::readVersionInfo(resource(kVersionType).data).fixed;
    // The high word is the major and the low word the minor number, so 0x0001'0000 with a zero low
    // part is version 1.0.0.0.
    EXPECT_EQ(fixed.fileVersionMs, 0x0001'0000u);
    EXPECT_EQ(fixed.fileVersionLs, 0u);
    EXPECT_EQ(fixed.productVersionMs, 0x0001'0000u);
    EXPECT_EQ(fixed.productVersionLs, 0u);
    EXPECT_EQ(fixed.fileFlagsMask, 0u);
    EXPECT_EQ(fixed.fileFlags, 0u);
    EXPECT_EQ(fixed.fileOs, 4u) << "VOS__WINDOWS32";
    EXPECT_EQ(fixed.fileType, 1u) << "VFT_APP";
    EXPECT_EQ(fixed.fileSubtype, 0u);
    EXPECT_EQ(fixed.fileDateMs, 0u);
    EXPECT_EQ(fixed.fileDateLs, 0u);
}

TEST_F(ProgramFile, VersionHasTheFiveStringsInFrenchAndNoOthers) {
    const pe::VersionInfo info = pe::readVersionInfo(resource(kVersionType).data);
    // The code page 1200 is 0x04B0, so with language 0x040C the string table key reads 040C04B0.
    const std::vector<pe::Translation> french = {{kFrench, 1200}};
    EXPECT_EQ(info.translations, french);
    ASSERT_EQ(info.stringTables.size(), 1u);
    EXPECT_EQ(info.stringTables[0].key, u"040C04B0");
    std::map<std::u16string, std::u16string> strings;
    for (const pe::VersionString& s : info.stringTables[0].strings) {
        // emplace returns false for a key already present, so a string given twice fails here
        // before the maps are compared.
        EXPECT_TRUE(strings.emplace(s.key, s.value).second)
            << "twice: " << testing::PrintToString(s.key);
    }
    const std::map<std::u16string, std::u16string> expected = {
        {u"ProductName", u"Vernisso791"},
        {u"FileVersion", u"1.00"},
        {u"ProductVersion", u"1.00"},
        {u"InternalName", u"Vernisso791_v1"},
        {u"OriginalFilename", u"Vernisso791_v1.exe"},
    };
    EXPECT_EQ(strings, expected);
}

}  // namespace
