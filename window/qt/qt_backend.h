#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QEventLoop>
#include <QImage>
#include <QWidget>

#include "window/runtime/backend.h"

namespace qtui {

// A photograph as its box holds it: the first box's photograph, which every
// box shares, with the band of rows where this one differs from it drawn
// over it. The ten differ only around the car, so the ten together take
// little more memory than one.
struct Picture {
    QImage shared;
    QImage band;  // its rows [0, rows) are the photograph's rows from `top`
    int top = 0;
    int rows = 0;
};

// A form's photographs, decoding on threads from the moment this is made
// until each is taken (or, where no thread can be started, when it is taken):
// the first box's whole, the others row by row against it.
class PictureDecoding {
  public:
    explicit PictureDecoding(const runtime::Form& form);

    // The box's photograph, once it has decoded; nothing if it does not.
    std::optional<Picture> take(runtime::ControlIndex box);

  private:
    std::vector<std::future<std::optional<Picture>>> decoding_;  // by control index
};

// A resolved form as Qt widgets. Check boxes, option buttons and the command
// button are the native store of their state.
class QtBackend : public runtime::Backend {
  public:
    // The backend starts decoding the form's photographs when it creates the
    // window, unless it is given them `started` earlier: the program starts
    // them before Qt, so that the decoding overlaps the toolkit's own start.
    explicit QtBackend(const runtime::Form& form,
                       std::unique_ptr<PictureDecoding> started = nullptr);
    ~QtBackend() override;

    runtime::Status createWindow() override;
    runtime::Status loadPicture(runtime::ControlIndex box) override;
    runtime::Status loadIcon() override;
    runtime::Status state(runtime::ControlIndex button, runtime::ButtonState& state) override;
    runtime::Status setState(runtime::ControlIndex button, runtime::ButtonState state) override;
    runtime::Status setVisible(runtime::ControlIndex control, bool visible) override;
    void onClick(runtime::ControlIndex control, std::function<void()> handler) override;
    void messageBox(const runtime::MessageBoxRequest& request) override;
    void showError(const runtime::ErrorReport& report) override;
    runtime::Status unloadWindow() override;
    void quit() override;
    void run() override;

    // Places the window as its form asks and shows it.
    void show();

    const runtime::Form& form() const { return form_; }
    QWidget* window() const { return window_.get(); }
    QWidget* control(runtime::ControlIndex index) const { return controls_[index]; }

  private:
    void click(runtime::ControlIndex control);

    const runtime::Form& form_;
    // The photographs until loadPicture() hands each to its box.
    std::unique_ptr<PictureDecoding> decoding_;
    std::unique_ptr<QAbstractNativeEventFilter> destroyedWindows_;
    std::unique_ptr<QWidget> window_;
    std::vector<QWidget*> controls_;  // owned by window_, in form order
    std::vector<std::function<void()>> clickHandlers_;
    QEventLoop* loop_ = nullptr;  // while run() runs
    bool quit_ = false;
};

// Makes the application look the same wherever it runs: the style, and the
// fonts that stand in for faces this system lacks.
void configureApplication();

}  // namespace qtui
