#pragma once

#include <memory>
#include <vector>

#include <QEventLoop>
#include <QWidget>

#include "window/runtime/backend.h"

namespace qtui {

// The form runtime's window and controls as Qt widgets. Check boxes, option
// buttons and the command button are the native store of their state.
class QtBackend : public runtime::Backend {
  public:
    explicit QtBackend(const runtime::WindowDescription& description);
    ~QtBackend() override;

    std::int16_t value(runtime::ControlIndex control) const override;
    void setValue(runtime::ControlIndex control, std::int16_t value) override;
    void setVisible(runtime::ControlIndex control, bool visible) override;
    void onClick(runtime::ControlIndex control, std::function<void()> handler) override;
    void messageBox(const runtime::Text& prompt, std::int32_t style,
                    const runtime::Text& title) override;
    void showErrorBox(const runtime::Text& text) override;
    void unloadWindow() override;
    void endProgram(int exitStatus) override;
    int run() override;

    // Places the window as its description asks and shows it.
    void show();

    QWidget* window() const { return window_.get(); }
    QWidget* control(runtime::ControlIndex index) const { return controls_[index]; }
    bool ended() const { return ended_; }
    int exitStatus() const { return exitStatus_; }

  private:
    const runtime::WindowDescription& description_;
    std::unique_ptr<QWidget> window_;
    std::vector<QWidget*> controls_;  // owned by window_, in description order
    QEventLoop* loop_ = nullptr;      // while run() runs
    bool ended_ = false;
    int exitStatus_ = 0;
};

// Makes the application look the same wherever it runs: the style, and the
// fonts that stand in for faces this system lacks.
void configureApplication();

}  // namespace qtui
