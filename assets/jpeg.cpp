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

// Decodes into `pixels`, which fits the picture area. Only C objects live in
// this frame, so a longjmp from libjpeg skips no destructor.
bool decodeFitting(std::span<const std::uint8_t> bytes, const PixelBuffer& pixels) {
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
    info.out_color_space = pixels.layout == PixelLayout::Bgra ? JCS_EXT_BGRA : JCS_RGB;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.bytes.data() + pixels.stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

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
    return fits(pixels) && decodeFitting(bytes, pixels);
}

}  // namespace assets
