/*
 * Lists, for each of the ten photographs, the option and check box states that select it, in the
 * order the in-process benches step through them. Selection::states turns one entry into pairs of
 * control index and native button state, ready to be set one by one. The entries are ordered so
 * that stepping through kSelections, and wrapping from the last back to the first, changes the
 * photograph at every step. printInProcess then summarizes the two series of timings that those
 * benches collect.
 */
#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/summary.h"
#include "preview/photo.h"
#include "window/frmPrinc_form.h"
#include "window/runtime/form.h"

namespace bench {

// The boxes' states that select each photograph, in an order where each one
// changes the photograph.
struct Selection {
    // True sets the sober option and clears the extreme one; false does the reverse.
    bool sober;
    bool teinteVT;
    bool teintePB;
    bool rabaiss;
    bool capot;
    preview::Photo photo;

    // The native states as a user's clicks would leave them.
    auto states() const {
        const auto of = [](bool set) {
            return set ? runtime::ButtonState::Set : runtime::ButtonState::Clear;
        };
        using window::controlIndex;
        // The two options always receive opposite states, as a pair of radio buttons would after a
        // click, and each of the four check boxes follows its own field.
        return std::array{
            std::pair{controlIndex("OptionSobre"), of(sober)},
            std::pair{controlIndex("OptionXtrem"), of(!sober)},
            std::pair{controlIndex("chkTeinteVT"), of(teinteVT)},
            std::pair{controlIndex("chkTeintePB"), of(teintePB)},
            std::pair{controlIndex("chkRabaiss"), of(rabaiss)},
            std::pair{controlIndex("chkCapot"), of(capot)},
        };
    }
};

// Each entry selects a different photograph from the one before it, and the wrap from
// XtremCapotNoir back to DeBase does too; the sober entries all leave capot clear.
inline constexpr std::array kSelections{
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

// The in-process benches' number of changes of photograph.
inline constexpr int kInProcessRounds = 2000;

inline double millisecondsBetween(std::chrono::steady_clock::time_point from,
                                  std::chrono::steady_clock::time_point to) {
    // Returns fractional milliseconds, so 1500 microseconds gives 1.5.
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The in-process benches' figures, each change timed alone and until the
// shown box had its paint.
inline void printInProcess(const std::string& where, const std::vector<double>& alone,
                           const std::vector<double>& withRepaint) {
    // Both vectors hold one value per change of photograph, so the size of alone is the count
    // printed.
    const Summary a = summarize(alone);
    const Summary r = summarize(withRepaint);
    std::printf("In process (%s), %zu changes of photograph:\n", where.c_str(), alone.size());
    std::printf(
        "  CocheDecoche                 median %.3f ms   95th percentile %.3f   worst %.3f\n",
        a.median, a.p95, a.worst);
    std::printf(
        "  CocheDecoche and repaint     median %.3f ms   95th percentile %.3f   worst %.3f"
        "   (goal: under 1 ms)\n",
        r.median, r.p95, r.worst);
}

}  // namespace bench
