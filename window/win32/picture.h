#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <vector>

#include "window/runtime/description.h"

namespace win32 {

// A photograph decoded once into a device-independent bitmap: top-down rows
// of three bytes a pixel (blue, green, red), the most compact form that the
// system paints as it is.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rows;

    // Paints the picture at natural size with its top-left corner at (x, y).
    void paint(HDC dc, int x, int y) const;
};

// Decodes a JPEG held in memory through the system's imaging component.
// Refuses, before decoding, any size but the one expected. The calling thread
// must have joined COM.
HRESULT decodePicture(runtime::Bytes jpeg, int width, int height, Picture& picture);

// The first image of an ICO file held in memory as an icon of the given size.
HRESULT iconFromFile(runtime::Bytes ico, int size, HICON& icon);

}  // namespace win32
