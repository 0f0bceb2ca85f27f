#include "window/qt/qt_backend.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

#include "assets/ico.h"
#include "assets/jpeg.h"
#include "window/qt/frame_extents.h"

namespace qtui {
namespace {

using runtime::ButtonState;
using runtime::Kind;
using runtime::ResolvedControl;
using runtime::Status;

QRect toQRect(const runtime::PixelRect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString toQString(const runtime::Text& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QFont toQFont(const ResolvedControl& control) {
    QFont font{toQString(control.font.face)};
    // The layout is in pixels at 96 dots per inch, so the fonts are too.
    font.setPixelSize(control.fontPixels);
    font.setWeight(static_cast<QFont::Weight>(control.font.weight));
    font.setItalic(control.font.italic);
    return font;
}

// A picture box without a frame: its photograph at natural size from the
// top-left corner, once it has been loaded.
class PictureBox final : public QWidget {
  public:
    explicit PictureBox(QWidget* parent) : QWidget(parent) {}

    void setPicture(Picture picture) {
        picture_ = std::move(picture);
        setAttribute(Qt::WA_OpaquePaintEvent, !picture_.shared.isNull());
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), picture_.shared);
        if (picture_.rows > 0) {
            painter.drawImage(QPoint(0, picture_.top), picture_.band,
                              QRect(0, 0, picture_.band.width(), picture_.rows));
        }
    }

  private:
    Picture picture_;
};

QWidget* createLabel(const ResolvedControl& control, QWidget* parent) {
    auto* label = new QLabel(toQString(control.caption), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    const Qt::Alignment horizontal = control.alignment == runtime::Alignment::Right ? Qt::AlignRight
                                     : control.alignment == runtime::Alignment::Center
                                         ? Qt::AlignHCenter
                                         : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    if (control.framed) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
    }
    label->setAutoFillBackground(!control.transparent);
    return label;
}

QWidget* createControl(const ResolvedControl& control, QWidget* parent) {
    switch (control.kind) {
        case Kind::PictureBox:
            return new PictureBox(parent);
        case Kind::Label:
            return createLabel(control, parent);
        case Kind::CheckBox: {
            auto* box = new QCheckBox(toQString(control.caption), parent);
            box->setCheckState(control.initialState == ButtonState::Set      ? Qt::Checked
                               : control.initialState == ButtonState::Greyed ? Qt::PartiallyChecked
                                                                             : Qt::Unchecked);
            return box;
        }
        case Kind::OptionButton: {
            // Option buttons on one parent form one exclusive group.
            auto* button = new QRadioButton(toQString(control.caption), parent);
            button->setChecked(control.initialState == ButtonState::Set);
            return button;
        }
        case Kind::CommandButton: {
            // Enter presses it while it has the focus, and never from elsewhere.
            auto* button = new QPushButton(toQString(control.caption), parent);
            button->setAutoDefault(true);
            button->setDefault(false);
            return button;
        }
    }
    return nullptr;
}

// The window: once it has closed, from its title bar or by unloading, the
// message loop ends.
class FormWindow final : public QWidget {
  public:
    FormWindow(std::function<void()> closed, Qt::WindowFlags flags)
        : QWidget(nullptr, flags), closed_(std::move(closed)) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        if (event->isAccepted()) {
            closed_();
        }
    }

