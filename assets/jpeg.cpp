#include "assets/jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace assets {
namespace {

// libjpeg reports fatal errors through a callback that must not return;
// jump back to the decoder instead of letting it exit the process.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

[[noreturn]] void onFatalError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1);
}

// Level -1 is a warning about corrupt or truncated data, after which libjpeg
// would go on and return made-up pixels; a picture we show must be whole.
void onMessage(j_common_ptr info, int level) {
    if (level < 0) {
        onFatalError(info);
    }
}

std::size_t bytesPerPixel(PixelLayout layout) {
    return layout == PixelLayout::Bgra ? 4 : 3;
}

// Whether `pixels` holds a picture of the picture area's size.
bool fits(const PixelBuffer& pixels) {
    const std::size_t row = static_cast<std::size_t>(kPictureWidth) * bytesPerPixel(pixels.layout);
    return pixels.stride >= row &&
           pixels.bytes.size() >= pixels.stride * (kPictureHeight - 1) + row;
}

// Where the decoder writes each row of the picture area, and what is done
// with the row once it is there.
class RowTarget {
  public:
    virtual std::uint8_t* row(int y) = 0;
    // False stops the decoding.
    virtual bool written(int y) = 0;

  protected:
    ~RowTarget() = default;
};

// Decodes rows of the picture area in `layout` into `target`. Only C objects
// live in this frame, so a longjmp from libjpeg skips no destructor; nothing
// that `target` does may throw.
bool decodeRows(std::span<const std::uint8_t> bytes, PixelLayout layout, RowTarget& target) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onFatalError;
    errors.base.emit_message = onMessage;
    if (setjmp(errors.escape) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        info.image_width != static_cast<JDIMENSION>(kPictureWidth) ||
        info.image_height != static_cast<JDIMENSION>(kPictureHeight)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // BGRA rather than BGRX: libjpeg-turbo promises 255 in the fourth byte
    // only for the former, and a 32-bit RGB image must hold 255 there.
    info.out_color_space = layout == PixelLayout::Bgra ? JCS_EXT_BGRA : JCS_RGB;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW row = target.row(y);
        jpeg_read_scanlines(&info, &row, 1);
        if (!target.written(y)) {
            jpeg_destroy_decompress(&info);
            return false;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

class BufferTarget final : public RowTarget {
  public:
    explicit BufferTarget(const PixelBuffer& pixels) : pixels_(pixels) {}
    std::uint8_t* row(int y) override {
        return pixels_.bytes.data() + pixels_.stride * static_cast<std::size_t>(y);
    }
    bool written(int) override { return true; }

  private:
    const PixelBuffer& pixels_;
};

// One row buffer, each row handed on from it.
class HandedOnTarget final : public RowTarget {
  public:
    HandedOnTarget(std::span<std::uint8_t> buffer, const RowTaker& take)
        : buffer_(buffer), take_(take) {}
    std::uint8_t* row(int) override { return buffer_.data(); }
    bool written(int y) override {
        try {
            return take_(y, buffer_);
        } catch (...) {
            return false;
        }
    }

  private:
    std::span<std::uint8_t> buffer_;
    const RowTaker& take_;
};

}  // namespace

std::optional<RgbImage> decodeJpeg(std::span<const std::uint8_t> bytes) noexcept {
    try {
        RgbImage image{kPictureWidth, kPictureHeight, {}};
        image.rgb.resize(static_cast<std::size_t>(kPictureWidth) * kPictureHeight * 3);
        if (!decodeJpegInto(bytes, {image.rgb, static_cast<std::size_t>(kPictureWidth) * 3,
                                    PixelLayout::Rgb})) {
            return std::nullopt;
        }
        return image;
    } catch (...) {
        return std::nullopt;
    }
}

bool decodeJpegInto(std::span<const std::uint8_t> bytes, const PixelBuffer& pixels) noexcept {
    BufferTarget target(pixels);
    return fits(pixels) && decodeRows(bytes, pixels.layout, target);
}

bool decodeJpegRows(std::span<const std::uint8_t> bytes, PixelLayout layout,
                    const RowTaker& take) noexcept {
    try {
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(kPictureWidth) *
                                         bytesPerPixel(layout));
        HandedOnTarget target(buffer, take);
        return decodeRows(bytes, layout, target);
    } catch (...) {
        return false;
    }
}

}  // namespace assets
