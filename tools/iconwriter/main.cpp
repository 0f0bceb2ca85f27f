#include <cstdio>
#include <fstream>

#include "ico_file.h"
#include "picture.h"

// Writes the window's icon to the given path; the committed copy in assets/
// is this program's output.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: iconwriter <output.ico>\n");
        return 2;
    }
    const auto bytes = iconwriter::encodeIcon(iconwriter::drawArrow());
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "iconwriter: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
