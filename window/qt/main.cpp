#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "window/frmPrinc_form.h"
#include "window/program.h"
#include "window/qt/qt_backend.h"

namespace {

// The program's status when it cannot show its window at all.
constexpr int kNoDisplayExitStatus = 2;

// While Qt starts, its messages are about reaching the display; a failure
// there is fatal to it, and would abort with a core file. Said instead in one
// line of our own, and the program ends with a status of its own.
void onStartMessage(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) {
        return;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fputs("Vernisso791 : aucun affichage X utilisable (DISPLAY n'est pas défini).\n",
                   stderr);
    } else {
        std::fprintf(stderr, "Vernisso791 : aucun affichage X utilisable à « %s ».\n", display);
    }
    std::fflush(stderr);
    std::_Exit(kNoDisplayExitStatus);
}

}  // namespace

int main() {
    // The program reads no command line; Qt gets a fixed one, so that options
    // such as -style or -reverse cannot change the window. It names the
    // platform too, which outranks QT_QPA_PLATFORM: always a window on the X
    // server (under Wayland, its X server), never one that no user sees or
    // a server listening on the network (vnc).
    static int argc = 3;
    static char name[] = "Vernisso791";
    static char platformOption[] = "-platform";
    static char platform[] = "xcb";
    static char* argv[] = {name, platformOption, platform, nullptr};
    // The photographs decode while Qt starts; each becomes its box's only
    // when the window is created, and a failure is reported then.
    auto photographs = std::make_unique<qtui::PictureDecoding>(window::kForm);
    const QtMessageHandler previous = qInstallMessageHandler(onStartMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);
    qtui::configureApplication();
    qtui::QtBackend backend(window::kForm, std::move(photographs));
    return window::runProgram(backend);
}
