/*
 * Turns JPEG and ICO bytes held in memory into things the window can draw. decodePicture runs a
 * chain of imaging calls, and each step runs only if every earlier one succeeded. It hands back a
 * Picture of top-down blue-green-red rows, and Picture::paint sends those rows to a device context
 * unchanged. iconFromFile reads the first directory entry of an ICO file and builds an icon from
 * the bytes that entry points at. The Com holder releases each interface on every return path.
 */
#include "window/win32/picture.h"

#include <wincodec.h>

#include <limits>

namespace win32 {
namespace {

// Releases a COM interface when it leaves scope.
template <typename Interface>
class Com {
  public:
    Com() = default;
    ~Com() {
        if (pointer_ != nullptr) {
            pointer_->Release();
        }
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;

    // Gives the address that a creating call writes into. Each holder here is filled once, while
    // still empty: a second fill would overwrite the earlier pointer without releasing it.
    Interface** out() { return &pointer_; }
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }

  private:
    Interface* pointer_ = nullptr;
};

// The one code returned for every refused input here: empty bytes, a wrong frame size or a
// malformed ICO header.
constexpr HRESULT kWrongSize = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

// Rows of a device-independent bitmap start on four-byte boundaries.
UINT rowBytes(int width) {
    // Three bytes a pixel, rounded up to a multiple of four: width 5 gives 15 + 3 = 18, masked
    // down to 16.
    return (static_cast<UINT>(width) * 3 + 3) & ~3u;
}

// Callers must keep offset + count within the bytes. Bytes 0x34 0x12 read with count 2 give
// 0x1234: the loop starts at the last byte and shifts each earlier byte in below it.
std::uint32_t readLittleEndian(runtime::Bytes bytes, std::size_t offset, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) {
        value = value << 8 | bytes[offset + i];
    }
    return value;
}

}  // namespace

HRESULT decodePicture(runtime::Bytes jpeg, int width, int height, Picture& picture) {
    // InitializeFromMemory takes a DWORD length, so anything longer is refused rather than
    // truncated.
    if (jpeg.empty() || jpeg.size() > std::numeric_limits<DWORD>::max()) {
        return kWrongSize;
    }
    Com<IWICImagingFactory> factory;
    // Each later step checks hr, so the first failure skips the rest and is the code returned.
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(factory.out()));
    Com<IWICStream> stream;
    if (SUCCEEDED(hr)) {
        hr = factory->CreateStream(stream.out());
    }
    if (SUCCEEDED(hr)) {
        // The stream only reads the bytes, which live as long as the program.
        hr = stream->InitializeFromMemory(const_cast<BYTE*>(jpeg.data()),
                                          static_cast<DWORD>(jpeg.size()));
    }
    Com<IWICBitmapDecoder> decoder;
    if (SUCCEEDED(hr)) {
        hr = factory->CreateDecoderFromStream(stream.get(), &GUID_ContainerFormatJpeg,
                                              WICDecodeMetadataCacheOnDemand, decoder.out());
    }
    Com<IWICBitmapFrameDecode> frame;
    if (SUCCEEDED(hr)) {
        hr = decoder->GetFrame(0, frame.out());
    }
    UINT frameWidth = 0;
    UINT frameHeight = 0;
    if (SUCCEEDED(hr)) {
        hr = frame->GetSize(&frameWidth, &frameHeight);
    }
    // The expected size is compared with the frame's header before any pixels are converted or
    // copied.
    if (SUCCEEDED(hr) &&
        (frameWidth != static_cast<UINT>(width) || frameHeight != static_cast<UINT>(height))) {
        hr = kWrongSize;
    }
    Com<IWICFormatConverter> converter;
    if (SUCCEEDED(hr)) {
        hr = factory->CreateFormatConverter(converter.out());
    }
    if (SUCCEEDED(hr)) {
        hr =
            converter->Initialize(frame.get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone,
                                  nullptr, 0.0, WICBitmapPaletteTypeCustom);
    }
    if (FAILED(hr)) {
        return hr;
    }
    // picture is assigned only after CopyPixels succeeds, so on any failure the caller's picture
    // keeps its old contents.
    Picture decoded{width, height, {}};
    const UINT stride = rowBytes(width);
    decoded.rows.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    // A null rectangle copies the whole frame; the buffer size passed is exactly the stride times
    // the height allocated above.
    hr = converter->CopyPixels(nullptr, stride, stride * static_cast<UINT>(height),
                               decoded.rows.data());
    if (SUCCEEDED(hr)) {
        picture = std::move(decoded);
    }
    return hr;
}

void Picture::paint(HDC dc, int x, int y) const {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), rows.data(), &info, DIB_RGB_COLORS);
}

HRESULT iconFromFile(runtime::Bytes ico, int size, HICON& icon) {
    constexpr std::size_t kHeader = 6;
    constexpr std::size_t kEntry = 16;
    // The header must hold a reserved zero, type 1 and at least one image. The length check
    // guarantees the first 16-byte directory entry is there to read.
    if (ico.size() < kHeader + kEntry || readLittleEndian(ico, 0, 2) != 0 ||
        readLittleEndian(ico, 2, 2) != 1 || readLittleEndian(ico, 4, 2) < 1) {
        return kWrongSize;
    }
    const std::uint32_t bytes = readLittleEndian(ico, kHeader + 8, 4);
    const std::uint32_t offset = readLittleEndian(ico, kHeader + 12, 4);
    // The subtraction form cannot overflow: with 1000 bytes and an offset of 22, a length of 978
    // passes and 979 is refused.
    if (offset > ico.size() || bytes > ico.size() - offset || bytes == 0) {
        return kWrongSize;
    }
    // The image of an ICO file is the same bitmap as an RT_ICON resource.
    icon = CreateIconFromResourceEx(const_cast<BYTE*>(ico.data() + offset), bytes, TRUE, 0x00030000,
                                    size, size, LR_DEFAULTCOLOR);
    return icon != nullptr ? S_OK : HRESULT_FROM_WIN32(GetLastError());
}

}  // namespace win32
