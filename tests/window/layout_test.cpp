// The window as it opens: its frame, its controls' places and styles, the
// stacking of the overlapping ones and the keyboard order.
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "program.h"
#include "window/texts.h"

namespace {

using testing_support::Program;

struct Placement {
    const char* name;
    QRect rect;  // pixels, in the parent's client area
};

// At 96 dots per inch, from the twips of the window's layout.
constexpr Placement kPlacements[] = {
    {"DeBase", {8, 6, 800, 600}},
    {"AB", {8, 6, 800, 600}},
    {"Cseul", {8, 6, 800, 600}},
    {"Bseul", {8, 6, 800, 600}},
    {"Aseul", {8, 6, 800, 600}},
    {"ABC", {8, 6, 800, 600}},
    {"BC", {8, 6, 800, 600}},
    {"XtremCapotNoir", {8, 6, 800, 600}},
    {"Xtrem", {8, 6, 800, 600}},
    {"AC", {8, 6, 800, 600}},
    {"lblTitre", {10, 16, 759, 32}},
    {"lblVersion", {545, 52, 181, 23}},
    {"Label2", {10, 16, 759, 32}},
    {"Label10", {10, 16, 759, 32}},
    {"OptionSobre", {10, 616, 79, 15}},
    {"OptionXtrem", {10, 644, 67, 15}},
    {"chkTeinteVT", {96, 616, 193, 17}},
    {"chkTeintePB", {194, 608, 129, 33}},
    {"chkRabaiss", {300, 610, 91, 33}},
    {"chkCapot", {96, 642, 83, 17}},
    {"cmdQuitter", {672, 628, 113, 25}},
    {"Label1", {444, 620, 187, 37}},
};

class Layout : public ::testing::Test {
  protected:
    void SetUp() override { program.start(); }
    Program program;
};

TEST_F(Layout, WindowIsAFixedCentredFrameWithTitleAndCloseButtonOnly) {
    QWidget* window = program.window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tarvelle's Vernisso"));
    EXPECT_EQ(window->size(), QSize(815, 669));
    EXPECT_EQ(window->minimumSize(), QSize(815, 669));
    EXPECT_EQ(window->maximumSize(), QSize(815, 669));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowIcon().isNull());

    const QRect screen = window->screen()->geometry();
    EXPECT_EQ(window->pos(), QPoint(screen.x() + (screen.width() - 815) / 2,
                                    screen.y() + (screen.height() - 669) / 2));
}

TEST_F(Layout, WindowKeepsItsSizeWhateverIsAsked) {
    QWidget* window = program.window();
    window->resize(1024, 768);
    window->setGeometry(0, 0, 400, 300);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(815, 669));
}

TEST_F(Layout, EveryControlStandsAtItsPlace) {
    for (const Placement& placement : kPlacements) {
        EXPECT_EQ(program.widget(placement.name)->geometry(), placement.rect) << placement.name;
    }
    EXPECT_EQ(program.widget("lblTitre")->parentWidget(), program.widget("DeBase"));
    EXPECT_EQ(program.widget("Label8")->parentWidget(), program.widget("AC"));
    EXPECT_EQ(program.widget("Label1")->parentWidget(), program.window());
}

struct LabelStyle {
    const char* name;
    QString caption;
    QString face;
    int pixelSize;
    bool italic;
    QColor colour;  // invalid: the platform's
    bool framed;
    Qt::Alignment alignment;
};

TEST_F(Layout, LabelsCarryTheirCaptionsAndStyles) {
    const QColor captionRed(192, 0, 0);
    const QString site = QString::fromUtf8(window::kSiteHost.data(),
                                           static_cast<qsizetype>(window::kSiteHost.size()));
    const LabelStyle kLabels[] = {
        {"lblTitre", site + "  -  Le site des Marvaux haut de gamme", "Verdana", 19, false,
         captionRed, true, Qt::AlignHCenter},
        {"lblVersion", "Version 2", "Verdana", 15, false, QColor(0, 64, 0), false, Qt::AlignRight},
        {"Label2", "Vitres teintées", "Verdana", 19, false, captionRed, true, Qt::AlignHCenter},
        {"Label3", "Pare-brise teinté", "Verdana", 19, false, captionRed, true, Qt::AlignHCenter},
        {"Label4", "Rabaissement", "Verdana", 19, false, captionRed, true, Qt::AlignHCenter},
        {"Label5", "Vitres + Pare-brise teintés", "Verdana", 19, false, captionRed, true,
         Qt::AlignHCenter},
        {"Label6", "Pare-brise teinté + Rabaissement", "Verdana", 19, false, captionRed, true,
         Qt::AlignHCenter},
        {"Label7", "La totale ! Vitres et Pare-Brise teintés + Rabaissement", "Verdana", 19, false,
         captionRed, true, Qt::AlignHCenter},
        {"Label8", "Vitres teintées + Rabaissement", "Verdana", 19, false, captionRed, true,
         Qt::AlignHCenter},
        {"Label9", "Kit carrosserie Xtrem Tuning", "Verdana", 19, false, captionRed, true,
         Qt::AlignHCenter},
        {"Label10", "Kit carrosserie Xtrem Tuning + Capot noir", "Verdana", 19, false, captionRed,
         true, Qt::AlignHCenter},
        {"Label1", "Personnaliser la Marvaux 791 du Webmaster !!!! ;o)", "Arial", 13, true,
         QColor(), false, Qt::AlignHCenter},
    };
    for (const LabelStyle& style : kLabels) {
        SCOPED_TRACE(style.name);
        auto* label = qobject_cast<QLabel*>(program.widget(style.name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), style.caption);
        EXPECT_EQ(label->font().family(), style.face);
        EXPECT_EQ(label->font().pixelSize(), style.pixelSize);
        EXPECT_EQ(label->font().weight(), QFont::Bold);
        EXPECT_EQ(label->font().italic(), style.italic);
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, style.alignment);
        EXPECT_EQ(label->frameShape(), style.framed ? QFrame::Box : QFrame::NoFrame);
        EXPECT_FALSE(label->autoFillBackground()) << "labels are transparent";
        if (style.colour.isValid()) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), style.colour);
        }
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
        // The stand-in faces must be there, or the captions would not fit.
        const QString resolved = QFontInfo(label->font()).family();
        EXPECT_TRUE(resolved == style.face || resolved == "DejaVu Sans" ||
                    resolved == "Liberation Sans")
            << resolved.toStdString();
    }
}

