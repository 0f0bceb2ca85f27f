// The floor on Windows: a bare Win32 window of the program's size showing one
// of the same photographs, decoded by the same system imaging component.
#include <objbase.h>
#include <windows.h>

#include "assets/embedded.h"
#include "window/win32/picture.h"

namespace {

// Decoded once in wWinMain before the window exists, then read by every WM_PAINT.
win32::Picture picture;

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            // Drawn at client offset (8, 6), where the Wine bench expects the 800 by 600
            // photograph.
            picture.paint(dc, 8, 6);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_DESTROY:
            // Ends the message loop below once the window is closed.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // COM is initialised on this thread before the imaging component decodes.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Decodes the embedded photograph at 800 by 600; on failure the program exits before any
    // window is made.
    if (FAILED(win32::decodePicture(assets::DeBase_jpg, 800, 600, picture))) {
        return 1;
    }
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = procedure;
    type.hInstance = instance;
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = L"Floor";
    RegisterClassExW(&type);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    // The wanted client size; AdjustWindowRectEx grows it to the outer size this style needs, and
    // the style has no sizing border, so the size stays fixed.
    RECT frame{0, 0, 815, 669};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    HWND window = CreateWindowExW(0, L"Floor", L"Floor", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                  nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    CoUninitialize();
    return 0;
}
