// The floor: the least a Qt 6 program can do to show one of our photographs
// in a window of our window's size. Start-up and memory are measured against
// it. The JPEG is built in, as the program's are, and libjpeg-turbo decodes
// it straight into the 32-bit image that is painted.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

extern "C" const unsigned char floor_photograph[];
extern "C" const unsigned char floor_photograph_end[];

// The bytes of the photograph (path from the build), in read-only data.
asm(".section .rodata\n"
    ".global floor_photograph\n"
    "floor_photograph:\n"
    ".incbin \"" FLOOR_PHOTOGRAPH
    "\"\n"
    ".global floor_photograph_end\n"
    "floor_photograph_end:\n"
    ".previous\n");

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

[[noreturn]] void onFatalError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1);
}

// Only C objects live here, so a longjmp skips no destructor.
bool decodeInto(QImage& image) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onFatalError;
    if (setjmp(errors.escape) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, floor_photograph,
                 static_cast<unsigned long>(floor_photograph_end - floor_photograph));
    jpeg_read_header(&info, TRUE);
    // QImage::Format_RGB32 is 0xffRRGGBB in native order: B, G, R, X in memory.
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    if (info.output_width != static_cast<JDIMENSION>(image.width()) ||
        info.output_height != static_cast<JDIMENSION>(image.height())) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

class Window final : public QWidget {
  public:
    explicit Window(QImage photograph) : photograph_(std::move(photograph)) {
        setWindowTitle(QStringLiteral("Floor"));
        setFixedSize(815, 669);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPoint(8, 6), photograph_);
    }

  private:
    QImage photograph_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QImage photograph(800, 600, QImage::Format_RGB32);
    if (!decodeInto(photograph)) {
        std::fputs("floor: cannot decode the photograph\n", stderr);
        return EXIT_FAILURE;
    }
    Window window(std::move(photograph));
    window.show();
    return QApplication::exec();
}
