#pragma once

#include <array>
#include <stdexcept>
#include <string_view>

#include "window/runtime/description.h"
#include "window/texts.h"

// The window frmPrinc as stored: every control with its place, caption and
// style, uppermost first among siblings. Nothing else positions or styles them.
namespace window {

using enum runtime::Kind;
using preview::Photo;
using runtime::Alignment;
using runtime::BackStyle;
using runtime::BorderStyle;
using runtime::ControlDescription;
using runtime::Font;

inline constexpr runtime::TwipsRect kPanelRect{120, 90, 12000, 9000};
inline constexpr runtime::TwipsRect kCaptionRect{150, 240, 11385, 480};
inline constexpr Font kCaptionFont{"Verdana", 14.25, 700, false};
inline constexpr runtime::Colour kCaptionColour = 0x000000C0;

constexpr ControlDescription pictureBox(std::string_view name, Photo photo, int tabIndex) {
    return {.kind = PictureBox,
            .name = name,
            .rect = kPanelRect,
            .tabIndex = tabIndex,
            .picture = photo};
}

constexpr ControlDescription captionLabel(std::string_view name, std::string_view box,
                                          std::string_view caption, int tabIndex) {
    return {.kind = Label,
            .name = name,
            .parent = box,
            .rect = kCaptionRect,
            .caption = caption,
            .tabIndex = tabIndex,
            .font = kCaptionFont,
            .foreColor = kCaptionColour,
            .alignment = Alignment::Center,
            .borderStyle = BorderStyle::FixedSingle,
            .backStyle = BackStyle::Transparent};
}

inline constexpr std::array<ControlDescription, 29> kFrmPrincControls = {{
    pictureBox("DeBase", Photo::DeBase, 0),
    captionLabel("lblTitre", "DeBase", kTitreCaption, 6),
    {.kind = Label,
     .name = "lblVersion",
     .parent = "DeBase",
     .rect = {8175, 780, 2715, 345},
     .caption = "Version 2",
     .tabIndex = 5,
     .font = Font{"Verdana", 11.25, 700, false},
     .foreColor = 0x00004000,
     .alignment = Alignment::Right,
     .backStyle = BackStyle::Transparent},
    pictureBox("AB", Photo::AB, 13),
    captionLabel("Label5", "AB", "Vitres + Pare-brise teintés", 14),
    pictureBox("Cseul", Photo::Cseul, 11),
    captionLabel("Label4", "Cseul", "Rabaissement", 12),
    pictureBox("Bseul", Photo::Bseul, 9),
    captionLabel("Label3", "Bseul", "Pare-brise teinté", 10),
    pictureBox("Aseul", Photo::Aseul, 7),
    captionLabel("Label2", "Aseul", "Vitres teintées", 8),
    pictureBox("ABC", Photo::ABC, 17),
    captionLabel("Label7", "ABC", "La totale ! Vitres et Pare-Brise teintés + Rabaissement", 18),
    pictureBox("BC", Photo::BC, 15),
    captionLabel("Label6", "BC", "Pare-brise teinté + Rabaissement", 16),
    pictureBox("XtremCapotNoir", Photo::XtremCapotNoir, 27),
    captionLabel("Label10", "XtremCapotNoir", "Kit carrosserie Xtrem Tuning + Capot noir", 28),
    pictureBox("Xtrem", Photo::Xtrem, 25),
    captionLabel("Label9", "Xtrem", "Kit carrosserie Xtrem Tuning", 26),
    pictureBox("AC", Photo::AC, 19),
    captionLabel("Label8", "AC", "Vitres teintées + Rabaissement", 20),
    // The sober boxes overlap: each must lie over the one to its left so that
    // every check square stays uncovered.
    {.kind = CheckBox,
     .name = "chkRabaiss",
     .rect = {4500, 9150, 1365, 495},
     .caption = "Rabaissement",
     .tabIndex = 3},
    {.kind = CheckBox,
     .name = "chkTeintePB",
     .rect = {2910, 9120, 1935, 495},
     .caption = "Pare-brise teinté",
     .tabIndex = 2},
    {.kind = CheckBox,
     .name = "chkTeinteVT",
     .rect = {1440, 9240, 2895, 255},
     .caption = "Vitres teintées",
     .tabIndex = 1},
    {.kind = CheckBox,
     .name = "chkCapot",
     .rect = {1440, 9630, 1245, 255},
     .caption = "Capot noir",
     .tabIndex = 24},
    {.kind = OptionButton,
     .name = "OptionSobre",
     .rect = {150, 9240, 1185, 225},
     .caption = "Sobre :",
     .tabIndex = 22,
     .value = -1},
    {.kind = OptionButton,
     .name = "OptionXtrem",
     .rect = {150, 9660, 1005, 225},
     .caption = "Extrême :",
     .tabIndex = 23},
    {.kind = CommandButton,
     .name = "cmdQuitter",
     .rect = {10080, 9420, 1695, 375},
     .caption = "&Quitter",
     .tabIndex = 4},
    {.kind = Label,
     .name = "Label1",
     .rect = {6660, 9300, 2805, 555},
     .caption = "Personnaliser la Marvaux 791 du Webmaster !!!! ;o)",
     .tabIndex = 21,
     .font = Font{"Arial", 9.75, 700, true},
     .alignment = Alignment::Center,
     .backStyle = BackStyle::Transparent},
}};

inline constexpr runtime::WindowDescription kFrmPrinc{
    .name = "frmPrinc",
    .caption = "Tarvelle's Vernisso",
    .clientWidth = 12225,
    .clientHeight = 10035,
    .controls = kFrmPrincControls,
};

// The index of a control by name; an unknown name fails to compile.
consteval runtime::ControlIndex controlIndex(std::string_view name) {
    for (runtime::ControlIndex i = 0; i < kFrmPrincControls.size(); ++i) {
        if (kFrmPrincControls[i].name == name) {
            return i;
        }
    }
    throw std::invalid_argument("no such control");
}

// The picture box of each photograph, in identifier order.
inline constexpr auto kPhotoBoxes = [] {
    std::array<runtime::ControlIndex, preview::kPhotos.size()> boxes{};
    for (std::size_t p = 0; p < boxes.size(); ++p) {
        for (runtime::ControlIndex i = 0; i < kFrmPrincControls.size(); ++i) {
            if (kFrmPrincControls[i].kind == PictureBox &&
                kFrmPrincControls[i].picture == preview::kPhotos[p]) {
                boxes[p] = i;
            }
        }
    }
    return boxes;
}();

constexpr runtime::ControlIndex photoBox(Photo photo) {
    return kPhotoBoxes[static_cast<std::size_t>(photo)];
}

}  // namespace window
