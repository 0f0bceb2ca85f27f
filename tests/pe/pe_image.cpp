/*
 * Parses just enough of a PE file for the tests: the MZ check, the PE signature found through the
 * offset at 0x3C, the 20-byte COFF header, the optional header of its declared size with its data
 * directories, then the section table after it. The sections give an AddressMap through which the
 * import table and resource tree are read, and every read goes through ByteView, so a short or
 * inconsistent file throws FormatError.
 */
#include "pe_image.h"

#include "imports.h"

namespace pe {
namespace {

constexpr std::size_t kImportDirectory = 1;
constexpr std::size_t kResourceDirectory = 2;

struct DataDirectory {
    std::uint32_t rva = 0;
    std::uint32_t size = 0;
};

// The optional header's fields that differ in place between PE32 and PE32+.
struct OptionalLayout {
    std::size_t directoryCount;
    std::size_t directories;
};

OptionalLayout layoutOf(std::uint16_t magic) {
    switch (magic) {
        case kMagicPe32:
            // Offsets from the optional header's start of the directory count and of the first
            // directory.
            return {92, 96};
        case kMagicPe32Plus:
            return {108, 112};
        default:
            throw FormatError("the optional header's magic is neither PE32 nor PE32+");
    }
}

std::vector<DataDirectory> readDirectories(ByteView optional, const OptionalLayout& layout) {
    const std::size_t count = optional.u32(layout.directoryCount, "the data directory count");
    // Sliced as a whole first, so a count larger than the optional header can hold throws: 16
    // directories need 128 bytes from offset 96, within PE32's 224.
    const ByteView table = optional.slice(layout.directories, count * 8, "the data directories");
    std::vector<DataDirectory> directories;
    for (std::size_t i = 0; i < count; ++i) {
        directories.push_back(
            {table.u32(i * 8, "a data directory"), table.u32(i * 8 + 4, "a data directory")});
    }
    return directories;
}

}  // namespace

Image readImage(std::span<const std::uint8_t> bytes) {
    const ByteView file(bytes);
    if (file.u16(0, "the DOS header") != 0x5A4D) {
        throw FormatError("the file does not start with MZ");
    }
    const std::size_t peOffset = file.u32(0x3C, "the PE header's offset");
    if (file.u32(peOffset, "the PE signature") != 0x0000'4550) {
        throw FormatError("the PE signature is missing");
    }
    const ByteView coff = file.slice(peOffset + 4, 20, "the COFF header");
    const std::size_t sectionCount = coff.u16(2, "the section count");
    const std::size_t optionalSize = coff.u16(16, "the optional header's size");
    // The optional header starts after the 4-byte signature and the 20-byte COFF header.
    const ByteView optional = file.slice(peOffset + 24, optionalSize, "the optional header");

    Image image;
    image.machine = coff.u16(0, "the machine");
    image.magic = optional.u16(0, "the optional header's magic");
    image.subsystem = optional.u16(68, "the subsystem");
    const auto directories = readDirectories(optional, layoutOf(image.magic));
    image.sections = readSections(file, peOffset + 24 + optionalSize, sectionCount);

    const AddressMap map(file, image.sections);
    // Index checks cover tables with fewer directories; imports are skipped on a zero RVA,
    // resources on a zero size.
    if (directories.size() > kImportDirectory && directories[kImportDirectory].rva != 0) {
        image.importedDlls = readImportedDlls(map, directories[kImportDirectory].rva);
    }
    if (directories.size() > kResourceDirectory && directories[kResourceDirectory].size != 0) {
        const DataDirectory& resources = directories[kResourceDirectory];
        image.resources =
            readResources(map.map(resources.rva, resources.size, "the resource directory"), map);
    }
    return image;
}

}  // namespace pe
