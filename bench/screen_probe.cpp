/*
 * Reads an X display's raw pixel words and sends it synthetic pointer input through XTest. The
 * constructor opens one connection and keeps the default visual's red, green and blue masks in
 * State. toScreen uses those masks to turn an RGB picture into the display's own words, so
 * rowShows and shows can grab the screen with XGetImage and compare word for word, stopping at the
 * first difference. movePointer waits for the server with XSync, while clickHere only flushes.
 */
#include "bench/screen_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace bench {
namespace {

// Counts the mask's trailing zero bits, the position of the channel's lowest bit: 0x00ff0000 gives
// 16, and a zero mask gives 0.
int shiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Frees each grabbed image with XDestroyImage when its unique_ptr goes, including on the early
// returns and throws below.
struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using Image = std::unique_ptr<XImage, ImageDeleter>;

}  // namespace

struct ScreenProbe::State {
    Display* display = nullptr;
    Window root = 0;
    unsigned long red = 0;
    unsigned long green = 0;
    unsigned long blue = 0;

    // Captures the rectangle in root coordinates as a ZPixmap of all planes, then insists on
    // 32-bit pixels in least-significant-byte order, the only layout that at reads.
    Image grab(Rect area) const {
        Image image(XGetImage(display, root, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap));
        if (!image) {
            throw std::runtime_error("bench: cannot capture the screen");
        }
        if (image->bits_per_pixel != 32 || image->byte_order != LSBFirst) {
            throw std::runtime_error("bench: the screen is not 32 bits a pixel, least first");
        }
        return image;
    }

    // Finds the pixel through the image's row stride, copies four bytes with memcpy instead of
    // casting the pointer, and masks away any bits outside the three channels so the word equals
    // one built by toScreen.
    std::uint32_t at(const XImage& image, int x, int y) const {
        std::uint32_t word = 0;
        std::memcpy(&word, image.data + static_cast<std::size_t>(y) * image.bytes_per_line + x * 4,
                    sizeof word);
        return word & static_cast<std::uint32_t>(red | green | blue);
    }
};

// If the connection fails the constructor throws, so the destructor never runs on a null display.
ScreenProbe::ScreenProbe(const std::string& display) : state_(std::make_unique<State>()) {
    state_->display = XOpenDisplay(display.c_str());
    if (state_->display == nullptr) {
        throw std::runtime_error("bench: cannot connect to " + display);
    }
    state_->root = DefaultRootWindow(state_->display);
    Visual* visual = DefaultVisual(state_->display, DefaultScreen(state_->display));
    state_->red = visual->red_mask;
    state_->green = visual->green_mask;
    state_->blue = visual->blue_mask;
}

ScreenProbe::~ScreenProbe() {
    XCloseDisplay(state_->display);
}

ScreenPicture ScreenProbe::toScreen(const RgbImage& picture) const {
    ScreenPicture result{picture.width, picture.height, {}};
    result.pixels.reserve(picture.rgb.size() / 3);
    // Three bytes make one word, and a trailing partial triplet is dropped; each byte is shifted
    // to its mask's lowest bit, so with masks 0xff0000, 0xff00 and 0xff the bytes 1, 2, 3 give
    // 0x010203.
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        result.pixels.push_back(static_cast<std::uint32_t>(
            (static_cast<unsigned long>(picture.rgb[i]) << shiftOf(state_->red)) |
            (static_cast<unsigned long>(picture.rgb[i + 1]) << shiftOf(state_->green)) |
            (static_cast<unsigned long>(picture.rgb[i + 2]) << shiftOf(state_->blue))));
    }
    return result;
}

bool ScreenProbe::rowShows(Rect area, int row, const ScreenPicture& expected) {
    // Grabs a single screen row so polling stays cheap; expected must be at least area.width wide
    // and hold row `row`.
    const Image image = state_->grab({area.x, area.y + row, area.width, 1});
    for (int x = 0; x < area.width; ++x) {
        if (state_->at(*image, x, 0) !=
            expected.pixels[static_cast<std::size_t>(row) * expected.width + x]) {
            return false;
        }
    }
    return true;
}

bool ScreenProbe::shows(Rect area, const ScreenPicture& expected, std::span<const Rect> ignore) {
    const Image image = state_->grab(area);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            // Each ignore rectangle is in the area's coordinates and is tested for every pixel.
            const bool ignored = std::any_of(ignore.begin(), ignore.end(), [&](const Rect& r) {
                return r.contains({x, y});
            });
            if (!ignored && state_->at(*image, x, y) !=
                                expected.pixels[static_cast<std::size_t>(y) * expected.width + x]) {
                return false;
            }
        }
    }
    return true;
}

void ScreenProbe::movePointer(Point root) {
    XTestFakeMotionEvent(state_->display, -1, root.x, root.y, CurrentTime);
    // XSync waits until the server has handled the move, so a click sent next lands at the new
    // position.
    XSync(state_->display, False);
}

void ScreenProbe::clickHere() {
    XTestFakeButtonEvent(state_->display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(state_->display, Button1, False, CurrentTime);
    // XFlush sends both events without waiting for a reply, so a timer started before the call
    // includes little beyond the sending.
    XFlush(state_->display);
}

}  // namespace bench
