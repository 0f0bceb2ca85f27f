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

// Decodes into `pixels` (already sized for the picture area). Only C objects
// live in this frame, so a longjmp from libjpeg skips no destructor.
bool decodeInto(std::span<const std::uint8_t> bytes, std::uint8_t* pixels) {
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
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    constexpr std::size_t stride = static_cast<std::size_t>(kPictureWidth) * 3;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + stride * info.output_scanline;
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
        if (!decodeInto(bytes, image.rgb.data())) {
            return std::nullopt;
        }
        return image;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace assets
