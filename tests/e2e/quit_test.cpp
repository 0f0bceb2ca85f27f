/*
 * Parameterised end-to-end check of quitting: each case opens the rights-notice box, either with
 * Alt+q on the focused main window or by clicking the Quitter button. It then checks that the box
 * appears while the main window stays mapped and the program keeps running. Next it closes the box
 * with Escape, Return or a close request, and expects exit status 0. The ProgramOnScreen fixture
 * starts the program and finds its window before each case, and at() turns client coordinates into
 * root ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/vernisso.h"
#include "window/texts.h"

namespace e2e {
namespace {

// The "Quitter" button, in client coordinates.
constexpr Point kQuitter{728, 640};

// AltQ needs the main window focused before the key is sent; ClickQuitter does not.
enum class Opening { AltQ, ClickQuitter };
enum class Closing { Escape, Return, CloseButton };

struct QuitCase {
    const char* name;
    Opening opening;
    Closing closing;
};

// gtest uses this to print a failing case by its name instead of as raw bytes.
void PrintTo(const QuitCase& quit, std::ostream* out) {
    *out << quit.name;
}

class Quitting : public ProgramOnScreen, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(Quitting, TheBoxShowsOverTheWindowAndClosingItEndsTheProgram) {
    const QuitCase& quit = GetParam();
    // Waiting for DeBase first means the window has drawn its start picture before any input is
    // sent.
    ASSERT_TRUE(pictureTolerance().admits(waitForPhotograph("DeBase").difference));
    if (quit.opening == Opening::AltQ) {
        screen.focus(window);
        screen.key("Alt+q");
    } else {
        screen.click(at(kQuitter));
    }

    // Empty if no window with that title appears within kStepTimeout.
    const auto box = screen.findWindow(window::kRightsNotice, kStepTimeout);
    ASSERT_TRUE(box) << "no window titled with the rights notice";
    EXPECT_TRUE(screen.isMapped(window)) << "the main window went before the box was closed";
    EXPECT_TRUE(program.running());

    // Escape and Return go to the focused window, so the box is focused first; CloseButton asks
    // for the box to close without focusing it.
    switch (quit.closing) {
        case Closing::Escape:
            screen.focus(*box);
            screen.key("Escape");
            break;
        case Closing::Return:
            screen.focus(*box);
            screen.key("Return");
            break;
        case Closing::CloseButton:
            screen.requestClose(*box);
            break;
    }
    EXPECT_EQ(program.waitForExit(kExitTimeout), 0);
    const auto mapped = screen.mappedWindows();
    // Exactly two entries, in this order: the main window, then the box.
    ASSERT_EQ(mapped.size(), 2u) << "windows shown:" << titlesOf(mapped);
    EXPECT_EQ(mapped[0].id, window);
    EXPECT_EQ(mapped[1].id, *box);
}

// Four cases, with ClickQuitter paired only with Return; the lambda makes each case's name the
// suffix of its test name, e.g. AllWays/Quitting.….../AltQThenEscape.
INSTANTIATE_TEST_SUITE_P(
    AllWays, Quitting,
    ::testing::Values(QuitCase{"AltQThenEscape", Opening::AltQ, Closing::Escape},
                      QuitCase{"AltQThenReturn", Opening::AltQ, Closing::Return},
                      QuitCase{"AltQThenCloseButton", Opening::AltQ, Closing::CloseButton},
                      QuitCase{"ClickThenReturn", Opening::ClickQuitter, Closing::Return}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