  private:
    std::function<void()> closed_;
};

QMessageBox::Icon toQIcon(runtime::MessageIcon icon) {
    switch (icon) {
        case runtime::MessageIcon::Critical:
            return QMessageBox::Critical;
        case runtime::MessageIcon::Question:
            return QMessageBox::Question;
        case runtime::MessageIcon::Warning:
            return QMessageBox::Warning;
        case runtime::MessageIcon::Information:
            return QMessageBox::Information;
        case runtime::MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// The program's boxes show plain text and a plain OK button, as on Windows.
void showModal(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.exec();
}

// Format_RGB32 is the word 0xFFRRGGBB: the decoder's B, G, R, 255 here.
static_assert(std::endian::native == std::endian::little);

// A photograph decoded straight into the 32-bit image that is painted, with
// no temporary and no conversion; a null image when it does not decode.
QImage decodeWhole(runtime::Bytes bytes) {
    QImage picture(assets::kPictureWidth, assets::kPictureHeight, QImage::Format_RGB32);
    if (picture.isNull()) {
        return {};
    }
    const assets::PixelBuffer pixels{
        {picture.bits(), static_cast<std::size_t>(picture.sizeInBytes())},
        static_cast<std::size_t>(picture.bytesPerLine()),
        assets::PixelLayout::Bgra};
    return assets::decodeJpegInto(bytes, pixels) ? picture : QImage();
}

// A photograph decoded row by row and kept only where it differs from
// `shared` (the whole of it if `shared` is null); nullopt when it does not
// decode.
std::optional<Picture> decodeOver(runtime::Bytes bytes, const QImage& shared) {
    Picture picture{shared, {}, 0, 0};
    int alikeSince = -1;  // the first of the rows alike since the last that differs
    const auto take = [&](int y, std::span<const std::uint8_t> row) {
        const std::size_t width = row.size();
        if (!shared.isNull() && std::memcmp(row.data(), shared.constScanLine(y), width) == 0) {
            alikeSince = alikeSince < 0 ? y : alikeSince;
            return true;
        }
        if (picture.band.isNull()) {
            // Room for every row down from here; the rows never written are
            // never touched, so they take no memory.
            picture.band =
                QImage(assets::kPictureWidth, assets::kPictureHeight - y, QImage::Format_RGB32);
            picture.top = y;
            alikeSince = -1;
            if (picture.band.isNull()) {
                return false;
            }
        }
        // Rows alike between two that differ are in the band too.
        for (int alike = alikeSince; alikeSince >= 0 && alike < y; ++alike) {
            std::memcpy(picture.band.scanLine(alike - picture.top), shared.constScanLine(alike),
                        width);
        }
        std::memcpy(picture.band.scanLine(y - picture.top), row.data(), width);
        picture.rows = y - picture.top + 1;
        alikeSince = -1;
        return true;
    };
    if (!assets::decodeJpegRows(bytes, assets::PixelLayout::Bgra, take)) {
        return std::nullopt;
    }
    return picture;
}

// Another X client may destroy one of our windows (XDestroyWindow) without
// asking; the toolkit would go on waiting for a window that is gone. Such a
// window counts as closed: the main window ends the program, a box returns
// as after its OK button.
class DestroyedWindowWatcher final : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) {
            return false;
        }
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->internalWinId() == destroyed->window) {
                // After the toolkit has seen the event, not inside its handling.
                QMetaObject::invokeMethod(
                    widget, [widget] { widget->close(); }, Qt::QueuedConnection);
            }
        }
        return false;
    }
};

}  // namespace

void configureApplication() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    // Metric-compatible or close stand-ins for the faces the window names.
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    // The boxes' font, as the controls'.
    QFont dialogFont(toQString(runtime::kDefaultControlFont.face));
    dialogFont.setPixelSize(11);
    QApplication::setFont(dialogFont);
}

PictureDecoding::PictureDecoding(const runtime::Form& form) : decoding_(form.controls.size()) {
    std::optional<std::shared_future<QImage>> shared;
    for (runtime::ControlIndex i = 0; i < form.controls.size(); ++i) {
        if (form.controls[i].kind != Kind::PictureBox) {
            continue;
        }
        const runtime::Bytes bytes = form.controls[i].picture;
        if (!shared) {
            shared = std::async(decodeWhole, bytes).share();
            decoding_[i] =
                std::async(std::launch::deferred, [first = *shared]() -> std::optional<Picture> {
                    if (first.get().isNull()) {
                        return std::nullopt;
                    }
                    return Picture{first.get(), {}, 0, 0};
                });
        } else {
            decoding_[i] =
                std::async([first = *shared, bytes] { return decodeOver(bytes, first.get()); });
        }
    }
}

