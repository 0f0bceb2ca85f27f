#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <QMessageBox>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include "preview/photo.h"
#include "window/frmPrinc.h"
#include "window/frmPrinc_description.h"
#include "window/qt/qt_backend.h"
#include "window/runtime/runtime.h"

// Readable test output; found by argument-dependent lookup.
namespace runtime {
void PrintTo(const Call& call, std::ostream* out);
void PrintTo(const RaisedError& error, std::ostream* out);
}  // namespace runtime

namespace testing_support {

// A message box as the user saw it.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool windowStillShown = false;
};

// The real program in process: the Qt backend, the runtime and frmPrinc,
// wired as main() wires them, with every call and raised error recorded
// through the runtime's seam. Modal boxes are recorded and closed.
class Program {
  public:
    explicit Program(std::unique_ptr<qtui::QtBackend> backend = nullptr);
    ~Program();

    // Runs the Load handler and shows the window, as the start routine does.
    void start();

    // Makes every call that matches fail with `status`.
    void failWhen(std::function<bool(const runtime::Call&)> matches,
                  runtime::Status status = runtime::kUnspecifiedFailure);

    QWidget* window() const { return backend_->window(); }
    QWidget* widget(std::string_view name) const;
    std::int16_t value(std::string_view name) const;
    bool isShown(std::string_view name) const;

    // The photographs whose boxes are visible, in identifier order.
    std::vector<preview::Photo> shownPhotos() const;
    // What the selection rule gives for the states the native controls hold.
    std::optional<preview::Photo> ruleForNativeState() const;

    // A left click at a pixel of the window's client area, delivered to the
    // widget that lies there, as the toolkit would.
    void clickAt(QPoint clientPixel);
    // A click on a control at a point that only it covers.
    void click(std::string_view name);
    void pressKey(std::string_view name, int key, Qt::KeyboardModifiers modifiers = {});

    runtime::Runtime& runtime() { return runtime_; }
    window::frmPrinc& form() { return form_; }
    qtui::QtBackend& backend() { return *backend_; }

    std::vector<runtime::Call> calls;
    std::vector<runtime::RaisedError> raised;
    std::vector<SeenBox> boxes;
    // How each box is closed: by default a click on its OK button.
    std::function<void(QMessageBox*)> closeBox;

  private:
    void watchForBoxes();

    std::unique_ptr<qtui::QtBackend> backend_;
    runtime::Runtime runtime_;
    window::frmPrinc form_;
    std::function<bool(const runtime::Call&)> failing_;
    runtime::Status failure_;
    QTimer boxWatcher_;
};

// Points of the client area that only the named control covers.
QPoint clickPoint(std::string_view name);

runtime::ControlIndex indexOf(std::string_view name);

}  // namespace testing_support
