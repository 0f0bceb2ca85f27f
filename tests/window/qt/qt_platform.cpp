// The in-process tests' platform on Qt: the real widgets on the offscreen
// platform, with input delivered through QTest.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/window/platform.h"
#include "window/qt/qt_backend.h"

namespace testing_support {
namespace {

// Drives qtui::QtBackend's widgets through QTest, and closes message boxes from a timer that keeps
// running for the platform's whole life.
class QtPlatform final : public Platform {
  public:
    // A box's exec() blocks the test's click inside a nested loop, and a timer is what still gets
    // to run there; every 5 ms it looks for a box, doing nothing while no watcher is set.
    explicit QtPlatform(const runtime::Form& form) : backend_(form) {
        // A box runs its own event loop; this timer fires inside it.
        boxWatcher_.setInterval(5);
        QObject::connect(&boxWatcher_, &QTimer::timeout, [this] { closeActiveBox(); });
        boxWatcher_.start();
    }

    runtime::Backend& backend() override { return backend_; }

    void show() override {
        backend_.show();
        // Made active before the waits so that the later key presses reach its focus widget; both
        // waits only report failure and do not stop the test.
        QApplication::setActiveWindow(window());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window()));
        EXPECT_TRUE(QTest::qWaitForWindowActive(window()));
    }

    void runLoop() override { backend_.run(); }

    void processEvents(int milliseconds) override { QTest::qWait(milliseconds); }

    void clickAt(Point client) override {
        // childAt gives the deepest widget under the pixel, and the click goes to it in its own
        // coordinates; a pixel on the bare window fails the assertion and nothing is clicked.
        QWidget* target = window()->childAt(client.x, client.y);
        ASSERT_NE(target, nullptr) << client.x << "," << client.y;
        QTest::mouseClick(target, Qt::LeftButton, {},
                          target->mapFrom(window(), QPoint(client.x, client.y)));
    }

    void press(Key key) override {
        // Keys go to the focus widget, or to the window when nothing has the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window();
        switch (key) {
            case Key::Tab:
                return QTest::keyClick(target, Qt::Key_Tab);
            case Key::BackTab:
                // Qt expects Backtab together with Shift, as a real Shift+Tab sends it.
                return QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
            case Key::Space:
                return QTest::keyClick(target, Qt::Key_Space);
            case Key::Up:
                return QTest::keyClick(target, Qt::Key_Up);
            case Key::Down:
                return QTest::keyClick(target, Qt::Key_Down);
            case Key::Escape:
                return QTest::keyClick(target, Qt::Key_Escape);
            case Key::Return:
                return QTest::keyClick(target, Qt::Key_Return);
            case Key::AltQ:
                // Alt+Q, the form a mnemonic takes.
                return QTest::keyClick(target, Qt::Key_Q, Qt::AltModifier);
        }
    }

    void focus(runtime::ControlIndex control) override { backend_.control(control)->setFocus(); }

    std::optional<runtime::ControlIndex> focused() override {
        return indexOf(QApplication::focusWidget());
    }

    std::optional<runtime::ControlIndex> controlAt(Point client) override {
        // A widget under the pixel that is not one of the form's controls also gives nullopt.
        return indexOf(window()->childAt(client.x, client.y));
    }

    bool isShown(runtime::ControlIndex control) override {
        // True when the control and its parents up to the window are not hidden, whether or not
        // the window itself is on screen.
        return backend_.control(control)->isVisibleTo(window());
    }

    bool windowShown() override { return window() != nullptr && window()->isVisible(); }

    runtime::PixelRect geometry(runtime::ControlIndex control) override {
        const QRect rect = backend_.control(control)->geometry();
        return {rect.x(), rect.y(), rect.width(), rect.height()};
    }

    runtime::PixelRect clientArea() override {
        // For a top-level widget geometry() leaves out the frame, so this is the client area in
        // screen coordinates.
        const QRect rect = window()->geometry();
        return {rect.x(), rect.y(), rect.width(), rect.height()};
    }

    runtime::PixelRect workArea() override {
        const QRect rect = window()->screen()->availableGeometry();
        return {rect.x(), rect.y(), rect.width(), rect.height()};
    }

    std::string text(runtime::ControlIndex control) override {
        QWidget* widget = backend_.control(control);
        // Only labels and buttons have text here; any other kind of control gives an empty string.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            return label->text().toStdString();
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            return button->text().toStdString();
        }
        return {};
    }

    SeenFont font(runtime::ControlIndex control) override {
        const QFont font = backend_.control(control)->font();
        // pixelSize() is -1 for a font set in points; any weight from Bold up counts as bold.
        return {font.family().toStdString(), font.pixelSize(), font.weight() >= QFont::Bold,
                font.italic()};
    }

    void watchBoxes(std::function<void(const SeenBox&)> seen, BoxClosing how) override {
        seen_ = std::move(seen);
        closing_ = how;
    }

  private:
    QWidget* window() const { return backend_.window(); }

    std::optional<runtime::ControlIndex> indexOf(const QWidget* widget) const {
        for (runtime::ControlIndex i = 0; i < backend_.form().controls.size(); ++i) {
            // A null widget never matches, so no focus widget or no widget under a pixel gives
            // nullopt.
            if (widget != nullptr && backend_.control(i) == widget) {
                return i;
            }
        }
        return std::nullopt;
    }

    void closeActiveBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Nothing happens unless a visible modal QMessageBox is active and watchBoxes has set a
        // callback.
        if (box == nullptr || !box->isVisible() || !seen_) {
            return;
        }
        const QMessageBox::Icon icon = box->icon();
        // The box is recorded before it is closed, so windowStillShown tells whether the window
        // stayed up under the box; okOnly holds only when Ok is the sole standard button.
        seen_({box->windowTitle().toStdString(), box->text().toStdString(),
               icon == QMessageBox::Information ? runtime::MessageIcon::Information
               : icon == QMessageBox::Critical  ? runtime::MessageIcon::Critical
               : icon == QMessageBox::Warning   ? runtime::MessageIcon::Warning
               : icon == QMessageBox::Question  ? runtime::MessageIcon::Question
                                                : runtime::MessageIcon::None,
               box->standardButtons() == QMessageBox::StandardButtons(QMessageBox::Ok),
               window() != nullptr && window()->isVisible()});
        switch (closing_) {
            case BoxClosing::OkButton:
                return QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            case BoxClosing::Enter:
                return QTest::keyClick(box, Qt::Key_Return);
            case BoxClosing::Escape:
                return QTest::keyClick(box, Qt::Key_Escape);
            case BoxClosing::CloseButton:
                // close() acts as the title bar's close button would.
                box->close();
                return;
        }
    }

    qtui::QtBackend backend_;
    QTimer boxWatcher_;
    std::function<void(const SeenBox&)> seen_;
    // Used until watchBoxes is called, like Program's own default.
    BoxClosing closing_ = BoxClosing::OkButton;
};

}  // namespace

std::unique_ptr<Platform> makePlatform(const runtime::Form& form) {
    return std::make_unique<QtPlatform>(form);
}

}  // namespace testing_support
