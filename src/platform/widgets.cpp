// Widgets of windows: creation per class, Qt events turned into messages,
// geometry, showing, capture, keyboard state and synthetic input.
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui.h"
#include "platform/session.h"
#include "platform/templates.h"
#include "platform/typed_input.h"
#include "platform/window_widget.h"

namespace karven::platform {

namespace {

// The top-level widget of a window without parent: the window's own widget
// fills it below an optional menu bar.
class TopLevelHost : public QWidget {
  public:
    // Zero margins and spacing make the client fill the host exactly; the host takes ownership of
    // the client by reparenting it.
    TopLevelHost(WindowHandle window, QWidget* client) : window_(window), client_(client) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        client->setParent(this);
        layout->addWidget(client);
    }

  protected:
    void closeEvent(QCloseEvent* event) override {
        // The procedure decides; it destroys the window when it agrees.
        event->ignore();
        sendMessage(window_, kMsgClose, 0, 0);
    }
    // The client is held by QPointer, so once it is destroyed the key is dropped instead of
    // forwarded.
    void keyPressEvent(QKeyEvent* event) override {
        // The active window without a focused widget: the window itself has the keyboard.
        if (client_) QCoreApplication::sendEvent(client_, event);
    }
    // Sends wParam 1 when the host became active and 0 when it lost activation, then lets QWidget
    // handle the change as well.
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange)
            sendMessage(window_, kMsgActivate, isActiveWindow() ? 1 : 0, 0);
        QWidget::changeEvent(event);
    }

    void moveEvent(QMoveEvent*) override {
        // Where the window's own area begins on the screen, for end-to-end
        // tests that click at points given in it (clientToTopLevel).
        const QPoint at = mapToGlobal(QPoint(0, 0));
        trace("window-origin", std::to_string(at.x()) + " " + std::to_string(at.y()) + " " +
                                   windowTitle().toStdString());
    }

  private:
    WindowHandle window_;
    QPointer<QWidget> client_;
};

// One entry per window class name, searched in order by factoryOf and setClassWidgetFactory.
struct FactoryEntry {
    std::string className;
    WidgetFactory factory;
};

// ASCII-only case-insensitive equality; the four-iterator std::equal also requires equal lengths,
// so "MDIClient" matches "mdiclient" but "mdiclient2" does not.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char l, char r) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return lower(l) == lower(r);
    });
}

// Marks a window whose own mouse input belongs to its parent. Not Qt's
// transparency for the mouse: that would also hide the window's children
// from the pointer, and the child windows of a pane take their own clicks.
constexpr char kMouseToParent[] = "karvenMouseToParent";

// A "static" window shows the picture its parent draws into it and takes no
// mouse input: the pointer over it belongs to the parent.
QWidget* makeStatic(WindowHandle window, const WindowParams&, QWidget* parent) {
    // Grey background and a kept picture: the parent's drawing is not erased by invalidation or
    // resizing.
    auto* widget = new WindowWidget(window, parent);
    widget->setBackground(QColor(192, 192, 192));
    widget->setKeepsPicture(true);
    widget->setProperty(kMouseToParent, true);
    return widget;
}

QWidget* makeButton(WindowHandle window, const WindowParams& params, QWidget* parent) {
    auto* button =
        new QPushButton(QString::fromUtf8(params.title.data(), params.title.size()), parent);
    // Only the low 16 bits of the id travel in the command; an id of 0x12345 arrives as 0x2345.
    const auto id = static_cast<std::uint32_t>(params.id) & 0xFFFF;
    // A click sends kMsgCommand to the button's parent window with the id as wParam and the
    // button's own handle as lParam.
    QObject::connect(button, &QPushButton::clicked,
                     [window, id] { sendMessage(parentOf(window), kMsgCommand, id, window); });
    return button;
}

// The handle and parameters are unused; the area itself has no procedure-facing behaviour here.
QWidget* makeMdiArea(WindowHandle, const WindowParams&, QWidget* parent) {
    auto* area = new QMdiArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // A window moved partly out of the area can still be reached.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return area;
}

// Built on first use and never destroyed; setClassWidgetFactory replaces or appends entries in it.
std::vector<FactoryEntry>& factories() {
    static auto* table = new std::vector<FactoryEntry>{
        {"static", makeStatic},
        {"button", makeButton},
        {"scrollbar", makeScrollBarWidget},
        {"mdiclient", makeMdiArea},
    };
    return *table;
}

