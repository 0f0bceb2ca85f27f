// CocheDecoche and the repaint it causes, in process on the real Win32
// backend and the real procedures, under Wine here: the part of a click that
// is the program's own. Prints the figures; it passes or fails nothing.
#include <objbase.h>
#include <windows.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/selections.h"
#include "window/frmPrinc.h"
#include "window/frmPrinc_form.h"
#include "window/runtime/runtime.h"
#include "window/win32/win32_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts the paints each photograph's box receives, ahead of its own
// window procedure.
struct PaintCounter {
    // The box's previous procedure, kept when it is subclassed, to which every message is passed
    // on.
    WNDPROC procedure = nullptr;
    int paints = 0;
};
// Both arrays are indexed by position in preview::kPhotos, which matches the Photo values, so a
// photograph cast to size_t picks its box.
std::array<PaintCounter, preview::kPhotos.size()> counters;
std::array<HWND, preview::kPhotos.size()> boxes;

// Finds the box by a linear scan and counts WM_PAINT before passing it on; a window that is not a
// box goes to DefWindowProcW.
LRESULT CALLBACK countingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    for (std::size_t p = 0; p < boxes.size(); ++p) {
        if (boxes[p] == window) {
            counters[p].paints += message == WM_PAINT ? 1 : 0;
            return CallWindowProcW(counters[p].procedure, window, message, wParam, lParam);
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Handles every queued message through the backend without blocking, and returns once the queue is
// empty.
void handlePending(win32::Win32Backend& backend) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        backend.handle(message);
    }
}

int measure() {
    win32::Win32Backend backend(window::kForm, GetModuleHandleW(nullptr));
    runtime::Runtime runtime(window::kForm, backend);
    window::frmPrinc form(runtime);
    // Events are wired before open, so the loading procedure runs with its handlers in place.
    form.wireEvents(backend);
    if (!runtime.open([&] { form.ChargementFenetre(); })) {
        std::fputs("bench_in_process_win32: the window did not open\n", stderr);
        return EXIT_FAILURE;
    }
    backend.show();
    // Start-up paints are drained before subclassing, so they are never counted.
    handlePending(backend);
    for (std::size_t p = 0; p < boxes.size(); ++p) {
        boxes[p] = backend.control(window::photoBox(preview::kPhotos[p]));
        // SetWindowLongPtrW returns the previous procedure, which countingProcedure forwards to.
        counters[p].procedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            boxes[p], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingProcedure)));
    }

    std::vector<double> alone;
    std::vector<double> withRepaint;
    for (int round = 0; round < bench::kInProcessRounds; ++round) {
        const bench::Selection& s =
            bench::kSelections[static_cast<std::size_t>(round) % bench::kSelections.size()];
        for (const auto& [control, state] : s.states()) {
            if (backend.setState(control, state).failed()) {
                std::fputs("bench_in_process_win32: a box refused its state\n", stderr);
                return EXIT_FAILURE;
            }
        }
        // The boxes' own messages are handled before the timer starts, so only CocheDecoche and
        // the paint it causes are timed.
        handlePending(backend);

        PaintCounter& shown = counters[static_cast<std::size_t>(s.photo)];
        // Paints are counted from before the call, so a paint of the shown box during or after it
        // ends the wait.
        const int paintsBefore = shown.paints;
        const auto start = Clock::now();
        const runtime::Status status = form.CocheDecoche();
        const auto decided = Clock::now();
        // Waits at most one second for the shown box to be painted.
        while (shown.paints == paintsBefore &&
               bench::millisecondsBetween(start, Clock::now()) < 1000) {
            handlePending(backend);
        }
        const auto painted = Clock::now();
        // A failed call, a box still unpainted after the second, or an invisible box stops the
        // bench with a failure.
        if (status.failed() || shown.paints == paintsBefore ||
            !IsWindowVisible(boxes[static_cast<std::size_t>(s.photo)])) {
            std::fprintf(stderr,
                         "bench_in_process_win32: photograph %d was not shown and painted\n",
                         static_cast<int>(s.photo));
            return EXIT_FAILURE;
        }
        // alone covers the call only; withRepaint also covers the wait for the paint.
        alone.push_back(bench::millisecondsBetween(start, decided));
        withRepaint.push_back(bench::millisecondsBetween(start, painted));
    }

    bench::printInProcess("Win32 under Wine", alone, withRepaint);
    return EXIT_SUCCESS;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // If COM cannot be initialised, nothing is measured.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return EXIT_FAILURE;
    }
    const int status = measure();
    CoUninitialize();
    return status;
}