TEST_F(Layout, CaptionsFitOnOneLineOfTheirBand) {
    for (const char* name : {"lblTitre", "Label5", "Label7", "Label10"}) {
        auto* label = qobject_cast<QLabel*>(program.widget(name));
        const int width = QFontMetrics(label->font()).horizontalAdvance(label->text());
        EXPECT_LE(width, label->contentsRect().width()) << name;
    }
}

TEST_F(Layout, StylingControlsAndQuitButtonStartAsStored) {
    struct Button {
        const char* name;
        QString caption;
        std::int16_t value;
    };
    const Button kButtons[] = {
        {"OptionSobre", "Sobre :", -1},        {"OptionXtrem", "Extrême :", 0},
        {"chkTeinteVT", "Vitres teintées", 0}, {"chkTeintePB", "Pare-brise teinté", 0},
        {"chkRabaiss", "Rabaissement", 0},     {"chkCapot", "Capot noir", 0},
        {"cmdQuitter", "&Quitter", 0},
    };
    for (const Button& button : kButtons) {
        auto* widget = qobject_cast<QAbstractButton*>(program.widget(button.name));
        ASSERT_NE(widget, nullptr) << button.name;
        EXPECT_EQ(widget->text(), button.caption) << button.name;
        EXPECT_EQ(program.value(button.name), button.value) << button.name;
        EXPECT_TRUE(widget->isEnabled() && widget->isVisible()) << button.name;
    }
    auto* quit = qobject_cast<QPushButton*>(program.widget("cmdQuitter"));
    EXPECT_FALSE(quit->isDefault());
    EXPECT_FALSE(quit->autoDefault());
}

// Hiding each uppermost box in turn uncovers the next one down.
TEST_F(Layout, PictureBoxesAreStackedDeBaseUppermost) {
    const char* kStacking[] = {"DeBase", "AB", "Cseul",          "Bseul", "Aseul",
                               "ABC",    "BC", "XtremCapotNoir", "Xtrem", "AC"};
    const QPoint belowTheCaptions(400, 300);
    for (const char* box : kStacking) {
        EXPECT_EQ(program.window()->childAt(belowTheCaptions), program.widget(box)) << box;
        program.widget(box)->hide();
    }
    EXPECT_EQ(program.window()->childAt(belowTheCaptions), nullptr);
}

TEST_F(Layout, OverlappingBoxesLeaveEveryCheckSquareUncovered) {
    const struct {
        QPoint point;
        const char* owner;
    } kHits[] = {
        {{100, 624}, "chkTeinteVT"}, {{193, 624}, "chkTeinteVT"}, {{194, 624}, "chkTeintePB"},
        {{250, 624}, "chkTeintePB"}, {{299, 624}, "chkTeintePB"}, {{300, 624}, "chkRabaiss"},
        {{310, 624}, "chkRabaiss"},  {{390, 640}, "chkRabaiss"},
    };
    for (const auto& hit : kHits) {
        EXPECT_EQ(program.window()->childAt(hit.point), program.widget(hit.owner))
            << hit.point.x() << "," << hit.point.y();
    }
}

TEST_F(Layout, StartsWithDeBaseShownAndSobreSelected) {
    EXPECT_TRUE(program.isShown("DeBase"));
    EXPECT_TRUE(program.isShown("lblTitre"));
    EXPECT_TRUE(program.isShown("lblVersion"));
    EXPECT_TRUE(program.isShown("Label1"));
    EXPECT_EQ(program.window()->childAt(400, 300), program.widget("DeBase"));
    // The Load handler only shows DeBase: it neither hides nor reads anything.
    ASSERT_EQ(program.calls.size(), 1u);
    EXPECT_EQ(program.calls[0], (runtime::Call{{"DeBase", runtime::Interface::PictureBox},
                                               runtime::Member::Visible,
                                               runtime::Access::Let}));
}

TEST_F(Layout, TabVisitsTheControlsInTheirOrder) {
    QWidget* window = program.window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    std::vector<QString> visited;
    for (int i = 0; i < 8; ++i) {
        visited.push_back(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const std::vector<QString> expected = {"chkTeinteVT", "chkTeintePB", "chkRabaiss",
                                           "cmdQuitter",  "OptionSobre", "chkCapot",
                                           "chkTeinteVT", "chkTeintePB"};
    EXPECT_EQ(visited, expected);
}

}  // namespace