// Returns the first entry whose name matches case-insensitively; nullptr makes makeWindowWidget
// fall back to a plain WindowWidget.
WidgetFactory factoryOf(std::string_view className) {
    for (const FactoryEntry& entry : factories())
        if (sameName(entry.className, className)) return entry.factory;
    return nullptr;
}

std::vector<std::function<void(WindowHandle)>>& destroyListeners() {
    static auto* listeners = new std::vector<std::function<void(WindowHandle)>>;
    return *listeners;
}

// capture is 0 when no window holds the mouse; inputModifiers is set only while an InputModifiers
// scope is alive.
struct GuiState {
    WindowHandle capture = 0;
    bool waitCursor = false;
    std::map<WindowHandle, std::string> iconNames;
    std::optional<Qt::KeyboardModifiers> inputModifiers;
};

GuiState& gui() {
    static auto* s = new GuiState;
    return *s;
}

// Both checks must hold: a parent of class "mdiclient" whose widget is not a QMdiArea (another
// factory was registered) does not make its children MDI children.
bool isMdiChild(WindowHandle window) {
    return sameName(windowClassOf(parentOf(window)), "mdiclient") &&
           qobject_cast<QMdiArea*>(widgetOf(parentOf(window))) != nullptr;
}

// Shift and Control come from the keyboard modifiers, Left and Right from the buttons held; other
// buttons and modifiers are not reported.
std::uint32_t mouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    std::uint32_t flags = 0;
    if (buttons & Qt::LeftButton) flags |= kMouseLeft;
    if (buttons & Qt::RightButton) flags |= kMouseRight;
    if (modifiers & Qt::ShiftModifier) flags |= kMouseShift;
    if (modifiers & Qt::ControlModifier) flags |= kMouseControl;
    return flags;
}

// A point of `from` in the client coordinates of `to`.
QPoint mapBetween(QWidget* from, QWidget* to, QPoint point) {
    // Widgets under one top-level window are mapped through that window's coordinates; across
    // top-level windows the mapping goes through screen coordinates.
    if (from == to) return point;
    if (from->window() == to->window())
        return to->mapFrom(to->window(), from->mapTo(from->window(), point));
    return to->mapFromGlobal(from->mapToGlobal(point));
}

// Mouse input of `source` goes to the capturing window when there is one.
void deliverMouse(WindowHandle source, std::uint32_t message, QMouseEvent* event) {
    // Keeps the event's modifiers visible to isKeyDown while the procedure handles the message.
    const InputModifiers input(event->modifiers());
    QWidget* from = widgetOf(source);
    // A window that takes no mouse input passes it to its parent.
    for (QWidget* w = from; w && w->property(kMouseToParent).toBool() && parentOf(source) != 0;
         w = widgetOf(source))
        source = parentOf(source);
    // A capturing window takes the input instead, with the point mapped from the widget the
    // pointer is over into the capturing window's client coordinates.
    WindowHandle target = captureWindow();
    if (target == 0) target = source;
    QWidget* to = widgetOf(target);
    // Without either widget there is nothing to map, so the event is dropped.
    if (!from || !to) return;
    const QPoint point = mapBetween(from, to, event->position().toPoint());
    sendMessage(target, message, mouseFlags(event->buttons(), event->modifiers()),
                mousePosition(point.x(), point.y()));
}

struct KeyPair {
    int qt;
    std::uint16_t virtualKey;
};

// Backtab and Enter share virtual keys with Tab and Return; qtKeyOf takes the first match, so
// those keys map back to Key_Tab and Key_Return.
constexpr KeyPair kNamedKeys[] = {
    {Qt::Key_Backspace, kKeyBack},  {Qt::Key_Tab, kKeyTab},
    {Qt::Key_Backtab, kKeyTab},     {Qt::Key_Return, kKeyReturn},
    {Qt::Key_Enter, kKeyReturn},    {Qt::Key_Shift, kKeyShift},
    {Qt::Key_Control, kKeyControl}, {Qt::Key_Escape, kKeyEscape},
    {Qt::Key_PageUp, kKeyPageUp},   {Qt::Key_PageDown, kKeyPageDown},
    {Qt::Key_End, kKeyEnd},         {Qt::Key_Home, kKeyHome},
    {Qt::Key_Left, kKeyLeft},       {Qt::Key_Up, kKeyUp},
    {Qt::Key_Right, kKeyRight},     {Qt::Key_Down, kKeyDown},
    {Qt::Key_Insert, kKeyInsert},   {Qt::Key_Delete, kKeyDelete},
    {Qt::Key_Space, 0x20},          {Qt::Key_Alt, kKeyAlt},
    {Qt::Key_Pause, kKeyPause},     {Qt::Key_CapsLock, kKeyCapsLock},
    {Qt::Key_Meta, kKeyMeta},       {Qt::Key_Menu, kKeyMenu},
    {Qt::Key_NumLock, kKeyNumLock}, {Qt::Key_ScrollLock, kKeyScrollLock},
};

