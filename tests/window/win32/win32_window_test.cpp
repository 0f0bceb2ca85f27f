// What only the Win32 window can show: its styles, icons and native classes.
#include <gtest/gtest.h>

#include "tests/window/program.h"
#include "window/win32/win32_backend.h"

namespace {

using testing_support::Program;

class Win32Window : public ::testing::Test {
  protected:
    void SetUp() override {
        program.start();
        // This platform's backend is the Win32 one; it is built without
        // run-time type information, as the program is.
        backend = static_cast<win32::Win32Backend*>(&program.platform().backend());
    }
    // Converts a control name into its index with Program::indexOf, then asks the backend for that
    // control's HWND.
    HWND control(const char* name) const { return backend->control(Program::indexOf(name)); }

    Program program;
    win32::Win32Backend* backend = nullptr;
};

TEST_F(Win32Window, HasAFixedSingleBorderWithTheSystemMenuAndCloseBoxOnly) {
    HWND window = backend->window();
    // The style bits sit in the low 32 bits of the LONG_PTR, so the DWORD cast keeps all of them.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    // Without a sizing frame or minimize and maximize boxes, the system menu leaves only the close
    // box.
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    wchar_t title[64] = {};
    // Titles longer than 63 characters are cut short to fit the buffer, which would make the
    // comparison below fail.
    GetWindowTextW(window, title, 64);
    EXPECT_STREQ(title, L"Tarvelle's Vernisso");
    // WM_GETICON returns 0 when no icon of that size is set, so both the big and the small icon
    // are required.
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
    // Win32 uses a system colour index plus one as the class brush, so this checks for the
    // button-face colour.
    EXPECT_EQ(static_cast<DWORD>(GetClassLongPtrW(window, GCLP_HBRBACKGROUND)),
              static_cast<DWORD>(COLOR_BTNFACE + 1));
}

TEST_F(Win32Window, ControlsAreNativeButtonsOffTheDialogManagersIds) {
    const struct {
        const char* name;
        DWORD type;
    } kButtons[] = {
        {"chkTeinteVT", BS_AUTOCHECKBOX},    {"chkCapot", BS_AUTOCHECKBOX},
        {"OptionSobre", BS_AUTORADIOBUTTON}, {"OptionXtrem", BS_AUTORADIOBUTTON},
        {"cmdQuitter", BS_PUSHBUTTON},
    };
    for (const auto& button : kButtons) {
        SCOPED_TRACE(button.name);
        HWND window = control(button.name);
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        EXPECT_EQ(std::wstring_view(name).size(), 6u);
        // Window class names are case-insensitive, so the comparison ignores case, and the length
        // check rules out a longer name that only starts with Button.
        EXPECT_EQ(_wcsicmp(name, L"Button"), 0);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
        // BS_TYPEMASK keeps only the button-type bits, so other BS_ flags on the control do not
        // change the result.
        EXPECT_EQ(style & BS_TYPEMASK, button.type);
        const int id = GetDlgCtrlID(window);
        // The dialog manager reports Enter and Escape as commands with IDOK and IDCANCEL, so a
        // button using either id would be triggered by those keys.
        EXPECT_NE(id, IDOK);
        EXPECT_NE(id, IDCANCEL);
    }
    // One group: the first option opens it, the next control closes it.
    EXPECT_TRUE(GetWindowLongPtrW(control("OptionSobre"), GWL_STYLE) & WS_GROUP);
    EXPECT_FALSE(GetWindowLongPtrW(control("OptionXtrem"), GWL_STYLE) & WS_GROUP);
    EXPECT_TRUE(GetWindowLongPtrW(control("cmdQuitter"), GWL_STYLE) & WS_GROUP);
}

}  // namespace
