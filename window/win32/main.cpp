#include <objbase.h>

#include "window/frmPrinc_form.h"
#include "window/program.h"
#include "window/win32/win32_backend.h"

// The program reads no command line: the arguments are left as they come.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The imaging component that decodes the photographs is a COM server.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
        return 1;
    }
    int status = 1;
    {
        win32::Win32Backend backend(window::kForm, instance);
        status = window::runProgram(backend);
    }
    CoUninitialize();
    return status;
}
