/*
 * Event handlers of frmPrinc. wireEvents routes each click through the runtime's dispatch to a
 * member handler. Checkbox clicks rerun CocheDecoche, which hides every photograph through
 * ToutMasquer and then shows the one picked by the family option and the box values read back from
 * the controls. Every runtime call goes through rt_.check with its control and member; a false
 * answer stops the procedure, which then returns rt_.leaving().
 */
#include "window/frmPrinc.h"

#include <array>

#include "preview/selection.h"
#include "window/frmPrinc_form.h"
#include "window/runtime/text.h"
#include "window/texts.h"

namespace window {
namespace {

using runtime::kFalse;
using runtime::kTrue;
using runtime::Member;

// Resolved at compile time by the consteval controlIndex, so a misspelt name stops the build.
constexpr auto kOptionSobre = controlIndex("OptionSobre");
constexpr auto kChkTeinteVT = controlIndex("chkTeinteVT");
constexpr auto kChkTeintePB = controlIndex("chkTeintePB");
constexpr auto kChkRabaiss = controlIndex("chkRabaiss");
constexpr auto kChkCapot = controlIndex("chkCapot");

constexpr std::int32_t kCarriageReturn = 13;
constexpr std::int32_t kInformationOkOnly = 64;

}  // namespace

void frmPrinc::wireEvents(runtime::Backend& backend) {
    struct Wiring {
        runtime::ControlIndex control;
        void (frmPrinc::*handler)();
    };
    // One entry per clickable control; each entry is bound independently, so their order has no
    // effect.
    static constexpr std::array<Wiring, 7> kClicks = {{
        {kChkTeinteVT, &frmPrinc::ClicTeinteVT},
        {kChkTeintePB, &frmPrinc::ClicTeintePB},
        {kChkRabaiss, &frmPrinc::ClicRabaiss},
        {kChkCapot, &frmPrinc::ClicCapot},
        {kOptionSobre, &frmPrinc::ClicSobre},
        {controlIndex("OptionXtrem"), &frmPrinc::ClicXtrem},
        {controlIndex("cmdQuitter"), &frmPrinc::ClicQuitter},
    }};
    for (const Wiring& wiring : kClicks) {
        // The member pointer is copied into the lambda, not borrowed from the loop variable, and
        // this is captured, so the frmPrinc must outlive the backend's callbacks.
        backend.onClick(wiring.control, [this, handler = wiring.handler] {
            // The inner [&] refers to the outer lambda's captures, which live for the whole
            // dispatched call.
            rt_.dispatch([&] { (this->*handler)(); });
        });
    }
}

void frmPrinc::ChargementFenetre() {
    // Only the base photograph is set visible here; the other boxes keep whatever visibility the
    // description gave them.
    setPhotoVisible(preview::Photo::DeBase, kTrue);
}

void frmPrinc::ClicTeinteVT() {
    runCocheDecoche();
}
void frmPrinc::ClicTeintePB() {
    runCocheDecoche();
}
void frmPrinc::ClicRabaiss() {
    runCocheDecoche();
}
void frmPrinc::ClicCapot() {
    runCocheDecoche();
}

// Entering a family clears the boxes of the family left.
void frmPrinc::ClicSobre() {
    // A failed clear ends the handler without a redraw.
    if (clearBox(kChkCapot)) {
        runCocheDecoche();
    }
}

void frmPrinc::ClicXtrem() {
    // && stops at the first box whose clear fails, leaving the later boxes as they were and
    // skipping the redraw.
    if (clearBox(kChkTeinteVT) && clearBox(kChkTeintePB) && clearBox(kChkRabaiss)) {
        runCocheDecoche();
    }
}

void frmPrinc::ClicQuitter() {
    const runtime::Text cr1 = rt_.chr(kCarriageReturn);
    const runtime::Text cr2 = rt_.chr(kCarriageReturn);
    const runtime::Text title = runtime::fromUtf8(kRightsNotice);
    const runtime::Text siteLine = u"Retrouvez-nous sur " + runtime::fromUtf8(kSiteHost) + u" !!!";
    const runtime::Text creditLine =
        runtime::fromUtf8("Réalisation : ") + runtime::fromUtf8(kCreditPage);
    // Gives the site line, two carriage returns, then the credit line, so the credit line sits two
    // lines below the site line.
    const runtime::Text prompt = rt_.concat(rt_.concat(rt_.concat(siteLine, cr1), cr2), creditLine);
    // A false answer from messageBox ends the handler before anything is unloaded.
    if (!rt_.messageBox(prompt, kInformationOkOnly, title)) {
        return;
    }
    runtime::Global& global = rt_.global();
    // The program ends only when unloading the global object passes the check.
    if (rt_.check(rt_.unload(global), global.object, Member::Unload)) {
        rt_.end();
    }
}

runtime::Status frmPrinc::CocheDecoche() {
    // Everything is hidden first, so at most one photograph is visible afterwards; if soberPhoto
    // yields none, every box stays hidden.
    if (!rt_.check(ToutMasquer(), rt_.window(), Member::ToutMasquer)) {
        return rt_.leaving();
    }
    std::int16_t sobre = 0;
    if (!readValue(kOptionSobre, sobre)) {
        return rt_.leaving();
    }
    // The value of the OptionSobre button, read back from the control, picks the family; the other
    // family's boxes are not read.
    if (preview::isSoberFamily(sobre)) {
        // All three are read before any test, so one run sees one state.
        std::int16_t teinteVT = 0;
        std::int16_t teintePB = 0;
        std::int16_t rabaiss = 0;
        if (!readValue(kChkTeinteVT, teinteVT) || !readValue(kChkTeintePB, teintePB) ||
            !readValue(kChkRabaiss, rabaiss)) {
            return rt_.leaving();
        }
        const auto photo = preview::soberPhoto(teinteVT, teintePB, rabaiss);
        if (photo && !setPhotoVisible(*photo, kTrue)) {
            return rt_.leaving();
        }
    } else {
        std::int16_t capot = 0;
        // In the extreme family, the Capot box alone picks the photograph; a failed read skips
        // setPhotoVisible through the short-circuit.
        if (!readValue(kChkCapot, capot) || !setPhotoVisible(preview::extremePhoto(capot), kTrue)) {
            return rt_.leaving();
        }
    }
    return runtime::kOk;
}

runtime::Status frmPrinc::ToutMasquer() {
    // Stops at the first box that fails, leaving the boxes after it as they were.
    for (const preview::Photo photo : preview::kPhotos) {
        if (!setPhotoVisible(photo, kFalse)) {
            return rt_.leaving();
        }
    }
    return runtime::kOk;
}

void frmPrinc::runCocheDecoche() {
    // The handler ends here whatever the answer.
    static_cast<void>(rt_.check(CocheDecoche(), rt_.window(), Member::CocheDecoche));
}

// The result is check's verdict on getValue; value is left unchanged on the caller's side only if
// getValue does not write it.
bool frmPrinc::readValue(runtime::ControlIndex index, std::int16_t& value) {
    const runtime::Control control = rt_.control(index);
    return rt_.check(rt_.getValue(control, value), control, Member::Value);
}

// Writes 0 to the box's Value; the result says whether the caller may go on.
bool frmPrinc::clearBox(runtime::ControlIndex index) {
    const runtime::Control box = rt_.control(index);
    return rt_.check(rt_.letValue(box, 0), box, Member::Value);
}

// photoBox maps the photograph to its picture box through a table checked at compile time.
bool frmPrinc::setPhotoVisible(preview::Photo photo, std::int16_t visible) {
    const runtime::Control box = rt_.control(photoBox(photo));
    return rt_.check(rt_.letVisible(box, visible), box, Member::Visible);
}

}  // namespace window
