/*
 * Encodes an RGB buffer as a JPEG through libjpeg, with its exit-on-error handler replaced by a
 * longjmp back into writeJpeg, so a failure returns false instead of ending the process. The file
 * is held by a unique_ptr with FileCloser and is closed on both return paths. Parameters are set
 * after jpeg_set_defaults, which would otherwise overwrite them.
 */
#include "jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace photogen {
namespace {

// jpeg_error_mgr comes first so that the pointer libjpeg keeps in cinfo->err can be cast back to
// the whole struct in onError.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(err->jump, 1);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool writeJpeg(const std::filesystem::path& path, int width, int height,
               const std::vector<std::uint8_t>& rgb, int tableScale) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        std::perror(path.c_str());
        return false;
    }

    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    // setjmp returns 0 on this pass and nonzero when onError jumps back; it is armed before
    // jpeg_create_compress, which can itself fail.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.get());

    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_linear_quality(&cinfo, tableScale, TRUE);
    // Sampling and coding are spelled out so the files do not hang on the library's defaults;
    // the header fields must be, since the library writes JFIF 1.01 and no density otherwise.
    cinfo.write_JFIF_header = TRUE;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = 2;
    cinfo.density_unit = 1;
    cinfo.X_density = 72;
    cinfo.Y_density = 72;
    // Luma at 2x2 and both chroma components at 1x1 give the 4:2:0 sampling.
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 2;
    cinfo.comp_info[1].h_samp_factor = 1;
    cinfo.comp_info[1].v_samp_factor = 1;
    cinfo.comp_info[2].h_samp_factor = 1;
    cinfo.comp_info[2].v_samp_factor = 1;
    cinfo.optimize_coding = FALSE;
    cinfo.dct_method = JDCT_ISLOW;

    jpeg_start_compress(&cinfo, TRUE);
    const auto stride = static_cast<std::size_t>(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        // rgb must hold height rows of width*3 bytes; the cast only fits libjpeg's non-const row
        // type.
        auto* row = const_cast<JSAMPLE*>(rgb.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace photogen
