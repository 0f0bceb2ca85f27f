#include "window/qt/qt_backend.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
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

#include "assets/assets.h"
#include "assets/ico.h"
#include "assets/jpeg.h"

namespace qtui {
namespace {

using runtime::ControlDescription;
using runtime::Kind;

int px(int twips) {
    return runtime::toPixels(twips);
}

QRect pixelRect(const runtime::TwipsRect& rect) {
    return {px(rect.left), px(rect.top), px(rect.width), px(rect.height)};
}

QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString toQString(const runtime::Text& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QFont toQFont(const runtime::Font& font) {
    QFont qfont{toQString(font.face)};
    // The layout is in pixels at 96 dots per inch, so the fonts are too.
    qfont.setPixelSize(static_cast<int>(std::lround(font.points * 96.0 / 72.0)));
    qfont.setWeight(static_cast<QFont::Weight>(font.weight));
    qfont.setItalic(font.italic);
    return qfont;
}

QImage decodePhotograph(preview::Photo photo) {
    const auto decoded = assets::decodeJpeg(assets::photograph(photo));
    if (!decoded) {
        return {};
    }
    const QImage view(decoded->rgb.data(), decoded->width, decoded->height, decoded->width * 3,
                      QImage::Format_RGB888);
    return view.convertToFormat(QImage::Format_RGB32);
}

// A picture box without a frame: its photograph at natural size from the top-left corner.
class PictureBox final : public QWidget {
  public:
    PictureBox(QImage picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture)) {
        setAttribute(Qt::WA_OpaquePaintEvent, !picture_.isNull());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), picture_);
    }

  private:
    QImage picture_;
};

QWidget* createLabel(const ControlDescription& description, QWidget* parent) {
    auto* label = new QLabel(toQString(description.caption), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    const Qt::Alignment horizontal =
        description.alignment == runtime::Alignment::Right    ? Qt::AlignRight
        : description.alignment == runtime::Alignment::Center ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    if (description.borderStyle == runtime::BorderStyle::FixedSingle) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
    }
    label->setAutoFillBackground(description.backStyle == runtime::BackStyle::Opaque);
    return label;
}

QWidget* createControl(const ControlDescription& description, QWidget* parent) {
    switch (description.kind) {
        case Kind::PictureBox: {
            auto* box = new PictureBox(decodePhotograph(*description.picture), parent);
            box->setFocusPolicy(Qt::NoFocus);
            return box;
        }
        case Kind::Label:
            return createLabel(description, parent);
        case Kind::CheckBox:
            return new QCheckBox(toQString(description.caption), parent);
        case Kind::OptionButton: {
            // Option buttons on one parent form one exclusive group.
            auto* button = new QRadioButton(toQString(description.caption), parent);
            button->setChecked(description.value != 0);
            return button;
        }
        case Kind::CommandButton: {
            auto* button = new QPushButton(toQString(description.caption), parent);
            button->setAutoDefault(false);
            button->setDefault(false);
            return button;
        }
    }
    return nullptr;
}

QIcon decodeWindowIcon() {
    const auto decoded = assets::decodeIcon(assets::windowIcon());
    if (!decoded) {
        return {};
    }
    const QImage view(decoded->rgba.data(), decoded->width, decoded->height, decoded->width * 4,
                      QImage::Format_RGBA8888);
    return QIcon(QPixmap::fromImage(view.copy()));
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

// The program's boxes show plain text and a plain OK button, as on Windows.
void showModal(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.exec();
}

bool takesFocus(Kind kind) {
    return kind == Kind::CheckBox || kind == Kind::OptionButton || kind == Kind::CommandButton;
}

}  // namespace

void configureApplication() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    // Metric-compatible or close stand-ins for the faces the window names.
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    // The controls' own font: the classic 8-point dialog face.
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    dialogFont.setPixelSize(11);
    QApplication::setFont(dialogFont);
}

