/*
 * Re-encodes a decoded RGB image through libjpeg into memory at quality 95. samplesFor first lays
 * the pixels out as the chosen form needs: three bytes for progressive, one luma byte for grey, or
 * four inverted bytes for CMYK. encode then writes them one scanline at a time and copies the
 * library's output buffer into the vector it returns.
 */
#include "jpeg_variants.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace jpeg_variants {
namespace {

std::vector<std::uint8_t> samplesFor(const assets::RgbImage& image, Form form) {
    std::vector<std::uint8_t> samples;
    // Stopping at i + 2 < size drops a partial trailing pixel instead of reading past the end.
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        const int r = image.rgb[i];
        const int g = image.rgb[i + 1];
        const int b = image.rgb[i + 2];
        switch (form) {
            case Form::Progressive:
                samples.insert(samples.end(), {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]});
                break;
            case Form::Grey:
                // The integer luma weights sum to 1000, so white (255,255,255) gives 255000 / 1000
                // = 255.
                samples.push_back(static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b) / 1000));
                break;
            case Form::Cmyk:
                // Each channel is inverted and black is left at 0, so white becomes 0,0,0,0.
                samples.insert(samples.end(), {static_cast<std::uint8_t>(255 - r),
                                               static_cast<std::uint8_t>(255 - g),
                                               static_cast<std::uint8_t>(255 - b), 0});
                break;
        }
    }
    return samples;
}

}  // namespace

std::vector<std::uint8_t> encode(const assets::RgbImage& image, Form form) {
    std::vector<std::uint8_t> samples = samplesFor(image, form);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* output = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &output, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = form == Form::Grey ? 1 : form == Form::Cmyk ? 4 : 3;
    info.in_color_space = form == Form::Grey   ? JCS_GRAYSCALE
                          : form == Form::Cmyk ? JCS_CMYK
                                               : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (form == Form::Progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    // The stride matches samplesFor's layout, for example 800 x 4 = 3200 bytes per row for CMYK.
    const std::size_t stride = static_cast<std::size_t>(image.width) * info.input_components;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = samples.data() + stride * info.next_scanline;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> file(output, output + size);
    // The buffer filled through jpeg_mem_dest is released with free once it has been copied.
    std::free(output);
    return file;
}

}  // namespace jpeg_variants
