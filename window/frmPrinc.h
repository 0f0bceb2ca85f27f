#pragma once

#include <cstdint>
#include <string_view>

#include "preview/photo.h"
#include "window/runtime/runtime.h"

namespace window {

// The procedures of the window frmPrinc: its event handlers and the two
// procedures they share. The controls are the only state; nothing is kept here.
class frmPrinc {
  public:
    explicit frmPrinc(runtime::Runtime& runtime) : rt_(runtime) {}

    void ChargementFenetre();

    void ClicTeinteVT();
    void ClicTeintePB();
    void ClicRabaiss();
    void ClicCapot();
    void ClicSobre();
    void ClicXtrem();
    void ClicQuitter();

    runtime::Status CocheDecoche();
    runtime::Status ToutMasquer();

    // Connects the handlers above to the controls' events.
    void wireEvents(runtime::Backend& backend);

  private:
    void runCocheDecoche();
    std::int16_t readValue(runtime::ControlIndex control);
    void clearBox(runtime::ControlIndex control);
    void setPhotoVisible(preview::Photo photo, std::int16_t visible);

    runtime::Runtime& rt_;
};

}  // namespace window
