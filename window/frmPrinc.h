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
    // Each helper returns whether its caller may go on (Runtime::check).
    void runCocheDecoche();
    bool readValue(runtime::ControlIndex control, std::int16_t& value);
    bool clearBox(runtime::ControlIndex control);
    bool setPhotoVisible(preview::Photo photo, std::int16_t visible);

    runtime::Runtime& rt_;
};

}  // namespace window
