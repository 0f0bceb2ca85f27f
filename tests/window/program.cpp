#include "program.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

#include "preview/selection.h"

namespace runtime {

void PrintTo(const Call& call, std::ostream* out) {
    constexpr const char* kAccess[] = {"get", "let", "call"};
    *out << kAccess[static_cast<int>(call.access)] << ' ' << call.object.name << '.'
         << memberName(call.member) << " (" << interfaceName(call.object.iface) << ')';
}

void PrintTo(const RaisedError& error, std::ostream* out) {
    *out << std::hex << static_cast<std::uint32_t>(error.status.code) << std::dec << " at "
         << error.object.name << '.' << memberName(error.member) << " ("
         << interfaceName(error.object.iface) << ')';
}

}  // namespace runtime

namespace testing_support {

runtime::ControlIndex indexOf(std::string_view name) {
    for (runtime::ControlIndex i = 0; i < window::kFrmPrincControls.size(); ++i) {
        if (window::kFrmPrincControls[i].name == name) {
            return i;
        }
    }
    throw std::invalid_argument(std::string(name));
}

QPoint clickPoint(std::string_view name) {
    struct Point {
        std::string_view name;
        QPoint point;
    };
    static constexpr Point kPoints[] = {
        {"chkTeinteVT", {120, 624}}, {"chkTeintePB", {220, 624}}, {"chkRabaiss", {320, 624}},
        {"chkCapot", {110, 650}},    {"OptionSobre", {20, 623}},  {"OptionXtrem", {20, 651}},
        {"cmdQuitter", {728, 640}},
    };
    for (const Point& p : kPoints) {
        if (p.name == name) {
            return p.point;
        }
    }
    throw std::invalid_argument(std::string(name));
}

Program::Program(std::unique_ptr<qtui::QtBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<qtui::QtBackend>(window::kFrmPrinc)),
      runtime_(window::kFrmPrinc, *backend_),
      form_(runtime_) {
    runtime_.seam().beforeCall = [this](const runtime::Call& call) {
        calls.push_back(call);
        return failing_ && failing_(call) ? failure_ : runtime::kOk;
    };
    runtime_.seam().onRaise = [this](const runtime::RaisedError& error) {
        raised.push_back(error);
    };
    closeBox = [](QMessageBox* box) { QTest::mouseClick(box->buttons().front(), Qt::LeftButton); };
    form_.wireEvents(*backend_);
    watchForBoxes();
}

Program::~Program() {
    boxWatcher_.stop();
}

void Program::watchForBoxes() {
    // A box runs its own event loop; this timer fires inside it.
    boxWatcher_.setInterval(5);
    QObject::connect(&boxWatcher_, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                         window()->isVisible()});
        closeBox(box);
    });
    boxWatcher_.start();
}

void Program::start() {
    runtime_.dispatch([this] { form_.ChargementFenetre(); });
    if (!backend_->ended()) {
        backend_->show();
        QApplication::setActiveWindow(window());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window()));
    }
}

void Program::failWhen(std::function<bool(const runtime::Call&)> matches, runtime::Status status) {
    failing_ = std::move(matches);
    failure_ = status;
}

QWidget* Program::widget(std::string_view name) const {
    return backend_->control(indexOf(name));
}

std::int16_t Program::value(std::string_view name) const {
    return backend_->value(indexOf(name));
}

bool Program::isShown(std::string_view name) const {
    return widget(name)->isVisibleTo(window());
}

std::vector<preview::Photo> Program::shownPhotos() const {
    std::vector<preview::Photo> shown;
    for (const preview::Photo photo : preview::kPhotos) {
        if (isShown(preview::photoName(photo))) {
            shown.push_back(photo);
        }
    }
    return shown;
}

std::optional<preview::Photo> Program::ruleForNativeState() const {
    if (!preview::isSoberFamily(value("OptionSobre"))) {
        return preview::extremePhoto(value("chkCapot"));
    }
    return preview::soberPhoto(value("chkTeinteVT"), value("chkTeintePB"), value("chkRabaiss"));
}

void Program::clickAt(QPoint clientPixel) {
    QWidget* target = window()->childAt(clientPixel);
    ASSERT_NE(target, nullptr) << clientPixel.x() << "," << clientPixel.y();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window(), clientPixel));
}

void Program::click(std::string_view name) {
    clickAt(clickPoint(name));
}

void Program::pressKey(std::string_view name, int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(widget(name), static_cast<Qt::Key>(key), modifiers);
}

}  // namespace testing_support