Qt::KeyboardModifiers modifiersOf(bool shift, bool control) {
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (shift) modifiers |= Qt::ShiftModifier;
    if (control) modifiers |= Qt::ControlModifier;
    return modifiers;
}

}  // namespace

// ---- WindowWidget -------------------------------------------------------

WindowWidget::WindowWidget(WindowHandle window, QWidget* parent)
    : QWidget(parent), window_(window) {
    // Tracking makes moves without a held button produce kMsgMouseMove too.
    setMouseTracking(true);
    // Only setFocus moves the keyboard to a window, as the procedures expect.
    setFocusPolicy(Qt::NoFocus);
    // paintEvent covers its whole rectangle from the picture, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Input-method commits arrive as typed text (a Japanese input method).
    setAttribute(Qt::WA_InputMethodEnabled);
}

WindowWidget::~WindowWidget() = default;

// Nested drawers share one painter on the picture; drawers_ counts them and only the first fits
// the picture and creates the painter.
QPainter& WindowWidget::beginDrawing() {
    if (drawers_ == 0) {
        fitPicture();  // before counting this drawer: a picture in use is never resized
        painter_ = std::make_unique<QPainter>(&picture_);
    }
    ++drawers_;
    return *painter_;
}

void WindowWidget::endDrawing() {
    // A call with no drawer open is ignored; the painter ends with the last drawer.
    if (drawers_ > 0 && --drawers_ == 0) painter_.reset();
}

// The old picture is kept at the top left and new area filled with the background: growing from
// 100x50 to 120x50 leaves columns 100 to 119 in the background colour.
void WindowWidget::fitPicture() {
    // A window of no size still gets a one-pixel picture: painters need one.
    const QSize wanted = size().expandedTo(QSize(1, 1));
    if (picture_.size() == wanted || drawers_ > 0) return;
    QImage fresh(wanted, QImage::Format_RGB32);
    fresh.fill(background_);
    if (!picture_.isNull()) {
        QPainter painter(&fresh);
        painter.drawImage(0, 0, picture_);
    }
    picture_ = std::move(fresh);
}

void WindowWidget::setKeepsPicture(bool keeps) {
    keepsPicture_ = keeps;
    // A kept picture drops pending paints and erases, so it is never cleared by invalidation.
    if (keeps) needsPaint_ = needsErase_ = false;
}

void WindowWidget::pictureDrawn() {
    // Lets a keeping window's drawing cancel a pending erase.
    if (keepsPicture_) needsErase_ = false;
}

void WindowWidget::invalidate() {
    needsPaint_ = true;
    needsErase_ = true;
    update();
}

// Clears the picture only when an invalidation asked for it, and only once per invalidation.
void WindowWidget::beginPainting() {
    fitPicture();
    if (needsErase_) picture_.fill(background_);
    needsErase_ = false;
}

// Sends kMsgPaint synchronously and only while an invalidation is pending.
void WindowWidget::paintIfNeeded() {
    if (!needsPaint_) return;
    fitPicture();
    // Cleared first: the procedure may invalidate again while it paints.
    needsPaint_ = false;
    const WindowHandle window = window_;
    sendMessage(window, kMsgPaint, 0, 0);
    if (widgetOf(window) != this) return;  // destroyed or replaced meanwhile
    // An erase still pending after the paint message is done now, unless the procedure invalidated
    // again meanwhile.
    if (needsErase_ && !needsPaint_) beginPainting();
}

void WindowWidget::paintEvent(QPaintEvent* event) {
    paintIfNeeded();
    QPainter painter(this);
    fitPicture();
    const QRect area = event->rect();
    // Only the damaged rectangle is copied from the picture to the screen.
    painter.drawImage(area, picture_, area);
}