QtBackend::QtBackend(const runtime::WindowDescription& description) : description_(description) {
    const auto closed = [this] {
        if (loop_ != nullptr) {
            loop_->exit(ended_ ? exitStatus_ : 0);
        }
    };
    window_ = std::make_unique<FormWindow>(
        closed, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                    Qt::MSWindowsFixedSizeDialogHint);
    window_->setWindowTitle(toQString(description.caption));
    window_->setWindowIcon(decodeWindowIcon());
    window_->setFixedSize(px(description.clientWidth), px(description.clientHeight));

    const auto& controls = description.controls;
    controls_.reserve(controls.size());
    for (const ControlDescription& control : controls) {
        QWidget* parent = window_.get();
        if (!control.parent.empty()) {
            const auto it = std::find_if(controls.begin(), controls.end(),
                                         [&](const auto& c) { return c.name == control.parent; });
            parent = controls_[static_cast<std::size_t>(it - controls.begin())];
        }
        QWidget* widget = createControl(control, parent);
        widget->setObjectName(toQString(control.name));
        widget->setGeometry(pixelRect(control.rect));
        if (control.font) {
            widget->setFont(toQFont(*control.font));
        }
        if (control.foreColor) {
            QPalette palette = widget->palette();
            const runtime::Colour colour = *control.foreColor;
            palette.setColor(
                QPalette::WindowText,
                QColor(runtime::red(colour), runtime::green(colour), runtime::blue(colour)));
            widget->setPalette(palette);
        }
        controls_.push_back(widget);
    }
    // Listed uppermost first: lowering each in turn leaves the first on top.
    for (QWidget* widget : controls_) {
        widget->lower();
    }

    std::vector<runtime::ControlIndex> tabOrder;
    for (runtime::ControlIndex i = 0; i < controls.size(); ++i) {
        if (takesFocus(controls[i].kind)) {
            tabOrder.push_back(i);
        }
    }
    std::sort(tabOrder.begin(), tabOrder.end(),
              [&](auto a, auto b) { return controls[a].tabIndex < controls[b].tabIndex; });
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        QWidget::setTabOrder(controls_[tabOrder[i - 1]], controls_[tabOrder[i]]);
    }
    if (!tabOrder.empty()) {
        controls_[tabOrder.front()]->setFocus();
    }
}

QtBackend::~QtBackend() = default;

std::int16_t QtBackend::value(runtime::ControlIndex index) const {
    QWidget* widget = controls_[index];
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        switch (box->checkState()) {
            case Qt::Unchecked:
                return 0;
            case Qt::Checked:
                return 1;
            case Qt::PartiallyChecked:
                return 2;
        }
    }
    if (auto* option = qobject_cast<QRadioButton*>(widget)) {
        return option->isChecked() ? -1 : 0;
    }
    return 0;
}

void QtBackend::setValue(runtime::ControlIndex index, std::int16_t value) {
    QWidget* widget = controls_[index];
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        if (value == 2) {
            box->setTristate(true);
        }
        box->setCheckState(value == 1   ? Qt::Checked
                           : value == 2 ? Qt::PartiallyChecked
                                        : Qt::Unchecked);
    } else if (auto* option = qobject_cast<QRadioButton*>(widget)) {
        option->setChecked(value != 0);
    }
}

void QtBackend::setVisible(runtime::ControlIndex index, bool visible) {
    controls_[index]->setVisible(visible);
}

void QtBackend::onClick(runtime::ControlIndex index, std::function<void()> handler) {
    if (auto* button = qobject_cast<QAbstractButton*>(controls_[index])) {
        // clicked comes after the button's new state is in place.
        QObject::connect(button, &QAbstractButton::clicked, window_.get(),
                         [handler = std::move(handler)] { handler(); });
    }
}

void QtBackend::messageBox(const runtime::Text& prompt, std::int32_t style,
                           const runtime::Text& title) {
    constexpr std::int32_t kIconMask = 0x70;
    const std::int32_t icon = style & kIconMask;
    const QMessageBox::Icon qicon = icon == 16   ? QMessageBox::Critical
                                    : icon == 32 ? QMessageBox::Question
                                    : icon == 48 ? QMessageBox::Warning
                                    : icon == 64 ? QMessageBox::Information
                                                 : QMessageBox::NoIcon;
    // Qt breaks lines at line feeds only; the program's text keeps its carriage returns.
    QString text = toQString(prompt);
    text.replace(QChar(u'\r'), QChar(u'\n'));
    QMessageBox box(qicon, toQString(title), text, QMessageBox::Ok, window_.get());
    showModal(box);
}

void QtBackend::showErrorBox(const runtime::Text& text) {
    QMessageBox box(QMessageBox::Critical, toQString(description_.caption), toQString(text),
                    QMessageBox::Ok, window_->isVisible() ? window_.get() : nullptr);
    showModal(box);
}

void QtBackend::unloadWindow() {
    window_->close();
}

void QtBackend::endProgram(int exitStatus) {
    ended_ = true;
    exitStatus_ = exitStatus;
    window_->hide();
    if (loop_ != nullptr) {
        loop_->exit(exitStatus);
    }
}

void QtBackend::show() {
    if (description_.startUpPosition == runtime::StartUpPosition::CenterScreen) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        window_->move(screen.x() + (screen.width() - window_->width()) / 2,
                      screen.y() + (screen.height() - window_->height()) / 2);
    }
    window_->show();
}

int QtBackend::run() {
    if (ended_) {
        return exitStatus_;
    }
    show();
    // The loop is ours, so that ending it touches no other loop of the application.
    QEventLoop loop;
    loop_ = &loop;
    const int status = loop.exec();
    loop_ = nullptr;
    return ended_ ? exitStatus_ : status;
}

}  // namespace qtui
