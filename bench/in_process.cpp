// CocheDecoche and the repaint it causes, in process on the real Qt backend
// and the real procedures: the part of a click that is the program's own,
// without the X server's. Prints the figures; it passes or fails nothing.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/selections.h"
#include "preview/photo.h"
#include "window/frmPrinc.h"
#include "window/frmPrinc_form.h"
#include "window/qt/qt_backend.h"
#include "window/runtime/runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts the paints a widget receives.
class PaintCounter final : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

int measure() {
    qtui::configureApplication();
    qtui::QtBackend backend(window::kForm);
    runtime::Runtime runtime(window::kForm, backend);
    window::frmPrinc form(runtime);
    form.wireEvents(backend);
    if (!runtime.open([&] { form.ChargementFenetre(); })) {
        std::fputs("bench_in_process: the window did not open\n", stderr);
        return EXIT_FAILURE;
    }
    backend.show();
    QApplication::processEvents();

    std::array<PaintCounter, preview::kPhotos.size()> counters;
    for (std::size_t p = 0; p < counters.size(); ++p) {
        backend.control(window::photoBox(preview::kPhotos[p]))->installEventFilter(&counters[p]);
    }

    std::vector<double> alone;
    std::vector<double> withRepaint;
    for (int round = 0; round < bench::kInProcessRounds; ++round) {
        const bench::Selection& s =
            bench::kSelections[static_cast<std::size_t>(round) % bench::kSelections.size()];
        // The native states as a user's clicks would leave them, painted
        // before the clock starts.
        const auto states = s.states();
        for (const auto& [control, state] : states) {
            if (backend.setState(control, state).failed()) {
                std::fputs("bench_in_process: a box refused its state\n", stderr);
                return EXIT_FAILURE;
            }
        }
        QApplication::processEvents();

        PaintCounter& shown = counters[static_cast<std::size_t>(s.photo)];
        const int paintsBefore = shown.paints;
        const auto start = Clock::now();
        const runtime::Status status = form.CocheDecoche();
        const auto decided = Clock::now();
        while (shown.paints == paintsBefore &&
               bench::millisecondsBetween(start, Clock::now()) < 1000) {
            QApplication::processEvents();
        }
        const auto painted = Clock::now();
        if (status.failed() || shown.paints == paintsBefore ||
            !backend.control(window::photoBox(s.photo))->isVisible()) {
            std::fprintf(stderr, "bench_in_process: photograph %d was not shown and painted\n",
                         static_cast<int>(s.photo));
            return EXIT_FAILURE;
        }
        alone.push_back(bench::millisecondsBetween(start, decided));
        withRepaint.push_back(bench::millisecondsBetween(start, painted));
    }

    bench::printInProcess("Qt, " + QGuiApplication::platformName().toStdString() + " platform",
                          alone, withRepaint);
    return EXIT_SUCCESS;
}

}  // namespace

int main() {
    // No window reaches a screen: the figure is the program's own work.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_in_process";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    return measure();
}
