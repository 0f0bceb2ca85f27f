/*
 * Constant data for the frmPrinc window. Ten picture boxes, one per photograph, share one panel
 * rectangle, and each carries a caption label; the base box also carries the version label. Below
 * the panel sit four checkboxes, two option buttons, the Quit button and a footer label, 29
 * controls in all. Positions are in twips. The helpers fill the shared fields so that each entry
 * states only its name, image, caption and tab index.
 */
#pragma once

#include <array>
#include <string_view>

#include "assets/embedded.h"
#include "window/runtime/description.h"
#include "window/texts.h"

// The window frmPrinc as stored: every control with its place, caption and
// style, uppermost first among siblings. Nothing else positions or styles them.
namespace window {

using enum runtime::Kind;
using runtime::Alignment;
using runtime::BackStyle;
using runtime::BorderStyle;
using runtime::ControlDescription;
using runtime::Font;

// Every picture box uses this same rectangle, so the boxes lie stacked on one another, and
// frmPrinc.cpp decides which one shows by toggling Visible. At 12000 by 9000 the panel is 4:3.
inline constexpr runtime::TwipsRect kPanelRect{120, 90, 12000, 9000};
// Each caption label is parented to its photograph's box and uses one shared place, 11385 twips
// wide, so it moves and hides together with its box.
inline constexpr runtime::TwipsRect kCaptionRect{150, 240, 11385, 480};
inline constexpr Font kCaptionFont{"Verdana", 14.25, 700, false};
inline constexpr runtime::Colour kCaptionColour = 0x000000C0;

// Each box gets its own tab index, passed in, while the rectangle and kind are fixed.
constexpr ControlDescription pictureBox(std::string_view name, runtime::Bytes photo, int tabIndex) {
    return {.kind = PictureBox,
            .name = name,
            .rect = kPanelRect,
            .tabIndex = tabIndex,
            .picture = photo};
}

// Every caption shares font, colour, centring, single border and transparent back, so only the
// text differs between photographs.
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

// The count of 29 is also asserted in frmPrinc_form.h, so an added or removed entry must change
// both. OptionSobre's value of -1 selects the sober family at start, matching the base photograph
// shown on load.
inline constexpr std::array<ControlDescription, 29> kFrmPrincControls = {{
    pictureBox("DeBase", assets::DeBase_jpg, 0),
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
    pictureBox("AB", assets::AB_jpg, 13),
    captionLabel("Label5", "AB", "Vitres + Pare-brise teintés", 14),
    pictureBox("Cseul", assets::Cseul_jpg, 11),
    captionLabel("Label4", "Cseul", "Rabaissement", 12),
    pictureBox("Bseul", assets::Bseul_jpg, 9),
    captionLabel("Label3", "Bseul", "Pare-brise teinté", 10),
    pictureBox("Aseul", assets::Aseul_jpg, 7),
    captionLabel("Label2", "Aseul", "Vitres teintées", 8),
    pictureBox("ABC", assets::ABC_jpg, 17),
    captionLabel("Label7", "ABC", "La totale ! Vitres et Pare-Brise teintés + Rabaissement", 18),
    pictureBox("BC", assets::BC_jpg, 15),
    captionLabel("Label6", "BC", "Pare-brise teinté + Rabaissement", 16),
    pictureBox("XtremCapotNoir", assets::XtremCapotNoir_jpg, 27),
    captionLabel("Label10", "XtremCapotNoir", "Kit carrosserie Xtrem Tuning + Capot noir", 28),
    pictureBox("Xtrem", assets::Xtrem_jpg, 25),
    captionLabel("Label9", "Xtrem", "Kit carrosserie Xtrem Tuning", 26),
    pictureBox("AC", assets::AC_jpg, 19),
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

// The client area of 12225 by 10035 holds the panel, which ends at 120+12000=12120 across, and the
// control strip, whose lowest edge is 9630+255=9885.
inline constexpr runtime::WindowDescription kFrmPrinc{
    .name = "frmPrinc",
    .caption = "Tarvelle's Vernisso",
    .clientWidth = 12225,
    .clientHeight = 10035,
    .icon = assets::frmPrinc_ico,
};

}  // namespace window