void WindowWidget::resizeEvent(QResizeEvent*) {
    fitPicture();
    // A window that keeps its picture is only redrawn from it; others are invalidated so their
    // procedure paints at the new size.
    if (keepsPicture_) {
        update();
    } else {
        invalidate();
        // Qt sends no paint event to a window its children cover wholly, but
        // a window of a new size gets its paint message all the same: that
        // is where its layout runs.
        if (!paintQueued_) {
            // Several resizes before the event loop runs share one queued paint.
            paintQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    paintQueued_ = false;
                    // A window hidden by the time the call runs gets no paint.
                    if (!isVisible()) return;
                    paintIfNeeded();
                    update();
                },
                Qt::QueuedConnection);
        }
    }
    // Position change first, then kMsgSize with width in the low 16 bits and height in the high
    // 16: 800x600 gives 0x02580320.
    sendMessage(window_, kMsgWindowPosChanged, 0, 0);
    sendMessage(window_, kMsgSize, 0,
                (static_cast<std::uint32_t>(width()) & 0xFFFF) |
                    (static_cast<std::uint32_t>(height()) << 16));
}

void WindowWidget::moveEvent(QMoveEvent*) {
    sendMessage(window_, kMsgWindowPosChanged, 0, 0);
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
    // Activates the MDI child around this window before the press reaches the procedure; presses
    // of other buttons only activate.
    activateMdiChildOf(window_);
    if (event->button() == Qt::LeftButton) deliverMouse(window_, kMsgLButtonDown, event);
    if (event->button() == Qt::RightButton) deliverMouse(window_, kMsgRButtonDown, event);
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button's release is reported.
    if (event->button() == Qt::LeftButton) deliverMouse(window_, kMsgLButtonUp, event);
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
    deliverMouse(window_, kMsgMouseMove, event);
}

void WindowWidget::wheelEvent(QWheelEvent* event) {
    // The wheel over a window scrolls the nearest window around it that has
    // a vertical scroll bar, as the wheel over that bar does.
    for (QWidget* w = this; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
        // Only direct children are searched at each level, and only a visible, enabled vertical
        // bar counts; the first found takes the event.
        for (QScrollBar* bar : w->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
            if (bar->orientation() != Qt::Vertical || !bar->isVisible() || !bar->isEnabled())
                continue;
            QCoreApplication::sendEvent(bar, event);
            return;
        }
    }
    // Without such a bar the event is ignored so Qt passes it on to the parent.
    event->ignore();
}

// A key produces a key-down, then its text as typed bytes: pressing A gives a key-down of 0x41,
// then the byte 0x61 when the text is "a".
void WindowWidget::keyPressEvent(QKeyEvent* event) {
    const InputModifiers input(event->modifiers());
    const WindowHandle window = window_;
    if (const std::uint16_t key = virtualKeyOf(event->key()); key != 0) {
        // While typed bytes or posted messages wait, a key waits behind
        // them (as input does): a byte typed before it is handled first.
        if (typedInputWaiting() || pendingMessageCount() > 0) {
            queueKeyDown(window, key);
        } else {
            // With nothing waiting, the key-down is handled at once with a repeat count of 1.
            sendMessage(window, kMsgKeyDown, key, 1);
        }
    }
    // Delete types no character (Qt gives it the text DEL).
    if (event->key() != Qt::Key_Delete) queueTypedText(window, event->text());
    event->accept();
}

void WindowWidget::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text is typed; preedit text is not passed on.
    if (!event->commitString().isEmpty()) queueTypedText(window_, event->commitString());
    event->accept();
}

QVariant WindowWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Reports input methods as enabled for this widget whatever else Qt would answer.
    if (query == Qt::ImEnabled) return true;
    return QWidget::inputMethodQuery(query);
}

void WindowWidget::focusInEvent(QFocusEvent* event) {
    // Focus moved by a popup such as a menu is not recorded; otherwise the window takes focus
    // unless it already has it.
    if (event->reason() != Qt::PopupFocusReason && focusedWindow() != window_)
        platform::setFocus(window_);
}

void WindowWidget::focusOutEvent(QFocusEvent* event) {
    if (event->reason() == Qt::PopupFocusReason) return;
    // windowOfWidget climbs from the new focus widget, so focus moving into a child widget of this
    // window maps back to this window and changes nothing.
    const WindowHandle next = windowOfWidget(QApplication::focusWidget());
    if (next != 0 && next != window_) {
        platform::setFocus(next);
    } else if (next == 0 && focusedWindow() == window_) {
        // Focus that left all windows clears focus only when this window was the one holding it.
        platform::setFocus(0);
    }
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    // Like the host, the procedure decides whether the window closes.
    event->ignore();
    sendMessage(window_, kMsgClose, 0, 0);
}

