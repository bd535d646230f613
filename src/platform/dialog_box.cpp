#include "platform/dialog_box.h"
#include "platform/session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/cell_text.h"
#include "platform/window_widget.h"

namespace karven::platform {

namespace {

constexpr std::string_view kDialogClass = "karven-dialog";
// Notification code of a button click in the high 16 bits of kMsgCommand.
constexpr std::uint32_t kButtonClicked = 0;

struct DialogRecord {
    DialogProc proc = nullptr;
    bool modal = false;
    bool ended = false;
    int result = kIdCancel;
    QEventLoop* loop = nullptr;  // the modal loop waiting for endDialog
};

struct DialogState {
    std::unordered_map<WindowHandle, std::shared_ptr<DialogRecord>> dialogs;
    DialogAnswerer answerer;
    FontAnswerer fontAnswerer;
};

DialogState& dialogState() {
    static DialogState* s = new DialogState;
    return *s;
}

std::shared_ptr<DialogRecord> recordOf(WindowHandle dialog) {
    auto& dialogs = dialogState().dialogs;
    auto it = dialogs.find(dialog);
    return it == dialogs.end() ? nullptr : it->second;
}

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

void sendCommand(WindowHandle dialog, int id, WindowHandle control) {
    sendMessage(dialog, kMsgCommand,
                (static_cast<std::uint32_t>(id) & 0xFFFF) | (kButtonClicked << 16), control);
}

// The dialog window's procedure hands everything to the dialog procedure; the
// end of the window also ends a modal loop still waiting for it.
MessageResult dialogWindowProc(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                               std::uint32_t lParam) {
    const std::shared_ptr<DialogRecord> record = recordOf(window);
    if (!record) return 0;
    const bool handled = record->proc && record->proc(window, message, wParam, lParam);
    if (message == kMsgDestroy) {
        record->ended = true;
        if (record->loop) record->loop->exit();
        dialogState().dialogs.erase(window);
    }
    return handled ? 1 : 0;
}

// Controls are windows of their own classes; their widgets do the work.
MessageResult controlWindowProc(WindowHandle, std::uint32_t, std::uint32_t, std::uint32_t) {
    return 0;
}

// The widgets of the dialog's controls that the keyboard can reach, in
// template order (the order the control windows were made in).
std::vector<QWidget*> tabStops(WindowHandle dialog) {
    std::vector<QWidget*> stops;
    for (WindowHandle child : childrenOf(dialog)) {
        QWidget* widget = widgetOf(child);
        if (widget == nullptr) continue;
        if (!(widget->focusPolicy() & Qt::TabFocus)) {
            // Ours inside the window layer's own widget.
            widget = nullptr;
            for (QWidget* inner :
                 widgetOf(child)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (inner->focusPolicy() & Qt::TabFocus) widget = inner;
        }
        if (widget && widget->isEnabled() && !widget->isHidden()) stops.push_back(widget);
    }
    return stops;
}

// Moves the focus to the next (or previous) control that takes it, wrapping
// round; with none focused, to the first (or last).
void moveDialogFocus(WindowHandle dialog, bool forward) {
    const std::vector<QWidget*> stops = tabStops(dialog);
    QWidget* frame = widgetOf(dialog);
    if (stops.empty() || frame == nullptr) return;
    const QWidget* current = frame->window()->focusWidget();
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    std::ptrdiff_t at = forward ? -1 : count;
    for (std::ptrdiff_t i = 0; i < count; ++i)
        if (current && (stops[i] == current || stops[i]->isAncestorOf(current))) at = i;
    const std::ptrdiff_t next = ((forward ? at + 1 : at - 1) % count + count) % count;
    stops[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // An edit reached from the keyboard (or focused first) has its text
    // selected, so that typing replaces it.
    if (auto* edit = qobject_cast<QLineEdit*>(stops[next])) edit->selectAll();
}

// Enter presses the focused push button, else the default button; Esc is the
// command kIdCancel. The close box is kMsgClose, which becomes kIdCancel when
// the procedure does not handle it. Tab and Shift+Tab walk the controls. The
// dialog procedure decides whether the dialog ends.
class DialogKeys : public QObject {
  public:
    DialogKeys(WindowHandle dialog, QObject* parent) : QObject(parent), dialog_(dialog) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            if (sendMessage(dialog_, kMsgClose, 0, 0) == 0 && isWindow(dialog_))
                sendCommand(dialog_, kIdCancel, 0);
            return true;
        }
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            sendCommand(dialog_, kIdCancel, 0);
            return true;
        }
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool back =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            moveDialogFocus(dialog_, !back);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pressDefault();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void pressDefault() {
        QWidget* frame = widgetOf(dialog_);
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (focused && frame && focused->window() == frame->window()) {
            focused->click();
            return;
        }
        for (WindowHandle child : childrenOf(dialog_)) {
            QWidget* widget = widgetOf(child);
            auto* button = qobject_cast<QPushButton*>(widget);
            if (button == nullptr && widget) button = widget->findChild<QPushButton*>();
            if (button && button->isDefault()) {
                if (button->isEnabled()) button->click();
                return;
            }
        }
        sendCommand(dialog_, kIdOk, 0);
    }

    WindowHandle dialog_;
};

// The dialog's own top-level widget: painting goes to the dialog procedure.
class DialogWidget : public QWidget {
  public:
    DialogWidget(WindowHandle dialog, QWidget* owner)
        : QWidget(owner, Qt::Dialog), dialog_(dialog) {}

  protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        sendMessage(dialog_, kMsgPaint, 0, 0);
    }

  private:
    WindowHandle dialog_;
};

// Attaches `made` to the window; when the window layer gave the window a
// widget already, `made` goes inside it and fills it.
QWidget* host(WindowHandle window, QWidget* made) {
    if (attachWidget(window, made)) return made;
    QWidget* existing = widgetOf(window);
    if (existing == nullptr) {
        delete made;
        return nullptr;
    }
    auto* layout = new QVBoxLayout(existing);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(made);
    made->show();
    return made;
}

struct ControlKindEntry {
    ControlKind kind;
    std::string_view className;
    QWidget* (*make)(WindowHandle dialog, WindowHandle control, const DialogControlTemplate&);
};

QWidget* makeStatic(WindowHandle, WindowHandle, const DialogControlTemplate& c) {
    auto* label = new QLabel(toQString(c.text));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* makeButton(WindowHandle dialog, WindowHandle control, const DialogControlTemplate& c,
                    bool isDefault) {
    auto* button = new QPushButton(toQString(c.text));
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    const int id = c.id;
    QObject::connect(button, &QPushButton::clicked,
                     [dialog, control, id] { sendCommand(dialog, id, control); });
    return button;
}

QWidget* makePushButton(WindowHandle dialog, WindowHandle control, const DialogControlTemplate& c) {
    return makeButton(dialog, control, c, false);
}

QWidget* makeDefaultButton(WindowHandle dialog, WindowHandle control,
                           const DialogControlTemplate& c) {
    return makeButton(dialog, control, c, true);
}

QWidget* makeEdit(WindowHandle, WindowHandle control, const DialogControlTemplate& c) {
    auto* edit = new QLineEdit(toQString(c.text));
    QObject::connect(edit, &QLineEdit::textChanged,
                     [control](const QString& text) { setWindowText(control, toUtf8(text)); });
    return edit;
}

QWidget* makeCheckBox(WindowHandle dialog, WindowHandle control, const DialogControlTemplate& c) {
    auto* box = new QCheckBox(toQString(c.text));
    const int id = c.id;
    QObject::connect(box, &QCheckBox::clicked,
                     [dialog, control, id] { sendCommand(dialog, id, control); });
    return box;
}

// The place where the dialog procedure draws a picture; it shows nothing itself.
QWidget* makePicture(WindowHandle, WindowHandle, const DialogControlTemplate&) {
    auto* place = new QWidget;
    place->setAttribute(Qt::WA_TransparentForMouseEvents);
    return place;
}

constexpr ControlKindEntry kControlKinds[] = {
    {ControlKind::Static, "karven-dialog-static", makeStatic},
    {ControlKind::Button, "karven-dialog-button", makePushButton},
    {ControlKind::DefaultButton, "karven-dialog-button", makeDefaultButton},
    {ControlKind::Edit, "karven-dialog-edit", makeEdit},
    {ControlKind::CheckBox, "karven-dialog-checkbox", makeCheckBox},
    {ControlKind::Picture, "karven-dialog-picture", makePicture},
};

const ControlKindEntry* controlKind(ControlKind kind) {
    for (const ControlKindEntry& entry : kControlKinds)
        if (entry.kind == kind) return &entry;
    return nullptr;
}

void registerClasses() {
    static const bool done = [] {
        registerWindowClass(kDialogClass, dialogWindowProc);
        for (const ControlKindEntry& entry : kControlKinds)
            registerWindowClass(entry.className, controlWindowProc);
        return true;
    }();
    (void)done;
}

QFont dialogFont(const DialogTemplate& dialog) {
    // "System" and unknown faces fall back on the application's font, which
    // the desktop sets up for the user's language (Japanese included).
    QFont font = QApplication::font();
    if (!dialog.fontName.empty() && dialog.fontName != "System") {
        const QString family = toQString(dialog.fontName);
        if (QFontInfo(QFont(family)).family() == family) font.setFamily(family);
    }
    if (dialog.pointSize > 0) font.setPointSize(dialog.pointSize);
    return font;
}

// The control widget that does the work: the one attached to the window, or
// ours inside the window layer's own.
template <typename T>
T* controlWidget(WindowHandle control) {
    QWidget* widget = widgetOf(control);
    if (widget == nullptr) return nullptr;
    if (auto* direct = qobject_cast<T*>(widget)) return direct;
    return widget->findChild<T*>(QString(), Qt::FindDirectChildrenOnly);
}

// Builds the dialog window, its widget and its controls, then sends
// kMsgInitDialog. Returns 0 when the window cannot be made.
WindowHandle buildDialog(const DialogTemplate& dialog, WindowHandle owner, DialogProc proc,
                         bool modal) {
    registerClasses();
    WindowParams params;
    params.className = kDialogClass;
    params.title = dialog.title;
    const Point base = dialogBaseUnits(dialog);
    const Rect size = dialogRectToPixels({0, 0, dialog.width, dialog.height}, base);
    params.width = size.width();
    params.height = size.height();
    const WindowHandle handle = createWindow(params);
    if (handle == 0) return 0;
    auto record = std::make_shared<DialogRecord>();
    record->proc = proc;
    record->modal = modal;
    dialogState().dialogs[handle] = record;

    QWidget* ownerWidget = widgetOf(owner) ? widgetOf(owner) : widgetOf(mainWindow());
    if (ownerWidget) ownerWidget = ownerWidget->window();
    // The window layer may have given the window a widget (with its picture,
    // which the dialog procedure paints into); otherwise the dialog makes one.
    if (widgetOf(handle) == nullptr) attachWidget(handle, new DialogWidget(handle, nullptr));
    QWidget* frame = widgetOf(handle);
    if (frame == nullptr) {
        destroyWindow(handle);
        return 0;
    }
    QWidget* top = frame->window();
    if (top->parentWidget() == nullptr && ownerWidget && ownerWidget != top)
        top->setParent(ownerWidget, top->windowFlags() | Qt::Dialog);
    top->setWindowTitle(toQString(dialog.title));
    frame->setFont(dialogFont(dialog));
    top->resize(params.width, params.height);
    frame->resize(params.width, params.height);
    // Keys reach the client widget, closing reaches the top-level one.
    frame->installEventFilter(new DialogKeys(handle, frame));
    if (top != frame) top->installEventFilter(new DialogKeys(handle, top));
    if (modal) {
        // Modality takes effect when the window is shown, so it is shown later.
        top->hide();
        top->setWindowModality(Qt::ApplicationModal);
    }

    WindowHandle firstControl = 0;
    for (const DialogControlTemplate& c : dialog.controls) {
        const ControlKindEntry* kind = controlKind(c.kind);
        if (kind == nullptr) continue;
        const Rect place = dialogRectToPixels({c.x, c.y, c.x + c.width, c.y + c.height}, base);
        WindowParams controlParams;
        controlParams.className = kind->className;
        controlParams.title = c.text;
        controlParams.parent = handle;
        controlParams.style = kStyleChild | kStyleVisible;
        controlParams.x = place.left;
        controlParams.y = place.top;
        controlParams.width = place.width();
        controlParams.height = place.height();
        controlParams.id = c.id;
        const WindowHandle control = createWindow(controlParams);
        if (control == 0) continue;
        if (firstControl == 0) firstControl = control;
        QWidget* made = host(control, kind->make(handle, control, c));
        QWidget* placed = widgetOf(control);
        if (made == nullptr || placed == nullptr) continue;
        if (placed->parentWidget() != frame) placed->setParent(frame);
        placed->setGeometry(place.left, place.top, place.width(), place.height());
        placed->show();
    }
    if (isWindow(handle)) sendMessage(handle, kMsgInitDialog, firstControl, 0);
    if (!isWindow(handle)) return 0;
    // Unless the procedure placed it, the focus starts on the first control
    // that takes it.
    const QWidget* focused = frame->window()->focusWidget();
    if (focused == nullptr || !frame->isAncestorOf(focused)) moveDialogFocus(handle, true);
    return handle;
}

}  // namespace

Rect dialogRectToPixels(const Rect& units, Point baseUnits) {
    // Rounded to the nearest pixel, halves away from zero.
    auto scale = [](int value, int base, int divisor) {
        const long long product = static_cast<long long>(value) * base;
        const long long half = divisor / 2;
        return static_cast<int>(product >= 0 ? (product + half) / divisor
                                             : -((-product + half) / divisor));
    };
    return {scale(units.left, baseUnits.x, 4), scale(units.top, baseUnits.y, 8),
            scale(units.right, baseUnits.x, 4), scale(units.bottom, baseUnits.y, 8)};
}

Point dialogBaseUnits(const DialogTemplate& dialog) {
    const QFontMetrics metrics(dialogFont(dialog));
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {std::max(1, (width + 26) / 52), std::max(1, metrics.height())};
}

int dialogBox(const DialogTemplate& dialog, WindowHandle owner, DialogProc proc) {
    const WindowHandle handle = buildDialog(dialog, owner, proc, true);
    if (handle == 0) return -1;
    const std::shared_ptr<DialogRecord> record = recordOf(handle);
    if (!record) return -1;
    const DialogAnswerer answerer = dialogState().answerer;
    trace("dialog", dialog.name);
    if (answerer || isHeadless()) {
        if (!record->ended && answerer) answerer(handle, dialog);
        // A dialog nobody answered is cancelled as if Esc had been pressed.
        if (!record->ended && isWindow(handle)) sendCommand(handle, kIdCancel, 0);
        if (!record->ended && isWindow(handle)) endDialog(handle, kIdCancel);
    } else if (!record->ended) {
        if (QWidget* frame = widgetOf(handle)) frame->window()->show();
        QEventLoop loop;
        record->loop = &loop;
        if (!record->ended) loop.exec();
        record->loop = nullptr;
    }
    trace("dialog-end", dialog.name);
    destroyWindow(handle);
    return record->result;
}

WindowHandle createDialog(const DialogTemplate& dialog, WindowHandle owner, DialogProc proc) {
    const WindowHandle handle = buildDialog(dialog, owner, proc, false);
    if (handle == 0) return 0;
    if (QWidget* frame = widgetOf(handle); frame && !recordOf(handle)->ended)
        frame->window()->show();
    return handle;
}

void endDialog(WindowHandle dialog, int result) {
    const std::shared_ptr<DialogRecord> record = recordOf(dialog);
    if (!record || record->ended) return;
    record->ended = true;
    record->result = result;
    if (QWidget* frame = widgetOf(dialog)) frame->window()->hide();
    if (record->loop) record->loop->exit();
}

void centreDialogOn(WindowHandle dialog, WindowHandle owner) {
    const Rect outer = windowRect(dialog);
    const Rect area = clientRect(owner);
    const Point centre = clientToScreen(owner, {area.width() / 2, area.height() / 2});
    moveWindow(dialog, centre.x - outer.width() / 2, centre.y - outer.height() / 2, outer.width(),
               outer.height(), false);
}

WindowHandle dialogItem(WindowHandle dialog, int id) {
    if (!recordOf(dialog)) return 0;
    for (WindowHandle child : childrenOf(dialog))
        if (controlIdOf(child) == id) return child;
    return 0;
}

bool setDialogItemText(WindowHandle dialog, int id, std::string_view text) {
    const WindowHandle item = dialogItem(dialog, id);
    if (item == 0) return false;
    setWindowText(item, text);
    const QString qtext = toQString(text);
    if (auto* edit = controlWidget<QLineEdit>(item)) {
        edit->setText(qtext);
    } else if (auto* button = controlWidget<QAbstractButton>(item)) {
        button->setText(qtext);
    } else if (auto* label = controlWidget<QLabel>(item)) {
        label->setText(qtext);
    }
    return true;
}

std::string dialogItemText(WindowHandle dialog, int id) {
    const WindowHandle item = dialogItem(dialog, id);
    if (item == 0) return {};
    if (auto* edit = controlWidget<QLineEdit>(item)) return toUtf8(edit->text());
    return windowText(item);
}

bool setDialogItemChecked(WindowHandle dialog, int id, bool checked) {
    auto* box = controlWidget<QCheckBox>(dialogItem(dialog, id));
    if (box == nullptr) return false;
    box->setChecked(checked);
    return true;
}

bool isDialogItemChecked(WindowHandle dialog, int id) {
    auto* box = controlWidget<QCheckBox>(dialogItem(dialog, id));
    return box != nullptr && box->isChecked();
}

void setDialogAnswerer(DialogAnswerer answerer) {
    dialogState().answerer = std::move(answerer);
}

void pressDialogCloseBox(WindowHandle dialog) {
    QWidget* frame = recordOf(dialog) ? widgetOf(dialog) : nullptr;
    if (frame == nullptr) return;
    QCloseEvent close;
    QApplication::sendEvent(frame->window(), &close);
}

void pressDialogButton(WindowHandle dialog, int id) {
    if (!recordOf(dialog)) return;
    const WindowHandle item = dialogItem(dialog, id);
    if (auto* button = controlWidget<QAbstractButton>(item)) {
        button->click();  // a disabled button ignores it, as it ignores the user
        return;
    }
    if (item == 0 && (id == kIdOk || id == kIdCancel)) sendCommand(dialog, id, 0);
}

bool chooseFont(WindowHandle owner, FontChoice& font) {
    if (const FontAnswerer answerer = dialogState().fontAnswerer) return answerer(font);
    if (isHeadless()) return false;
    // The dialog opens on the font the dump is drawn with, also when that is
    // the fallback for a face that is missing.
    const QFont initial =
        cellFont(createFont({font.faceName, font.height, font.width, font.weight, font.italic}));
    const QFontInfo shown(initial);
    // Limited to fixed-pitch faces only when the current one is listed there.
    const QFontDialog::FontDialogOptions options = QFontDatabase::isFixedPitch(shown.family())
                                                       ? QFontDialog::MonospacedFonts
                                                       : QFontDialog::FontDialogOptions();
    QWidget* parent = widgetOf(owner) ? widgetOf(owner) : widgetOf(mainWindow());
    bool accepted = false;
    const QFont chosen = QFontDialog::getFont(&accepted, initial, parent, QString(), options);
    if (!accepted) return false;
    const QFontInfo info(chosen);
    // Nothing touched: the font comes back as it was.
    if (info.family() == shown.family() && info.pixelSize() == shown.pixelSize() &&
        info.weight() == shown.weight() && info.italic() == shown.italic())
        return true;
    font.faceName = toUtf8(info.family());
    font.height = info.pixelSize();
    font.width = 0;  // the font's own width
    font.weight = static_cast<int>(info.weight());
    font.italic = info.italic();
    return true;
}

void setFontAnswerer(FontAnswerer answerer) {
    dialogState().fontAnswerer = std::move(answerer);
}

}  // namespace karven::platform
