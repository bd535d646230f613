// The MDI client (a QMdiArea) and its child windows (hosted in subwindows).
#include "platform/mdi.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStyle>

#include <algorithm>
#include <map>

#include "platform/gui.h"
#include "platform/templates.h"
#include "platform/window_widget.h"

namespace karven::platform {

namespace {

void forgetMdiWindow(WindowHandle window);

constexpr std::uint16_t kKeyF4 = kKeyF1 + 3;
constexpr std::uint16_t kKeyF6 = kKeyF1 + 5;

struct Client {
    MenuHandle windowMenu = 0;
    std::uint32_t firstChildId = 0;
    std::vector<WindowHandle> children;  // creation order
    std::vector<WindowHandle> recent;    // activation order, most recent last
    WindowHandle active = 0;
    std::vector<QPointer<QAction>> listItems;
    // Set while the layer changes the activation itself: Qt's own reports
    // of the change are not taken then.
    bool steering = false;
};

std::map<WindowHandle, Client>& clients() {
    static auto* table = [] {
        auto* fresh = new std::map<WindowHandle, Client>;
        addWindowDestroyListener([](WindowHandle window) { forgetMdiWindow(window); });
        return fresh;
    }();
    return *table;
}

Client* findClient(WindowHandle client) {
    auto it = clients().find(client);
    return it == clients().end() ? nullptr : &it->second;
}

QMdiArea* areaOf(WindowHandle client) {
    return qobject_cast<QMdiArea*>(widgetOf(client));
}

QMdiSubWindow* subWindowOf(WindowHandle child) {
    return qobject_cast<QMdiSubWindow*>(outerWidgetOf(child));
}

bool isChildOfClient(WindowHandle client, WindowHandle child) {
    const Client* c = findClient(client);
    return c && std::find(c->children.begin(), c->children.end(), child) != c->children.end();
}

// Rebuilds the window list at the end of the client's Window popup.
void refreshWindowList(WindowHandle client) {
    Client* c = findClient(client);
    if (!c) return;
    for (const QPointer<QAction>& item : c->listItems) delete item.data();
    c->listItems.clear();
    QMenu* menu = qtMenuOf(c->windowMenu);
    if (!menu || c->children.empty()) return;
    c->listItems.emplace_back(menu->addSeparator());
    for (std::size_t i = 0; i < c->children.size(); ++i) {
        std::string title = windowText(c->children[i]);
        std::string caption(1, '&');  // the number is the mnemonic
        caption += std::to_string(i + 1);
        caption += ' ';
        for (char ch : title) {
            if (ch == '&') caption += '&';  // a literal "&" is written twice
            caption += ch;
        }
        QAction* item = appendMenuCommand(c->windowMenu, caption,
                                          c->firstChildId + static_cast<std::uint32_t>(i));
        if (!item) continue;
        if (c->children[i] == c->active) {
            item->setCheckable(true);
            item->setChecked(true);
        }
        c->listItems.emplace_back(item);
    }
}

// Makes `child` the active child (0 = none), telling both windows concerned.
void makeActive(WindowHandle client, WindowHandle child, WindowHandle deactivated) {
    Client* c = findClient(client);
    if (!c || c->active == child) return;
    c->active = child;
    if (child != 0) {
        std::erase(c->recent, child);
        c->recent.push_back(child);
        if (QMdiSubWindow* sub = subWindowOf(child)) {
            c->steering = true;
            if (QMdiArea* area = areaOf(client)) area->setActiveSubWindow(sub);
            if ((c = findClient(client))) c->steering = false;
        }
    }
    if (deactivated != 0 && isWindow(deactivated))
        sendMessage(deactivated, kMsgMdiActivate, deactivated, child);
    if (child != 0 && isWindow(child)) {
        sendMessage(child, kMsgMdiActivate, deactivated, child);
        const WindowHandle focus = focusedWindow();
        if (isWindow(child) && focus != child && !isChildOf(focus, child)) setFocus(child);
    }
    refreshWindowList(client);
    if (child != 0) trace("mdi-active", windowText(child));
}

// A press on the subwindow's own parts (caption, border) activates its
// child; closing it asks the child's procedure.
class SubWindowFilter : public QObject {
  public:
    SubWindowFilter(WindowHandle child, QObject* parent) : QObject(parent), child_(child) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            activateMdiChildOf(child_);
            return false;  // Qt goes on to move or size the subwindow
        }
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            tracePlace();
            return false;
        }
        if (event->type() != QEvent::Close) return false;
        // The child's procedure decides; defaultMdiChildProc destroys it.
        event->ignore();
        sendMessage(child_, kMsgClose, 0, 0);
        return true;
    }

  private:
    // Where the subwindow stands on the screen and in its area, for the
    // end-to-end tests: "NAME x y width height in AX AY AWIDTH AHEIGHT".
    void tracePlace() const {
        auto* sub = qobject_cast<QMdiSubWindow*>(parent());
        QMdiArea* area = sub ? sub->mdiArea() : nullptr;
        if (!area) return;
        const QPoint at = sub->mapToGlobal(QPoint(0, 0));
        const QPoint room = area->viewport()->mapToGlobal(QPoint(0, 0));
        const QSize roomSize = area->viewport()->size();
        trace("mdi-place",
              windowText(child_) + " " + std::to_string(at.x()) + " " + std::to_string(at.y()) +
                  " " + std::to_string(sub->width()) + " " + std::to_string(sub->height()) +
                  " in " + std::to_string(room.x()) + " " + std::to_string(room.y()) + " " +
                  std::to_string(roomSize.width()) + " " + std::to_string(roomSize.height()));
    }

    WindowHandle child_;
};

