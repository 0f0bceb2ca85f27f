#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace bench {

using e2e::Point;
using e2e::Rect;
using e2e::RgbImage;

// A picture in the screen's own pixel values, one 32-bit word a pixel.
struct ScreenPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// A second connection to a virtual screen, for timing what reaches it: the
// harness's capture converts every pixel to RGB, too slow to poll at the
// resolution of a frame. Compares raw screen words, and sends clicks without
// the harness's settling pauses, so that a click can be timed.
class ScreenProbe {
  public:
    explicit ScreenProbe(const std::string& display);
    ~ScreenProbe();
    ScreenProbe(const ScreenProbe&) = delete;
    ScreenProbe& operator=(const ScreenProbe&) = delete;

    ScreenPicture toScreen(const RgbImage& picture) const;

    // Whether row `row` of `area` (root coordinates) shows that row of `expected`.
    bool rowShows(Rect area, int row, const ScreenPicture& expected);
    // Whether `area` shows `expected` everywhere outside `ignore` (in the
    // area's coordinates).
    bool shows(Rect area, const ScreenPicture& expected, std::span<const Rect> ignore);

    void movePointer(Point root);
    // A press and a release of the left button, sent at once.
    void clickHere();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace bench
