// What only the Qt widgets can show: the window's flags and fixed size, the
// labels' frames, colours and transparency, and the stand-in faces.
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include "tests/window/program.h"
#include "window/qt/qt_backend.h"

namespace {

using testing_support::Program;

class QtWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        program.start();
        backend = dynamic_cast<qtui::QtBackend*>(&program.platform().backend());
        ASSERT_NE(backend, nullptr);
    }
    QWidget* widget(const char* name) const { return backend->control(Program::indexOf(name)); }
    Program program;
    qtui::QtBackend* backend = nullptr;
};

TEST_F(QtWindow, HasTitleCloseButtonAndIconOnlyAndKeepsItsSize) {
    QWidget* window = backend->window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tarvelle's Vernisso"));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowIcon().isNull());

    window->resize(1024, 768);
    window->setGeometry(0, 0, 400, 300);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(815, 669));
}

TEST_F(QtWindow, LabelsAreTransparentFramedAndColouredAsStored) {
    const QColor captionRed(192, 0, 0);
    const struct {
        const char* name;
        QColor colour;  // invalid: the platform's
        bool framed;
        Qt::Alignment alignment;
    } kLabels[] = {
        {"lblTitre", captionRed, true, Qt::AlignHCenter},
        {"lblVersion", QColor(0, 64, 0), false, Qt::AlignRight},
        {"Label2", captionRed, true, Qt::AlignHCenter},
        {"Label10", captionRed, true, Qt::AlignHCenter},
        {"Label1", QColor(), false, Qt::AlignHCenter},
    };
    for (const auto& style : kLabels) {
        SCOPED_TRACE(style.name);
        auto* label = qobject_cast<QLabel*>(widget(style.name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, style.alignment);
        EXPECT_EQ(label->frameShape(), style.framed ? QFrame::Box : QFrame::NoFrame);
        EXPECT_FALSE(label->autoFillBackground()) << "labels are transparent";
        if (style.colour.isValid()) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), style.colour);
        }
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
        // The stand-in faces must be there, or the captions would not fit.
        const QString resolved = QFontInfo(label->font()).family();
        EXPECT_TRUE(resolved == label->font().family() || resolved == "DejaVu Sans" ||
                    resolved == "Liberation Sans")
            << resolved.toStdString();
    }
    EXPECT_EQ(widget("lblTitre")->parentWidget(), widget("DeBase"));
    EXPECT_EQ(widget("Label8")->parentWidget(), widget("AC"));
    EXPECT_EQ(widget("Label1")->parentWidget(), backend->window());
}

TEST_F(QtWindow, CaptionsFitOnOneLineOfTheirBand) {
    for (const char* name : {"lblTitre", "Label5", "Label7", "Label10"}) {
        auto* label = qobject_cast<QLabel*>(widget(name));
        const int width = QFontMetrics(label->font()).horizontalAdvance(label->text());
        EXPECT_LE(width, label->contentsRect().width()) << name;
    }
}

// Enter presses the button only while it has the focus, as on Windows.
TEST_F(QtWindow, QuitIsNoDefaultButton) {
    auto* quit = qobject_cast<QPushButton*>(widget("cmdQuitter"));
    ASSERT_NE(quit, nullptr);
    EXPECT_FALSE(quit->isDefault());
    EXPECT_TRUE(quit->autoDefault());
}

// On a screen smaller than the window (the tests' second one, away from the
// origin), the window opens at the work area's top-left, where its title bar
// can be reached, not centred with its edges off the screen.
TEST_F(QtWindow, OnAScreenTooSmallOpensAtTheWorkAreasTopLeft) {
    const QList<QScreen*> screens = QApplication::screens();
    const auto small = std::find_if(screens.begin(), screens.end(),
                                    [](QScreen* screen) { return screen->name() == "small"; });
    ASSERT_NE(small, screens.end());
    QWidget* window = backend->window();
    window->hide();
    window->setScreen(*small);
    backend->show();
    QApplication::processEvents();
    EXPECT_EQ(window->frameGeometry().topLeft(), (*small)->availableGeometry().topLeft());
    EXPECT_EQ(window->screen(), *small);
}

}  // namespace