void WindowWidget::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags carrying URLs are accepted; the drop hands the whole MIME data to deliverDrop.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void WindowWidget::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    deliverDrop(window_, event->mimeData());
}

// ---- hooks of the window records ----------------------------------------

void setClassWidgetFactory(std::string_view className, WidgetFactory factory) {
    // Replaces the factory of a case-insensitive match, else appends a new entry with the name as
    // given.
    for (FactoryEntry& entry : factories()) {
        if (sameName(entry.className, className)) {
            entry.factory = factory;
            return;
        }
    }
    factories().push_back({std::string(className), factory});
}

WindowHandle windowOfWidget(const QWidget* widget) {
    // Walks up the parent chain; the first widget tagged with a handle that is still a window
    // wins, and a null widget gives 0.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QVariant handle = widget->property("karvenWindow");
        if (handle.isValid() && isWindow(handle.toUInt())) return handle.toUInt();
    }
    return 0;
}

void makeWindowWidget(WindowHandle window, const WindowParams& params) {
    const WindowHandle parent = params.parent;
    // The window record exists before its widget, so parentOf already answers here; an MDI child
    // gets its widget from makeMdiChildWidget and no size handling below.
    if (parent != 0 && isMdiChild(window)) {
        if (QWidget* widget = makeMdiChildWidget(window, params, widgetOf(parent)))
            attachWidget(window, widget);
        return;
    }
    QWidget* parentWidget = parent != 0 ? widgetOf(parent) : nullptr;
    if (parent != 0 && !parentWidget) return;  // a parent without widget: none here either
    QWidget* widget = nullptr;
    if (WidgetFactory factory = factoryOf(params.className))
        widget = factory(window, params, parentWidget);
    if (!widget) widget = new WindowWidget(window, parentWidget);
    // The tag lets windowOfWidget map focus and events back to this handle.
    widget->setProperty("karvenWindow", QVariant::fromValue(window));
    attachWidget(window, widget);

    const auto given = [](int value, int fallback) {
        return value == kDefaultPosition ? fallback : value;
    };
    // Child windows use 0 for any default component, so a child created with default width starts
    // 0 pixels wide.
    if (parent != 0) {
        widget->setGeometry(given(params.x, 0), given(params.y, 0), given(params.width, 0),
                            given(params.height, 0));
        return;
    }
    // The host is tagged too, so focus landing on the host itself still maps to the window.
    auto* host = new TopLevelHost(window, widget);
    host->setProperty("karvenWindow", QVariant::fromValue(window));
    host->setWindowTitle(QString::fromUtf8(params.title.data(), params.title.size()));
    setOuterWidget(window, host);
    // Default size is two thirds of the primary screen's available area, 640x480 without a screen:
    // 1920x1040 gives 1280x693.
    QSize size(640, 480);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = screen->availableGeometry().size() * 2 / 3;
    host->resize(given(params.width, size.width()), given(params.height, size.height()));
    // Position is set only when both coordinates are given; otherwise the window manager places
    // the window.
    if (params.x != kDefaultPosition && params.y != kDefaultPosition)
        host->move(params.x, params.y);
}

void showNewWindow(WindowHandle window) {
    // Only windows with kStyleVisible are shown, and MDI children return here without being shown.
    if ((windowStyleOf(window) & kStyleVisible) == 0 || isMdiChild(window)) return;
    if (QWidget* outer = outerWidgetOf(window)) outer->show();
}

void windowTextChanged(WindowHandle window, std::string_view text) {
    const QString title = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // An MDI child's title goes to its subwindow frame and to mdiChildTitleChanged.
    if (isMdiChild(window)) {
        if (QWidget* outer = outerWidgetOf(window)) outer->setWindowTitle(title);
        mdiChildTitleChanged(window);
        return;
    }
    QWidget* widget = widgetOf(window);
    if (auto* button = qobject_cast<QPushButton*>(widget)) button->setText(title);
    QWidget* outer = outerWidgetOf(window);
    // Buttons show the text as their label; a top-level host shows it as its title, while other
    // child windows keep the text unshown.
    if (outer && outer->isWindow()) outer->setWindowTitle(title);
}

