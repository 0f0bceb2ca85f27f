// The photographs decoded side by side: whichever thread decodes a picture,
// and in whatever order the window asks for them, each box gets its own,
// exactly as one decode on the window's thread gives it, and only once.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "window/frmPrinc_form.h"
#include "window/win32/decoding.h"

namespace {

std::vector<runtime::ControlIndex> pictureBoxes() {
    std::vector<runtime::ControlIndex> boxes;
    for (runtime::ControlIndex i = 0; i < window::kForm.controls.size(); ++i) {
        if (window::kForm.controls[i].kind == runtime::Kind::PictureBox) {
            boxes.push_back(i);
        }
    }
    return boxes;
}

TEST(Decoding, GivesEveryBoxItsOwnPictureOnceInAnyOrder) {
    auto boxes = pictureBoxes();
    ASSERT_EQ(boxes.size(), 10u);
    // Last first: the workers have begun the first ones, the window's thread
    // decodes or waits for the others.
    std::reverse(boxes.begin(), boxes.end());
    win32::Decoding decoding(window::kForm);
    for (const runtime::ControlIndex box : boxes) {
        const runtime::ResolvedControl& control = window::kForm.controls[box];
        SCOPED_TRACE(control.name);
        std::unique_ptr<win32::Picture> picture;
        ASSERT_EQ(decoding.take(box, picture), S_OK);
        ASSERT_NE(picture, nullptr);

        win32::Picture alone;
        ASSERT_EQ(
            win32::decodePicture(control.picture, control.rect.width, control.rect.height, alone),
            S_OK);
        EXPECT_EQ(picture->width, alone.width);
        EXPECT_EQ(picture->height, alone.height);
        EXPECT_TRUE(picture->rows == alone.rows);

        std::unique_ptr<win32::Picture> again;
        EXPECT_TRUE(FAILED(decoding.take(box, again)));
        EXPECT_EQ(again, nullptr);
    }
    std::unique_ptr<win32::Picture> none;
    EXPECT_EQ(decoding.take(window::controlIndex("cmdQuitter"), none), E_INVALIDARG);
}

}  // namespace
