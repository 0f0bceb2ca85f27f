// The photographs' share of the Windows program file: the bytes of the ten
// JPEG files, found whole in the file, over the file's size.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The stems of the ten photographs; each is read as PHOTOGRAPHS_DIR/<stem>.jpg and must appear
// whole inside the program file to count.
constexpr const char* kPhotographs[] = {"DeBase", "Aseul", "Bseul", "Cseul", "AB",
                                        "AC",     "BC",    "ABC",   "Xtrem", "XtremCapotNoir"};

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Binary mode and istreambuf_iterator copy every byte unchanged; a file that cannot be opened
    // yields an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path program = WINDOWS_PROGRAM;
    const std::filesystem::path photographs = PHOTOGRAPHS_DIR;
    // Only two forms are accepted, no arguments or exactly "--program PATH"; any other count or
    // flag prints the usage and fails.
    if (argc == 3 && std::string_view(argv[1]) == "--program") {
        program = argv[2];
    } else if (argc != 1) {
        std::fputs("usage: bench_program_file [--program PATH]\n", stderr);
        return EXIT_FAILURE;
    }
    // A missing program is reported as skipped and exits with success, so the bench does not fail
    // a build that lacks the Windows program.
    if (program.empty() || !std::filesystem::is_regular_file(program)) {
        std::printf(
            "Photographs' share of the Windows program file: skipped, no file at \"%s\" "
            "(configure with -DVERNISSO_WINDOWS_PROGRAM=PATH or pass --program PATH)\n",
            program.c_str());
        return EXIT_SUCCESS;
    }
    const std::string file = readFile(program);
    std::size_t found = 0;
    std::vector<std::string> missing;
    for (const char* id : kPhotographs) {
        const std::string jpeg = readFile(photographs / (std::string(id) + ".jpg"));
        const std::boyer_moore_horspool_searcher searcher(jpeg.begin(), jpeg.end());
        // An empty JPEG is refused before searching, because std::search with an empty pattern
        // returns the start and would count it as found; it is listed as missing instead.
        if (!jpeg.empty() && std::search(file.begin(), file.end(), searcher) != file.end()) {
            // A photograph adds its size once, however many copies the file holds; for example,
            // 950000 of 1000000 bytes prints 95.0 %.
            found += jpeg.size();
        } else {
            missing.emplace_back(id);
        }
    }
    std::printf("Photographs' share of the Windows program file %s:\n", program.c_str());
    std::printf("  %zu of %zu bytes, %.1f %%   (goal: at least 95 %%)\n", found, file.size(),
                100.0 * static_cast<double>(found) / static_cast<double>(file.size()));
    for (const std::string& id : missing) {
        std::printf("  %s.jpg is not in the file byte for byte\n", id.c_str());
    }
    return EXIT_SUCCESS;
}