void focusWidgetOf(WindowHandle window) {
    QWidget* widget = widgetOf(window);
    // Calls setFocus only when the widget does not have focus already, so focusInEvent is not
    // triggered again.
    if (widget && QApplication::focusWidget() != widget) widget->setFocus(Qt::OtherFocusReason);
}

void addWindowDestroyListener(std::function<void(WindowHandle)> listener) {
    destroyListeners().push_back(std::move(listener));
}

// Capture and the remembered icon name are dropped first, then each listener runs in the order it
// was added.
void notifyWindowDestroyed(WindowHandle window) {
    if (gui().capture == window) releaseCapture();
    gui().iconNames.erase(window);
    for (const auto& listener : destroyListeners()) listener(window);
}

// Scopes nest: each saves the modifiers of the scope around it, or none, and the destructor
// restores exactly that.
InputModifiers::InputModifiers(Qt::KeyboardModifiers modifiers)
    : hadOuter_(gui().inputModifiers.has_value()),
      outer_(gui().inputModifiers.value_or(Qt::NoModifier)) {
    gui().inputModifiers = modifiers;
}

InputModifiers::~InputModifiers() {
    if (hadOuter_) {
        gui().inputModifiers = outer_;
    } else {
        gui().inputModifiers.reset();
    }
}

// Named keys first, then F1 to F24 as 0x70 to 0x87 (Key_F5 gives 0x74), then letters and digits
// unchanged; any other key becomes kKeyOther.
std::uint16_t virtualKeyOf(int qtKey) {
    for (const KeyPair& pair : kNamedKeys)
        if (pair.qt == qtKey) return pair.virtualKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(kKeyF1 + (qtKey - Qt::Key_F1));
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<std::uint16_t>(qtKey);  // Qt uses the ASCII codes, as the keys do
    // Text that comes without a key (an input method) has no key-down.
    if (qtKey == 0 || qtKey == Qt::Key_unknown) return 0;
    return kKeyOther;
}

// Reverses virtualKeyOf for the named keys, F keys, letters and digits; 0x20 gives Key_Space, and
// kKeyOther and anything else give Key_unknown.
int qtKeyOf(std::uint16_t virtualKey) {
    for (const KeyPair& pair : kNamedKeys)
        if (pair.virtualKey == virtualKey) return pair.qt;
    if (virtualKey >= kKeyF1 && virtualKey < kKeyF1 + 24) return Qt::Key_F1 + (virtualKey - kKeyF1);
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return virtualKey;
    return Qt::Key_unknown;
}

// ---- geometry and showing -----------------------------------------------

Rect clientRect(WindowHandle window) {
    // Client coordinates always start at 0,0; a window without widget gives an empty rectangle.
    const QWidget* widget = widgetOf(window);
    if (!widget) return {};
    return {0, 0, widget->width(), widget->height()};
}

Rect windowRect(WindowHandle window) {
    const QWidget* outer = outerWidgetOf(window);
    if (!outer) return {};
    // Right and bottom are exclusive: a window at 10,20 sized 100x50 gives 10,20,110,70 in screen
    // coordinates.
    const QRect r = outer->isWindow() ? QRect(outer->pos(), outer->size())
                                      : QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size());
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Rect windowRectInParent(WindowHandle window) {
    QWidget* outer = outerWidgetOf(window);
    QWidget* parent = widgetOf(parentOf(window));
    if (!outer) return {};
    if (!parent || outer->isWindow()) return windowRect(window);
    // An outer widget may sit inside another widget than the parent's, such as an MDI area's
    // viewport, so its position is mapped from there into the parent's client area.
    QWidget* area = outer->parentWidget() ? outer->parentWidget() : parent;
    const QPoint topLeft = mapBetween(area, parent, outer->pos());
    return {topLeft.x(), topLeft.y(), topLeft.x() + outer->width(), topLeft.y() + outer->height()};
}

Point clientToScreen(WindowHandle window, Point point) {
    const QWidget* widget = widgetOf(window);
    if (!widget) return point;
    const QPoint p = widget->mapToGlobal(QPoint(point.x, point.y));
    return {p.x(), p.y()};
}

Point clientToTopLevel(WindowHandle window, Point point) {
    QWidget* widget = widgetOf(window);
    if (!widget) return point;
    const QPoint p = widget->mapTo(widget->window(), QPoint(point.x, point.y));
    return {p.x(), p.y()};
}