Client& ensureClient(WindowHandle client) {
    auto [it, made] = clients().try_emplace(client);
    if (made) {
        if (QMdiArea* area = areaOf(client)) {
            QObject::connect(area, &QMdiArea::subWindowActivated, [client](QMdiSubWindow* sub) {
                const Client* c = findClient(client);
                if (!sub || !c || c->steering)
                    return;  // losing the application's focus is not a change
                const WindowHandle child = windowOfWidget(sub->widget());
                if (isChildOfClient(client, child)) makeActive(client, child, c->active);
            });
        }
    }
    return it->second;
}

void forgetMdiWindow(WindowHandle window) {
    clients().erase(window);
    for (auto& [client, c] : clients()) {
        if (std::find(c.children.begin(), c.children.end(), window) == c.children.end()) continue;
        std::erase(c.children, window);
        std::erase(c.recent, window);
        trace("mdi-closed", windowText(window));
        const WindowHandle clientHandle = client;
        if (QMdiSubWindow* sub = subWindowOf(window)) {
            c.steering = true;
            sub->hide();
            if (Client* again = findClient(clientHandle)) again->steering = false;
        }
        Client* now = findClient(clientHandle);
        if (now && now->active == window) {
            now->active = 0;
            const WindowHandle next = now->recent.empty() ? 0 : now->recent.back();
            if (next != 0) makeActive(clientHandle, next, window);
        }
        refreshWindowList(clientHandle);
        return;
    }
}

// Step `index` of a cascade in `area`: each window one caption lower and to
// the right, from its place to the far corner of the area; the steps start
// over at the top left before a window would get smaller than half the area.
QRect cascadePlace(QMdiArea* area, QWidget* sub, std::size_t index) {
    const QSize room = area->viewport()->size();
    const int step =
        std::max(sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) +
                     sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub),
                 8);
    const int fit = std::max(std::min(room.width(), room.height()) / 2 / step, 1);
    const int offset = static_cast<int>(index % static_cast<std::size_t>(fit)) * step;
    return {offset, offset, std::max(room.width() - offset, 1),
            std::max(room.height() - offset, 1)};
}

}  // namespace

