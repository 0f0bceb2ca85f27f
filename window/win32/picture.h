#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "window/runtime/description.h"
#include "window/win32/win32_backend.h"

namespace win32 {

// Decodes a JPEG held in memory through the system's imaging component into
// a 32-bit picture. Refuses, before decoding, any size but the one expected.
HRESULT decodePicture(runtime::Bytes jpeg, int width, int height, Picture& picture);

// The first image of an ICO file held in memory as an icon of the given size.
HRESULT iconFromFile(runtime::Bytes ico, int size, HICON& icon);

}  // namespace win32