std::optional<Picture> PictureDecoding::take(runtime::ControlIndex box) {
    if (box >= decoding_.size() || !decoding_[box].valid()) {
        return std::nullopt;
    }
    return decoding_[box].get();
}

QtBackend::QtBackend(const runtime::Form& form, std::unique_ptr<PictureDecoding> started)
    : form_(form),
      decoding_(std::move(started)),
      destroyedWindows_(std::make_unique<DestroyedWindowWatcher>()),
      clickHandlers_(form.controls.size()) {
    QCoreApplication::instance()->installNativeEventFilter(destroyedWindows_.get());
}

QtBackend::~QtBackend() = default;

Status QtBackend::createWindow() {
    // Each photograph belongs to its box from now on, decoded while the
    // widgets are made, if the program has not started them already.
    if (!decoding_) {
        decoding_ = std::make_unique<PictureDecoding>(form_);
    }

    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    const runtime::ResolvedWindow& description = form_.window;
    if (description.maxButton) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    if (description.minButton) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (!description.resizable) {
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    }
    window_ = std::make_unique<FormWindow>(
        [this] {
            if (loop_ != nullptr) {
                loop_->exit();
            }
        },
        flags);
    window_->setWindowTitle(toQString(description.caption));
    if (description.resizable) {
        window_->resize(description.clientWidth, description.clientHeight);
    } else {
        window_->setFixedSize(description.clientWidth, description.clientHeight);
    }

    controls_.clear();
    for (runtime::ControlIndex i = 0; i < form_.controls.size(); ++i) {
        const ResolvedControl& control = form_.controls[i];
        QWidget* parent =
            control.parent == runtime::kOnWindow ? window_.get() : controls_[control.parent];
        QWidget* widget = createControl(control, parent);
        widget->setObjectName(toQString(control.name));
        widget->setGeometry(toQRect(control.rect));
        widget->setFont(toQFont(control));
        widget->setFocusPolicy(control.takesFocus ? Qt::StrongFocus : Qt::NoFocus);
        if (control.foreColor) {
            QPalette palette = widget->palette();
            const runtime::Colour colour = *control.foreColor;
            palette.setColor(
                QPalette::WindowText,
                QColor(runtime::red(colour), runtime::green(colour), runtime::blue(colour)));
            widget->setPalette(palette);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // clicked comes after the button's new state is in place.
            QObject::connect(button, &QAbstractButton::clicked, window_.get(),
                             [this, i] { click(i); });
        }
        controls_.push_back(widget);
    }
    // Listed uppermost first: lowering each in turn leaves the first on top.
    for (QWidget* widget : controls_) {
        widget->lower();
    }
    for (std::size_t i = 1; i < form_.tabOrder.size(); ++i) {
        QWidget::setTabOrder(controls_[form_.tabOrder[i - 1]], controls_[form_.tabOrder[i]]);
    }
    if (!form_.tabOrder.empty()) {
        controls_[form_.tabOrder.front()]->setFocus();
    }
    return runtime::kOk;
}

Status QtBackend::loadPicture(runtime::ControlIndex index) {
    auto* box = dynamic_cast<PictureBox*>(controls_[index]);
    if (box == nullptr || !decoding_) {
        return runtime::kInvalidPicture;
    }
    std::optional<Picture> picture = decoding_->take(index);
    if (!picture) {
        return runtime::kInvalidPicture;
    }
    box->setPicture(std::move(*picture));
    return runtime::kOk;
}