bool moveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint) {
    QWidget* outer = outerWidgetOf(window);
    if (!outer) return false;
    // Negative sizes are clamped to 0; a top-level host is moved and resized separately, a child
    // gets its geometry in one call.
    if (outer->isWindow()) {
        outer->move(x, y);
        outer->resize(std::max(width, 0), std::max(height, 0));
    } else {
        outer->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    }
    if (repaint) invalidate(window);
    return true;
}

void showWindow(WindowHandle window, Show how) {
    QWidget* outer = outerWidgetOf(window);
    if (!outer) return;
    switch (how) {
        case Show::Hide:
            outer->hide();
            break;
        case Show::Normal:
        // Restore is handled like Normal.
        case Show::Restore:
            outer->showNormal();
            break;
        case Show::Minimize:
            outer->showMinimized();
            break;
        case Show::Maximize:
            outer->showMaximized();
            break;
    }
}

bool isVisible(WindowHandle window) {
    const QWidget* outer = outerWidgetOf(window);
    return outer && outer->isVisible();
}

bool isMinimized(WindowHandle window) {
    const QWidget* outer = outerWidgetOf(window);
    return outer && outer->isMinimized();
}

void enableWindow(WindowHandle window, bool enabled) {
    if (QWidget* outer = outerWidgetOf(window)) outer->setEnabled(enabled);
}

bool isWindowEnabled(WindowHandle window) {
    const QWidget* outer = outerWidgetOf(window);
    return outer && outer->isEnabled();
}

void bringToTop(WindowHandle window) {
    QWidget* outer = outerWidgetOf(window);
    if (!outer) return;
    outer->raise();
    // Only top-level windows are also activated; a child is just raised among its siblings.
    if (outer->isWindow()) outer->activateWindow();
}

void invalidate(WindowHandle window) {
    // A WindowWidget gets a full invalidation with erase; any other widget is only scheduled for a
    // Qt repaint.
    if (auto* widget = dynamic_cast<WindowWidget*>(widgetOf(window))) {
        widget->invalidate();
    } else if (QWidget* other = widgetOf(window)) {
        other->update();
    }
}

