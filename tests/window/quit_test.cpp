// The Quit button, its information box, and what an error leaving a handler does.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "program.h"
#include "window/runtime/text.h"
#include "window/texts.h"

namespace {

using runtime::Access;
using runtime::Call;
using runtime::Member;
using testing_support::Program;

QString qstr(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Keeps what the program hands to the message box, then shows the real one.
class HandOverRecorder final : public qtui::QtBackend {
  public:
    HandOverRecorder() : QtBackend(window::kFrmPrinc) {}
    void messageBox(const runtime::Text& prompt, std::int32_t style,
                    const runtime::Text& title) override {
        handed.push_back({prompt, style, title});
        QtBackend::messageBox(prompt, style, title);
    }
    struct HandOver {
        runtime::Text prompt;
        std::int32_t style;
        runtime::Text title;
    };
    std::vector<HandOver> handed;
};

const QString kSiteLine = "Retrouvez-nous sur " + qstr(window::kSiteHost) + " !!!";
const QString kCreditLine = "Réalisation : " + qstr(window::kCreditPage);

TEST(Quit, HandsOverTheTwoLinesJoinedByTwoCarriageReturns) {
    auto backend = std::make_unique<HandOverRecorder>();
    HandOverRecorder& recorder = *backend;
    Program program(std::move(backend));
    program.start();

    program.click("cmdQuitter");

    ASSERT_EQ(recorder.handed.size(), 1u);
    const auto& handed = recorder.handed[0];
    const QString prompt = QString::fromStdU16String(handed.prompt);
    EXPECT_EQ(prompt, kSiteLine + "\r\r" + kCreditLine);
    EXPECT_EQ(prompt.count(QChar(13)), 2);
    EXPECT_EQ(prompt.count(QChar(10)), 0);
    EXPECT_EQ(handed.style, 64);
    EXPECT_EQ(QString::fromStdU16String(handed.title), qstr(window::kRightsNotice));
    EXPECT_TRUE(qstr(window::kCreditPage).startsWith("https://"));
}

TEST(Quit, ShowsAnInformationBoxOverTheWindowThenEnds) {
    Program program;
    program.start();
    program.click("chkTeinteVT");
    program.calls.clear();

    program.click("cmdQuitter");

    ASSERT_EQ(program.boxes.size(), 1u);
    const testing_support::SeenBox& box = program.boxes[0];
    EXPECT_EQ(box.title, qstr(window::kRightsNotice));
    EXPECT_EQ(box.text, kSiteLine + "\n\n" + kCreditLine) << "an empty line between the two";
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(box.windowStillShown);

    EXPECT_EQ(program.calls,
              (std::vector<Call>{{runtime::Global::object, Member::Unload, Access::Call}}));
    EXPECT_FALSE(program.window()->isVisible());
    EXPECT_TRUE(program.backend().ended());
    EXPECT_EQ(program.backend().exitStatus(), 0);
    EXPECT_EQ(program.value("chkTeinteVT"), 1) << "nothing was changed on the way out";
}

TEST(Quit, EveryWayOfClosingTheBoxEndsTheProgram) {
    const struct {
        const char* way;
        std::function<void(QMessageBox*)> close;
    } kWays[] = {
        {"OK",
         [](QMessageBox* box) { QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton); }},
        {"Enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }},
        {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }},
        {"close button", [](QMessageBox* box) { box->close(); }},
    };
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.way);
        Program program;
        program.closeBox = way.close;
        program.start();
        program.click("cmdQuitter");
        EXPECT_EQ(program.boxes.size(), 1u);
        EXPECT_TRUE(program.backend().ended());
        EXPECT_EQ(program.backend().exitStatus(), 0);
        EXPECT_FALSE(program.window()->isVisible());
    }
}

TEST(Quit, AltQPressesTheButton) {
    Program program;
    program.start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.window()));
    QTest::keyClick(program.window(), Qt::Key_Q, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.backend().ended(); }));
    EXPECT_EQ(program.boxes.size(), 1u);
    EXPECT_EQ(program.backend().exitStatus(), 0);
}

TEST(Quit, NeitherEscapeNorEnterPressesItFromAnotherControl) {
    Program program;
    program.start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.window()));
    for (const char* control : {"chkTeinteVT", "OptionSobre", "chkCapot"}) {
        program.widget(control)->setFocus();
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(QApplication::focusWidget(), key);
        }
    }
    QTest::qWait(200);  // past the delay of an animated click
    EXPECT_TRUE(program.boxes.empty());
    EXPECT_FALSE(program.backend().ended());
    EXPECT_TRUE(program.window()->isVisible());
}

// The error raised by the unload leaves the handler: the runtime reports it
// and the program ends all the same, with a failing status.
TEST(Quit, AFailingUnloadIsReportedAndTheProgramStillEnds) {
    Program program;
    program.start();
    program.failWhen([](const Call& call) { return call.member == Member::Unload; });

    program.click("cmdQuitter");

    ASSERT_EQ(program.raised.size(), 1u);
    EXPECT_EQ(program.raised[0], (runtime::RaisedError{runtime::kUnspecifiedFailure,
                                                       runtime::Global::object, Member::Unload}));
    EXPECT_EQ(program.raised[0].object.iface, runtime::Interface::Global);
    ASSERT_EQ(program.boxes.size(), 2u);
    EXPECT_EQ(program.boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(program.boxes[1].icon, QMessageBox::Critical);
    EXPECT_TRUE(program.boxes[1].text.contains("Global.Unload"));
    EXPECT_TRUE(program.backend().ended());
    EXPECT_NE(program.backend().exitStatus(), 0);
    EXPECT_FALSE(program.window()->isVisible());
}

// The whole road in a child process: the real message loop, a click, a
// failing CocheDecoche, the error box, the line on standard error, the exit.
TEST(RuntimeErrorDeathTest, ShowsABoxWritesTheLineAndExitsWithFailure) {
    EXPECT_EXIT(
        {
            Program program;
            program.failWhen([](const Call& call) { return call.member == Member::CocheDecoche; },
                             runtime::Status{static_cast<std::int32_t>(0x800A0009)});
            program.start();
            QTimer::singleShot(0, [&] { program.click("chkTeinteVT"); });
            const int status = program.backend().run();
            for (const testing_support::SeenBox& box : program.boxes) {
                std::fprintf(stderr, "box [%s]: %s\n", box.title.toUtf8().constData(),
                             box.text.toUtf8().constData());
            }
            std::exit(status);
        },
        ::testing::ExitedWithCode(1),
        "Erreur d.+ l'appel de frmPrinc\\.CocheDecoche a .+ \\(statut 0x800A0009\\)\\.\n"
        "(.*\n)*box \\[Tarvelle's Vernisso\\]: Erreur d.+frmPrinc\\.CocheDecoche");
}

}  // namespace