Status QtBackend::loadIcon() {
    const auto decoded = assets::decodeIcon(form_.window.icon);
    if (!decoded) {
        return runtime::kInvalidPicture;
    }
    const QImage view(decoded->rgba.data(), decoded->width, decoded->height, decoded->width * 4,
                      QImage::Format_RGBA8888);
    window_->setWindowIcon(QIcon(QPixmap::fromImage(view.copy())));
    return runtime::kOk;
}

Status QtBackend::state(runtime::ControlIndex index, ButtonState& state) {
    QWidget* widget = controls_[index];
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        const Qt::CheckState checked = box->checkState();
        state = checked == Qt::Checked            ? ButtonState::Set
                : checked == Qt::PartiallyChecked ? ButtonState::Greyed
                                                  : ButtonState::Clear;
        return runtime::kOk;
    }
    if (auto* option = qobject_cast<QRadioButton*>(widget)) {
        state = option->isChecked() ? ButtonState::Set : ButtonState::Clear;
        return runtime::kOk;
    }
    return runtime::kUnspecifiedFailure;
}

Status QtBackend::setState(runtime::ControlIndex index, ButtonState state) {
    QWidget* widget = controls_[index];
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        if (state == ButtonState::Greyed) {
            box->setTristate(true);
        }
        box->setCheckState(state == ButtonState::Set      ? Qt::Checked
                           : state == ButtonState::Greyed ? Qt::PartiallyChecked
                                                          : Qt::Unchecked);
        return runtime::kOk;
    }
    if (auto* option = qobject_cast<QRadioButton*>(widget)) {
        option->setChecked(state == ButtonState::Set);
        return runtime::kOk;
    }
    return runtime::kUnspecifiedFailure;
}

Status QtBackend::setVisible(runtime::ControlIndex index, bool visible) {
    controls_[index]->setVisible(visible);
    return runtime::kOk;
}

void QtBackend::onClick(runtime::ControlIndex index, std::function<void()> handler) {
    clickHandlers_[index] = std::move(handler);
}

void QtBackend::click(runtime::ControlIndex index) {
    if (clickHandlers_[index]) {
        clickHandlers_[index]();
    }
}

void QtBackend::messageBox(const runtime::MessageBoxRequest& request) {
    // Qt breaks lines at line feeds only; the program's text keeps its carriage returns.
    QString text = toQString(request.prompt);
    text.replace(QChar(u'\r'), QChar(u'\n'));
    QMessageBox box(toQIcon(request.icon), toQString(request.title), text, QMessageBox::Ok,
                    window_.get());
    showModal(box);
}

void QtBackend::showError(const runtime::ErrorReport& report) {
    const bool shown = window_ != nullptr && window_->isVisible();
    QMessageBox box(QMessageBox::Critical, toQString(form_.window.caption), toQString(report.line),
                    QMessageBox::Ok, shown ? window_.get() : nullptr);
    showModal(box);
}

Status QtBackend::unloadWindow() {
    window_->close();
    return runtime::kOk;
}

void QtBackend::quit() {
    quit_ = true;
    if (window_ != nullptr) {
        window_->hide();
    }
    if (loop_ != nullptr) {
        loop_->exit();
    }
}

void QtBackend::show() {
    if (form_.window.centred) {
        // The whole frame centred on the work area, but on a screen too small
        // for it, from the work area's top-left corner, so that the title bar
        // stays within reach. A window manager draws the frame only once the
        // window is mapped, so its size is asked for beforehand; the window,
        // made natively by then, is placed by its client area.
        const QRect area = window_->screen()->availableGeometry();
        const QMargins frame = announcedFrameMargins(*window_);
        const QSize size = window_->size().grownBy(frame);
        window_->move(area.x() + std::max(0, (area.width() - size.width()) / 2) + frame.left(),
                      area.y() + std::max(0, (area.height() - size.height()) / 2) + frame.top());
    }
    window_->show();
}

void QtBackend::run() {
    if (quit_) {
        return;
    }
    show();
    // The loop is ours, so that ending it touches no other loop of the application.
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
}

}  // namespace qtui
