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

#include "bench/summary.h"
#include "preview/photo.h"
#include "window/frmPrinc.h"
#include "window/frmPrinc_form.h"
#include "window/qt/qt_backend.h"
#include "window/runtime/runtime.h"

namespace {

using Clock = std::chrono::steady_clock;
using runtime::ButtonState;
using window::controlIndex;

constexpr int kRounds = 2000;

// The boxes' states that select each photograph, in an order where each one
// changes the photograph.
struct Selection {
    bool sober;
    bool teinteVT;
    bool teintePB;
    bool rabaiss;
    bool capot;
    preview::Photo photo;
};

constexpr std::array kSelections{
    Selection{true, false, false, false, false, preview::Photo::DeBase},
    Selection{true, true, false, false, false, preview::Photo::Aseul},
    Selection{true, true, true, false, false, preview::Photo::AB},
    Selection{true, true, true, true, false, preview::Photo::ABC},
    Selection{true, false, true, true, false, preview::Photo::BC},
    Selection{true, false, false, true, false, preview::Photo::Cseul},
    Selection{true, true, false, true, false, preview::Photo::AC},
    Selection{true, false, true, false, false, preview::Photo::Bseul},
    Selection{false, false, false, false, false, preview::Photo::Xtrem},
    Selection{false, false, false, false, true, preview::Photo::XtremCapotNoir},
};

ButtonState stateOf(bool set) {
    return set ? ButtonState::Set : ButtonState::Clear;
}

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

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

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
    for (int round = 0; round < kRounds; ++round) {
        const Selection& s = kSelections[static_cast<std::size_t>(round) % kSelections.size()];
        // The native states as a user's clicks would leave them, painted
        // before the clock starts.
        const auto states = std::array{
            std::pair{controlIndex("OptionSobre"), stateOf(s.sober)},
            std::pair{controlIndex("OptionXtrem"), stateOf(!s.sober)},
            std::pair{controlIndex("chkTeinteVT"), stateOf(s.teinteVT)},
            std::pair{controlIndex("chkTeintePB"), stateOf(s.teintePB)},
            std::pair{controlIndex("chkRabaiss"), stateOf(s.rabaiss)},
            std::pair{controlIndex("chkCapot"), stateOf(s.capot)},
        };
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
        while (shown.paints == paintsBefore && millisecondsBetween(start, Clock::now()) < 1000) {
            QApplication::processEvents();
        }
        const auto painted = Clock::now();
        if (status.failed() || shown.paints == paintsBefore ||
            !backend.control(window::photoBox(s.photo))->isVisible()) {
            std::fprintf(stderr, "bench_in_process: photograph %d was not shown and painted\n",
                         static_cast<int>(s.photo));
            return EXIT_FAILURE;
        }
        alone.push_back(millisecondsBetween(start, decided));
        withRepaint.push_back(millisecondsBetween(start, painted));
    }

    const bench::Summary a = bench::summarize(alone);
    const bench::Summary r = bench::summarize(withRepaint);
    std::printf("In process (Qt, %s platform), %d changes of photograph:\n",
                qPrintable(QGuiApplication::platformName()), kRounds);
    std::printf(
        "  CocheDecoche                 median %.3f ms   95th percentile %.3f   worst %.3f\n",
        a.median, a.p95, a.worst);
    std::printf(
        "  CocheDecoche and repaint     median %.3f ms   95th percentile %.3f   worst %.3f"
        "   (goal: under 1 ms)\n",
        r.median, r.p95, r.worst);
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
