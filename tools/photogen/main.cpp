// Renders the ten photographs of the car and writes them as <dir>/<Id>.jpg, and their label
// masks as <labels>/<Id>.pgm when asked.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <thread>

#include "compose.h"
#include "develop.h"
#include "jpeg_writer.h"
#include "pgm_writer.h"

namespace {

using namespace photogen;

// The standard tables at 22 percent, libjpeg's quality 89, where the files come out at 110 to
// 125 kB.
constexpr int kTableScale = 22;

// threads defaults to the reported hardware thread count, or 1 when that is reported as 0; an
// empty labelDir means no label masks are written.
struct Settings {
    std::filesystem::path outputDir;
    std::filesystem::path labelDir;
    int samplesPerAxis = 6;
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
};

// from_chars must consume the whole text, so "6x" fails, and 0 or a negative value is rejected as
// well.
bool parseInt(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value > 0;
}

// Each flag takes the next argument as its value; the first bare argument becomes outputDir, and a
// second bare one, an unknown flag or a flag with nothing after it fails the parse.
bool parse(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--samples-per-axis" && i + 1 < argc) {
            if (!parseInt(argv[++i], s.samplesPerAxis))
                return false;
        } else if (arg == "--threads" && i + 1 < argc) {
            if (!parseInt(argv[++i], s.threads))
                return false;
        } else if (arg == "--labels" && i + 1 < argc) {
            s.labelDir = argv[++i];
        } else if (s.outputDir.empty() && !arg.starts_with("--")) {
            s.outputDir = arg;
        } else {
            return false;
        }
    }
    return !s.outputDir.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parse(argc, argv, settings)) {
        std::fprintf(
            stderr,
            "usage: photogen OUTPUT_DIR [--labels DIR] [--samples-per-axis N] [--threads N]\n");
        // Status 2 marks a usage error; 1 marks a failed write.
        return 2;
    }
    const Camera camera;
    const Rect whole{0, 0, kWidth - 1, kHeight - 1};
    // The kit and bonnet renders also carry these three retouches, so their pixels agree with
    // photographs that apply all three.
    const unsigned sober = kSideTint | kScreenTint | kLowered;
    auto pass = [&](unsigned retouches, const Rect& area, Frame& frame) {
        render(Scene(camera, retouches), camera, area, settings.samplesPerAxis, settings.threads,
               frame);
    };

    // Six renders: the whole frame once, then each retouch only inside its own region, for compose
    // to take pixels from.
    Renders r;
    pass(0, whole, r.base);
    pass(kSideTint, kSideGlassRegion, r.sideTint);
    pass(kScreenTint, kWindscreenRegion, r.screenTint);
    pass(kLowered, kLoweringRegion, r.lowered);
    pass(sober | kBodyKit, kBodyKitRegion, r.bodyKit);
    pass(sober | kBodyKit | kBlackBonnet, kBonnetRegion, r.blackBonnet);

    // All ten photographs reuse the same six renders; only compose, develop and the writes run per
    // photograph.
    for (const Photograph& photo : kPhotographs) {
        const Composed picture = compose(r, photo.retouches);
        const auto path = settings.outputDir / (std::string(photo.id) + ".jpg");
        // The kit's repainted mask serves as develop's retouched set, so those pixels are settled
        // and take no grain.
        if (!writeJpeg(path, kWidth, kHeight,
                       develop(picture.rgb, picture.repainted, picture.labels), kTableScale))
            return 1;
        std::printf("%s\n", path.c_str());
        if (settings.labelDir.empty())
            continue;
        const auto labelPath = settings.labelDir / (std::string(photo.id) + ".pgm");
        // writePgm prints nothing itself, so the path is reported here before the exit with status
        // 1.
        if (!writePgm(labelPath, kWidth, kHeight, picture.labels)) {
            std::perror(labelPath.c_str());
            return 1;
        }
    }
    return 0;
}
