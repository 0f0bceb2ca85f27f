#include <QApplication>

#include "window/frmPrinc_form.h"
#include "window/program.h"
#include "window/qt/qt_backend.h"

int main() {
    // The program reads no command line; Qt gets a fixed one, so that options
    // such as -style or -reverse cannot change the window.
    static int argc = 1;
    static char name[] = "Vernisso791";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    qtui::configureApplication();
    qtui::QtBackend backend(window::kForm);
    return window::runProgram(backend);
}
