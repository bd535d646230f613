// The Qt side of a window, for the platform code only: the widget that shows
// a window on the screen, and the hooks between the window records
// (window.cpp) and the widgets (widgets.cpp, paint.cpp, menu.cpp, mdi.cpp,
// drop.cpp).
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/window.h"

class QAction;
class QMenu;
class QPainter;
class QMimeData;

namespace karven::platform {

// The widget of a window of a program class (and of "static"): turns Qt's
// events into messages for the window's procedure and keeps the window's
// picture, which procedures draw into through a Surface (paint.h) and which
// paintEvent shows.
class WindowWidget : public QWidget {
  public:
    WindowWidget(WindowHandle window, QWidget* parent);
    ~WindowWidget() override;
    WindowHandle window() const { return window_; }

    QImage& picture() { return picture_; }
    void setBackground(QColor color) { background_ = color; }
    QColor background() const { return background_; }

    // Marks the whole window for painting (with erasing).
    void invalidate();
    bool needsPaint() const { return needsPaint_; }
    // Sends kMsgPaint when the window is marked; the procedure draws through
    // beginPaint, and the mark is cleared whether it did or not.
    void paintIfNeeded();
    // Called by beginPaint: erases when the invalidation asked for it.
    void beginPainting();
    // Gives the picture the widget's size, keeping what it shows; new parts
    // get the background.
    void fitPicture();
    // A window that keeps its picture (the panes of a document, which their
    // parent draws into at any time) is erased only by an explicit
    // invalidation, never by a resize, and not at all once it has been drawn
    // into after the invalidation.
    void setKeepsPicture(bool keeps);
    // Called by windowSurface: the picture now holds what its drawer wants shown.
    void pictureDrawn();
    // Every surface of the window draws with one painter on the picture,
    // begun by the first surface and ended by the last, so that surfaces may
    // nest (a handler sending a message to its own window). While any
    // surface lives the picture keeps its size: fitPicture waits.
    QPainter& beginDrawing();
    void endDrawing();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // Tab and Shift+Tab are keys of the window like any other, not focus moves.
    bool focusNextPrevChild(bool) override { return false; }
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    WindowHandle window_;
    QImage picture_;
    std::unique_ptr<QPainter> painter_;  // after picture_: ends before the picture goes
    int drawers_ = 0;
    QColor background_{Qt::white};
    bool needsPaint_ = true;
    bool needsErase_ = true;
    bool keepsPicture_ = false;
    bool paintQueued_ = false;
};

// The window's widget (where it draws and gets input), or nullptr.
QWidget* widgetOf(WindowHandle window);
// The widget that carries the window's outer rectangle: the top-level host of
// a window without parent, the MDI subwindow of an MDI child, otherwise the
// widget itself.
QWidget* outerWidgetOf(WindowHandle window);
bool setOuterWidget(WindowHandle window, QWidget* outer);
// The nearest window at or above a widget (0 when none).
WindowHandle windowOfWidget(const QWidget* widget);

// Gives the window its widget, replacing the one the layer made at creation
// (which is deleted with its children, so attach before creating child
// windows). The window owns it from now on: destroying the window hides the
// widget and deletes it once control is back in the event loop. Fails for a
// window that does not exist or for a null widget.
bool attachWidget(WindowHandle window, QWidget* widget);

// Widgets for the windows of a class. The system classes have theirs
// ("static", "button", "scrollbar", "mdiclient"); a class without one gets a
// WindowWidget. A factory may return nullptr to fall back to a WindowWidget.
using WidgetFactory = QWidget* (*)(WindowHandle window, const WindowParams& params,
                                   QWidget* parent);
void setClassWidgetFactory(std::string_view className, WidgetFactory factory);

// Called by the window records.
std::uint32_t windowStyleOf(WindowHandle window);
void makeWindowWidget(WindowHandle window, const WindowParams& params);  // before kMsgCreate
void showNewWindow(WindowHandle window);                                 // after kMsgCreate
void windowTextChanged(WindowHandle window, std::string_view text);
void focusWidgetOf(WindowHandle window);
// While the window is being destroyed (it still exists): tells the
// listeners (notifyWindowDestroyed), then hides and schedules the deletion of
// its widgets.
void releaseWindowWidgets(WindowHandle window);
void notifyWindowDestroyed(WindowHandle window);
// Listeners told of a window's destruction, in the order they were added.
void addWindowDestroyListener(std::function<void(WindowHandle)> listener);

// Input: the keyboard modifiers of the input message being handled; outside
// input, the application's last known state.
class InputModifiers {
  public:
    explicit InputModifiers(Qt::KeyboardModifiers modifiers);
    ~InputModifiers();
    InputModifiers(const InputModifiers&) = delete;
    InputModifiers& operator=(const InputModifiers&) = delete;

  private:
    bool hadOuter_;
    Qt::KeyboardModifiers outer_;
};

// Virtual key code of a Qt key, and back: kKeyOther for a key without a code
// of its own, 0 for an event that carries no key (text of an input method).
std::uint16_t virtualKeyOf(int qtKey);
int qtKeyOf(std::uint16_t virtualKey);

// Menus (menu.cpp): an item added at the end of a popup that sends its
// command like the template's items; the Qt menu of a menu handle.
QAction* appendMenuCommand(std::uint32_t popup, std::string_view caption, std::uint32_t id);
QMenu* qtMenuOf(std::uint32_t menu);

// MDI (mdi.cpp): the widget of a window made inside an MDI client, hosted in
// a subwindow of the client's area; and the caption of a child changed.
QWidget* makeMdiChildWidget(WindowHandle window, const WindowParams& params, QWidget* area);
void mdiChildTitleChanged(WindowHandle window);
// A mouse press inside an MDI child (or on its caption) activates it.
void activateMdiChildOf(WindowHandle window);
// The keys the MDI client itself takes in `topLevel`: Ctrl+F6 steps to the
// next document window, Ctrl+F4 closes the active one. True when taken.
bool translateMdiKey(QWidget* topLevel, std::uint16_t virtualKey, bool shift, bool control);
// Scroll bars (scrollbar.cpp): the widget of a "scrollbar" window.
QWidget* makeScrollBarWidget(WindowHandle window, const WindowParams& params, QWidget* parent);
// Drops (drop.cpp): sends kMsgDropFiles for the addresses in the data.
void deliverDrop(WindowHandle window, const QMimeData* data);

}  // namespace karven::platform