QWidget* makeMdiChildWidget(WindowHandle window, const WindowParams& params, QWidget* areaWidget) {
    auto* area = qobject_cast<QMdiArea*>(areaWidget);
    if (!area) return nullptr;
    const WindowHandle client = parentOf(window);
    Client& c = ensureClient(client);
    auto* widget = new WindowWidget(window, nullptr);
    QMdiSubWindow* sub = area->addSubWindow(widget);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // Activating a subwindow focuses it: the keyboard must reach the
    // document window inside, whose procedure handles the keys.
    sub->setFocusProxy(widget);
    sub->setWindowTitle(QString::fromUtf8(params.title.data(), params.title.size()));
    sub->installEventFilter(new SubWindowFilter(window, sub));
    sub->setProperty("karvenMdiChild", QVariant::fromValue(window));
    setOuterWidget(window, sub);
    // Unset values: the next step of the cascade, reaching to the area's
    // far corner, so that the window is wholly in view (its procedure may
    // narrow it then).
    const QRect place = cascadePlace(area, sub, c.children.size());
    sub->resize(params.width == kDefaultPosition ? place.width() : params.width,
                params.height == kDefaultPosition ? place.height() : params.height);
    sub->move(params.x == kDefaultPosition ? place.x() : params.x,
              params.y == kDefaultPosition ? place.y() : params.y);
    c.children.push_back(window);
    return widget;
}

void activateMdiChildOf(WindowHandle window) {
    for (WindowHandle w = window; w != 0; w = parentOf(w)) {
        const WindowHandle client = parentOf(w);
        const Client* c = findClient(client);
        if (!c || !isChildOfClient(client, w)) continue;
        if (c->active != w) makeActive(client, w, c->active);
        return;
    }
}

bool translateMdiKey(QWidget* topLevel, std::uint16_t virtualKey, bool shift, bool control) {
    if (!control || shift || (virtualKey != kKeyF6 && virtualKey != kKeyF4)) return false;
    for (const auto& [client, c] : clients()) {
        QMdiArea* area = areaOf(client);
        if (!area || area->window() != topLevel) continue;
        const WindowHandle active = mdiActiveChild(client);
        if (active == 0) return true;
        if (virtualKey == kKeyF6)
            mdiNext(client);
        else
            sendMessage(active, kMsgClose, 0, 0);
        return true;
    }
    return false;
}

void mdiChildTitleChanged(WindowHandle window) {
    refreshWindowList(parentOf(window));
}

WindowHandle createMdiClient(WindowHandle frame, MenuHandle windowMenu, int id,
                             std::uint32_t firstChildId) {
    const Rect room = clientRect(frame);
    const WindowHandle client =
        createWindow({.className = "mdiclient",
                      .parent = frame,
                      .style = kStyleChild | kStyleClipChildren | kStyleVisible,
                      .x = 0,
                      .y = 0,
                      .width = room.width(),
                      .height = room.height(),
                      .id = id});
    if (client == 0) return 0;
    Client& c = ensureClient(client);
    c.windowMenu = windowMenu;
    c.firstChildId = firstChildId;
    return client;
}

WindowHandle createMdiChild(WindowHandle client, const WindowParams& params) {
    if (!areaOf(client)) return 0;
    WindowParams child = params;
    child.parent = client;
    child.style |= kStyleChild;
    const WindowHandle window = createWindow(child);
    if (window == 0) return 0;
    if (QMdiSubWindow* sub = subWindowOf(window)) sub->show();
    if (Client* c = findClient(client)) makeActive(client, window, c->active);
    return isWindow(window) ? window : 0;
}

WindowHandle mdiActiveChild(WindowHandle client) {
    const Client* c = findClient(client);
    return c && isWindow(c->active) ? c->active : 0;
}

std::vector<WindowHandle> mdiChildren(WindowHandle client) {
    const Client* c = findClient(client);
    return c ? c->children : std::vector<WindowHandle>{};
}