void waitUntilShown(WindowHandle window) {
    QWidget* outer = outerWidgetOf(window);
    // Processes events for at most about a second until the window is exposed; headless runs and
    // child windows return at once.
    if (!outer || !outer->isWindow() || isHeadless()) return;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1000 &&
           !(outer->windowHandle() && outer->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The window manager's move arrives with the first exposure or just after.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void updateWindow(WindowHandle window) {
    if (auto* widget = dynamic_cast<WindowWidget*>(widgetOf(window))) {
        // The paint message may destroy the widget, so the guard keeps update from touching a
        // deleted widget.
        QPointer<WindowWidget> guard(widget);
        widget->paintIfNeeded();
        if (guard) guard->update();
    }
}

int systemMetric(Metric metric) {
    const QStyle* style = QApplication::style();
    if (!style) return 0;
    switch (metric) {
        case Metric::VScrollWidth:
        case Metric::HScrollHeight:
            // Both scroll bar metrics use the one extent the style reports; both frame metrics use
            // the MDI subwindow frame width.
            return style->pixelMetric(QStyle::PM_ScrollBarExtent);
        case Metric::SizeFrameWidth:
        case Metric::SizeFrameHeight:
            return style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        case Metric::CaptionHeight:
            return style->pixelMetric(QStyle::PM_TitleBarHeight);
    }
    return 0;
}

bool isKeyDown(std::uint16_t virtualKey) {
    // Inside an InputModifiers scope the modifiers of the event being handled count, else Qt's
    // current state; only Shift and Control are known, every other key reads up.
    const Qt::KeyboardModifiers modifiers =
        gui().inputModifiers.value_or(QGuiApplication::keyboardModifiers());
    switch (virtualKey) {
        case kKeyShift:
            return (modifiers & Qt::ShiftModifier) != 0;
        case kKeyControl:
            return (modifiers & Qt::ControlModifier) != 0;
        default:
            return false;
    }
}

void setCapture(WindowHandle window) {
    // A handle that is not a window is ignored; an earlier capture is released first.
    if (!isWindow(window)) return;
    releaseCapture();
    gui().capture = window;
    // A pointer outside every window of ours reaches it only through a grab,
    // which platforms without a screen do not have.
    const bool canGrab = !isHeadless();
    QWidget* widget = widgetOf(window);
    // The capture is recorded even without a grab, so deliverMouse still redirects input that
    // reaches our own windows.
    if (canGrab && widget && widget->isVisible()) widget->grabMouse();
}

void releaseCapture() {
    const WindowHandle window = gui().capture;
    gui().capture = 0;
    QWidget* widget = widgetOf(window);
    // The grab is released only when this window's widget is the one holding it.
    if (widget && QWidget::mouseGrabber() == widget) widget->releaseMouse();
}

WindowHandle captureWindow() {
    // A captured window destroyed without notice reads as no capture.
    return isWindow(gui().capture) ? gui().capture : 0;
}

void setWaitCursor(bool waiting) {
    // Acts only on a change of state, so every override cursor pushed is popped once; without an
    // application nothing happens.
    if (waiting == gui().waitCursor || !QCoreApplication::instance()) return;
    gui().waitCursor = waiting;
    trace("cursor", waiting ? "wait" : "normal");
    if (waiting) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

bool setWindowIcon(WindowHandle window, std::string_view iconName) {
    QWidget* outer = outerWidgetOf(window);
    if (!outer) return false;
    // The name is remembered even when no picture loads for it, so windowIconName returns it
    // either way.
    gui().iconNames[window] = std::string(iconName);
    const QPixmap picture(QStringLiteral(":/karven/icons/%1.xpm")
                              .arg(QString::fromUtf8(iconName.data(), iconName.size())));
    if (picture.isNull()) return false;  // the window keeps the icon it had
    outer->setWindowIcon(QIcon(picture));
    return true;
}

std::string windowIconName(WindowHandle window) {
    const auto it = gui().iconNames.find(window);
    return it == gui().iconNames.end() ? std::string() : it->second;
}

// ---- synthetic input ------------------------------------------------------

void simulateKey(WindowHandle window, std::uint16_t virtualKey, bool shift, bool control) {
    // The event goes straight to the widget, whichever window has focus; with no text it yields
    // only the key-down part of keyPressEvent.
    QWidget* widget = widgetOf(window);
    if (!widget) return;
    // No text: a key press alone gives kMsgKeyDown; typed text is simulateChar.
    QKeyEvent press(QEvent::KeyPress, qtKeyOf(virtualKey), modifiersOf(shift, control), QString());
    QCoreApplication::sendEvent(widget, &press);
}

void simulateChar(WindowHandle window, std::string_view utf8) {
    QWidget* widget = widgetOf(window);
    if (!widget) return;
    // Key_unknown maps to virtual key 0, so this gives typed bytes only and no key-down.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                    QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    QCoreApplication::sendEvent(widget, &press);
}

void simulateInputMethodCommit(WindowHandle window, std::string_view utf8) {
    QWidget* widget = widgetOf(window);
    // Reaches inputMethodEvent, which types the commit string like key text.
    if (!widget) return;
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    QCoreApplication::sendEvent(widget, &commit);
}

void simulateMouse(WindowHandle window, std::uint32_t message, int x, int y, std::uint32_t flags) {
    QWidget* widget = widgetOf(window);
    if (!widget) return;
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    // Only left press and release, right press and plain moves are simulated; any other message is
    // ignored.
    switch (message) {
        case kMsgLButtonDown:
            type = QEvent::MouseButtonPress, button = Qt::LeftButton;
            break;
        case kMsgLButtonUp:
            type = QEvent::MouseButtonRelease, button = Qt::LeftButton;
            break;
        case kMsgRButtonDown:
            type = QEvent::MouseButtonPress, button = Qt::RightButton;
            break;
        case kMsgMouseMove:
            break;
        default:
            return;
    }
    Qt::MouseButtons buttons = Qt::NoButton;
    if (flags & kMouseLeft) buttons |= Qt::LeftButton;
    if (flags & kMouseRight) buttons |= Qt::RightButton;
    // A press adds its button to the held ones and a release removes it: kMsgLButtonUp with
    // kMouseLeft in the flags reports no button held.
    if (type == QEvent::MouseButtonPress) buttons |= button;
    if (type == QEvent::MouseButtonRelease) buttons &= ~button;
    const QPointF local(x, y);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons,
                      modifiersOf(flags & kMouseShift, flags & kMouseControl));
    QCoreApplication::sendEvent(widget, &event);
}

void simulateClose(WindowHandle window) {
    // close() reaches the closeEvent handlers, so the procedure receives kMsgClose as for a user's
    // close.
    if (QWidget* outer = outerWidgetOf(window)) outer->close();
}

}  // namespace karven::platform
