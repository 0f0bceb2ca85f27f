#pragma once

#include <array>
#include <string_view>

#include "preview/photo.h"
#include "window/frmPrinc_description.h"
#include "window/runtime/form.h"

// frmPrinc resolved for the backends, and the places in it that its
// procedures name.
namespace window {

inline constexpr const runtime::Form& kForm = runtime::Resolved<kFrmPrinc, kFrmPrincControls>::form;

// The index of a control by name; an unknown name fails to compile.
consteval runtime::ControlIndex controlIndex(std::string_view name) {
    for (runtime::ControlIndex i = 0; i < kForm.controls.size(); ++i) {
        if (kForm.controls[i].name == name) {
            return i;
        }
    }
    runtime::detail::brokenRule("no such control");
    return 0;
}

// The picture box of each photograph, in identifier order: the box that
// bears the photograph's name.
inline constexpr auto kPhotoBoxes = []() consteval {
    std::array<runtime::ControlIndex, preview::kPhotos.size()> boxes{};
    for (std::size_t p = 0; p < boxes.size(); ++p) {
        boxes[p] = controlIndex(preview::photoName(preview::kPhotos[p]));
        if (kForm.controls[boxes[p]].kind != runtime::Kind::PictureBox) {
            runtime::detail::brokenRule("each photograph needs a picture box of its name");
        }
    }
    return boxes;
}
();

constexpr runtime::ControlIndex photoBox(preview::Photo photo) {
    return kPhotoBoxes[static_cast<std::size_t>(photo)];
}

static_assert(kForm.controls.size() == 29);
static_assert(kForm.tabOrder.size() == 7, "four boxes, two options and the Quit button");

}  // namespace window