void mdiActivate(WindowHandle client, WindowHandle child) {
    const Client* c = findClient(client);
    if (c && isChildOfClient(client, child)) makeActive(client, child, c->active);
}

void mdiRestore(WindowHandle client, WindowHandle child) {
    if (!isChildOfClient(client, child)) return;
    if (QMdiSubWindow* sub = subWindowOf(child)) sub->showNormal();
}

void mdiDestroy(WindowHandle client, WindowHandle child) {
    if (isChildOfClient(client, child)) destroyWindow(child);
}

void mdiCascade(WindowHandle client) {
    QMdiArea* area = areaOf(client);
    const Client* c = findClient(client);
    if (!area || !c) return;
    // From the bottom of the pile to the active window, which ends on top.
    std::size_t index = 0;
    for (WindowHandle child : c->recent) {
        QMdiSubWindow* sub = subWindowOf(child);
        if (!sub || sub->isMinimized()) continue;
        if (sub->isMaximized()) sub->showNormal();
        sub->setGeometry(cascadePlace(area, sub, index++));
        sub->raise();
    }
}

void mdiTile(WindowHandle client) {
    if (QMdiArea* area = areaOf(client)) area->tileSubWindows();
}

void mdiArrangeIcons(WindowHandle client) {
    QMdiArea* area = areaOf(client);
    const Client* c = findClient(client);
    if (!area || !c) return;
    // Minimised children in a row along the bottom edge, in creation order.
    int x = 0;
    for (WindowHandle child : c->children) {
        QMdiSubWindow* sub = subWindowOf(child);
        if (!sub || !sub->isMinimized()) continue;
        sub->move(x, area->viewport()->height() - sub->height());
        x += sub->width();
    }
}

void mdiNext(WindowHandle client) {
    Client* c = findClient(client);
    if (!c || c->recent.size() < 2) return;
    // The windows stand in the order of their last activation, like a pile:
    // the active one goes to the bottom and the one below it comes up, so
    // that repeated steps reach every window.
    const WindowHandle current = c->recent.back();
    c->recent.pop_back();
    c->recent.insert(c->recent.begin(), current);
    makeActive(client, c->recent.back(), c->active);
}

MessageResult defaultFrameProc(WindowHandle frame, WindowHandle client, std::uint32_t message,
                               std::uint32_t wParam, std::uint32_t lParam) {
    switch (message) {
        case kMsgCommand: {
            const Client* c = findClient(client);
            const std::uint32_t id = wParam & 0xFFFF;
            if (!c || id < c->firstChildId || id - c->firstChildId >= c->children.size()) return 0;
            const WindowHandle child = c->children[id - c->firstChildId];
            if (isMinimized(child)) mdiRestore(client, child);
            mdiActivate(client, child);
            return 0;
        }
        case kMsgClose:
            destroyWindow(frame);
            return 0;
        case kMsgSize: {
            // A zero size asks for no layout (the frame lays out its client itself).
            const int width = static_cast<int>(lParam & 0xFFFF);
            const int height = static_cast<int>(lParam >> 16);
            if ((width != 0 || height != 0) && isWindow(client))
                moveWindow(client, 0, 0, width, height, true);
            return 0;
        }
        case kMsgSetFocus:
            if (const WindowHandle active = mdiActiveChild(client)) setFocus(active);
            return 0;
        default:
            return 0;
    }
}

MessageResult defaultMdiChildProc(WindowHandle child, std::uint32_t message, std::uint32_t,
                                  std::uint32_t) {
    const WindowHandle client = parentOf(child);
    switch (message) {
        case kMsgClose:
            mdiDestroy(client, child);
            return 0;
        case kMsgSetFocus:
            if (mdiActiveChild(client) != child) mdiActivate(client, child);
            return 0;
        default:
            return 0;
    }
}

}  // namespace karven::platform
