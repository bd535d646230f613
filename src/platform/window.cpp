#include "platform/window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/gui.h"
#include "platform/session.h"
#include "platform/typed_input.h"
#include "platform/window_widget.h"

namespace karven::platform {

namespace {

constexpr std::uint32_t kMinimumTimerInterval = 10;

struct Window {
    std::string className;
    WindowProc proc = nullptr;
    std::string text;
    WindowHandle parent = 0;
    std::vector<WindowHandle> children;
    std::uint32_t style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int id = 0;
    // Set while destroyWindow runs: the window still answers sent messages but
    // takes no posted ones, no new children and no second destruction.
    bool destroying = false;
    std::map<std::uint32_t, std::unique_ptr<QTimer>> timers;
    QPointer<QWidget> widget;
    // The host of a top-level window or the MDI subwindow; null = the widget.
    QPointer<QWidget> outer;
    // Whether the layer made the widget (attachWidget may replace it).
    bool ownWidget = false;
};

struct PostedMessage {
    WindowHandle window;
    std::uint32_t message, wParam, lParam;
};

struct WindowClass {
    std::string name;
    WindowProc proc;
};

struct State {
    std::unordered_map<WindowHandle, std::unique_ptr<Window>> windows;
    std::vector<WindowClass> classes;
    WindowHandle nextHandle = 1;

    WindowHandle focus = 0;
    // Whether `focus` has been sent kMsgSetFocus: a window that never got the
    // focus message gets no kMsgKillFocus either.
    bool focusAnnounced = false;
    std::uint64_t focusGeneration = 0;
    WindowHandle mainWindow = 0;

    std::deque<PostedMessage> queue;
    QTimer* drive = nullptr;  // zero interval: one posted message per event-loop turn

    QEventLoop* loop = nullptr;  // innermost loop run by runEventLoop
    bool quitRequested = false;
    int exitCode = 0;
};

// Never destroyed: timers and widgets must not outlive the application object
// in static destruction at exit.
State& state() {
    static State* s = [] {
        auto* fresh = new State;
        for (const char* name :
             {"static", "button", "scrollbar", "edit", "listbox", "combobox", "mdiclient"})
            fresh->classes.push_back({name, defaultWindowProc});
        return fresh;
    }();
    return *s;
}

bool sameClassName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char l, char r) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return lower(l) == lower(r);
    });
}

WindowClass* findClass(std::string_view name) {
    for (WindowClass& c : state().classes)
        if (sameClassName(c.name, name)) return &c;
    return nullptr;
}

Window* find(WindowHandle window) {
    auto it = state().windows.find(window);
    return it == state().windows.end() ? nullptr : it->second.get();
}

bool hasApplication() {
    return QCoreApplication::instance() != nullptr;
}

bool dispatchPosted();

void driveQueue() {
    State& s = state();
    if (s.queue.empty() || !hasApplication()) return;
    if (!s.drive) {
        s.drive = new QTimer(QCoreApplication::instance());
        s.drive->setInterval(0);
        QObject::connect(s.drive, &QTimer::timeout, [] {
            if (!dispatchPosted() || state().queue.empty()) state().drive->stop();
        });
    }
    if (!s.drive->isActive()) s.drive->start();
}

// Takes the first queued message and hands it to its window (dropped when the
// window is gone). False when the queue was empty.
bool dispatchPosted() {
    State& s = state();
    if (s.queue.empty()) return false;
    const PostedMessage m = s.queue.front();
    s.queue.pop_front();
    if (find(m.window)) sendMessage(m.window, m.message, m.wParam, m.lParam);
    if (s.queue.empty()) postWaitingInput();
    return true;
}

bool focusInside(WindowHandle window) {
    const WindowHandle focus = state().focus;
    return focus != 0 && (focus == window || isChildOf(focus, window));
}

void postTimerTick(WindowHandle window, std::uint32_t id) {
    for (const PostedMessage& m : state().queue)
        if (m.window == window && m.message == kMsgTimer && m.wParam == id) return;
    postMessage(window, kMsgTimer, id, 0);
}

}  // namespace

void initialize(int& argc, char** argv) {
    if (hasApplication()) return;
    const bool platformChosen = std::getenv("QT_QPA_PLATFORM") != nullptr;
    const bool displayReachable =
        std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (!platformChosen && !displayReachable) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps a reference to argc for its whole life; it is never
    // deleted, so that no window or timer outlives it at exit.
    new QApplication(argc, argv);
    // The X window class and the Wayland application id: the desktop groups
    // the windows under the installed entry (karven.desktop, whose
    // StartupWMClass names the same class) and shows its icon, whatever name
    // the binary was started by.
    QApplication::setApplicationName(QStringLiteral("karven"));
    QApplication::setDesktopFileName(QStringLiteral("karven"));
    driveQueue();
}

bool registerWindowClass(std::string_view className, WindowProc proc) {
    if (className.empty() || proc == nullptr) return false;
    if (WindowClass* existing = findClass(className)) return existing->proc == proc;
    state().classes.push_back({std::string(className), proc});
    return true;
}

MessageResult defaultWindowProc(WindowHandle, std::uint32_t, std::uint32_t, std::uint32_t) {
    return 0;
}

WindowHandle createWindow(const WindowParams& params) {
    State& s = state();
    const WindowClass* windowClass = findClass(params.className);
    if (!windowClass) return 0;
    if (params.parent != 0) {
        const Window* parent = find(params.parent);
        if (!parent || parent->destroying) return 0;
    }
    if (s.nextHandle == 0) return 0;  // every handle of this run is used up
    const WindowHandle handle = s.nextHandle++;

    auto window = std::make_unique<Window>();
    window->className = windowClass->name;
    window->proc = windowClass->proc;
    window->text = params.title;
    window->parent = params.parent;
    window->style = params.style;
    window->x = params.x;
    window->y = params.y;
    window->width = params.width;
    window->height = params.height;
    window->id = params.id;
    s.windows.emplace(handle, std::move(window));
    if (params.parent != 0) find(params.parent)->children.push_back(handle);
    // The widget exists before kMsgCreate: the procedure may make child
    // windows, which need their parent's widget.
    if (hasApplication()) {
        makeWindowWidget(handle, params);
        if (Window* made = find(handle)) made->ownWidget = made->widget != nullptr;
    }

    if (sendMessage(handle, kMsgCreate, 0, 0) == -1) {
        destroyWindow(handle);
        return 0;
    }
    // The procedure may have destroyed its own window while being created.
    if (!isWindow(handle)) return 0;
    showNewWindow(handle);
    return isWindow(handle) ? handle : 0;
}

bool destroyWindow(WindowHandle handle) {
    State& s = state();
    Window* window = find(handle);
    if (!window || window->destroying) return false;
    if (focusInside(handle)) setFocus(0);

    window->destroying = true;
    sendMessage(handle, kMsgDestroy, 0, 0);
    // A destroying window cannot be destroyed or erased by anyone else, so the
    // record stays valid; its children may go away while they are destroyed.
    for (WindowHandle child : std::vector<WindowHandle>(window->children)) destroyWindow(child);

    window->timers.clear();
    releaseWindowWidgets(handle);
    if (Window* parent = find(window->parent)) std::erase(parent->children, handle);
    std::erase_if(s.queue, [handle](const PostedMessage& m) { return m.window == handle; });
    if (focusInside(handle)) {
        s.focus = 0;
        s.focusAnnounced = false;
    }
    if (s.mainWindow == handle) s.mainWindow = 0;
    s.windows.erase(handle);
    return true;
}

bool isWindow(WindowHandle window) {
    return find(window) != nullptr;
}

WindowHandle parentOf(WindowHandle window) {
    const Window* w = find(window);
    return w ? w->parent : 0;
}

std::vector<WindowHandle> childrenOf(WindowHandle window) {
    const Window* w = find(window);
    return w ? w->children : std::vector<WindowHandle>{};
}

bool isChildOf(WindowHandle child, WindowHandle ancestor) {
    if (ancestor == 0) return false;
    for (WindowHandle w = parentOf(child); w != 0; w = parentOf(w))
        if (w == ancestor) return true;
    return false;
}

std::string windowClassOf(WindowHandle window) {
    const Window* w = find(window);
    return w ? w->className : std::string();
}

int controlIdOf(WindowHandle window) {
    const Window* w = find(window);
    return w ? w->id : 0;
}

bool setWindowText(WindowHandle window, std::string_view text) {
    Window* w = find(window);
    if (!w) return false;
    w->text = text;
    windowTextChanged(window, text);
    trace("title", text);
    return true;
}

std::string windowText(WindowHandle window) {
    const Window* w = find(window);
    return w ? w->text : std::string();
}

WindowHandle setFocus(WindowHandle window) {
    State& s = state();
    if (window != 0 && !isWindow(window)) return 0;
    const WindowHandle previous = s.focus;
    if (window == previous) return previous;
    const bool previousAnnounced = s.focusAnnounced;
    s.focus = window;
    s.focusAnnounced = false;
    const std::uint64_t generation = ++s.focusGeneration;
    if (previous != 0 && previousAnnounced && isWindow(previous))
        sendMessage(previous, kMsgKillFocus, window, 0);
    // The old window may have moved the focus elsewhere while losing it.
    if (s.focusGeneration == generation && window != 0 && isWindow(window)) {
        s.focusAnnounced = true;
        sendMessage(window, kMsgSetFocus, previous, 0);
    }
    if (window != 0 && s.focus == window) focusWidgetOf(window);
    return previous;
}

WindowHandle focusedWindow() {
    return isWindow(state().focus) ? state().focus : 0;
}

void setMainWindow(WindowHandle window) {
    state().mainWindow = window;
}

WindowHandle mainWindow() {
    return isWindow(state().mainWindow) ? state().mainWindow : 0;
}

MessageResult sendMessage(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                          std::uint32_t lParam) {
    const Window* w = find(window);
    if (!w) return 0;
    // Copied first: the procedure may destroy its window while it runs.
    const WindowProc proc = w->proc;
    return proc(window, message, wParam, lParam);
}

bool postMessage(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                 std::uint32_t lParam) {
    const Window* w = find(window);
    if (!w || w->destroying) return false;
    state().queue.push_back({window, message, wParam, lParam});
    driveQueue();
    return true;
}

bool pumpOneMessage() {
    if (dispatchPosted()) return true;
    if (!hasApplication()) return false;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher != nullptr && dispatcher->processEvents(QEventLoop::AllEvents);
}

void runPendingMessages() {
    while (dispatchPosted()) {
    }
}

std::size_t pendingMessageCount() {
    return state().queue.size();
}

bool setTimer(WindowHandle window, std::uint32_t id, std::uint32_t milliseconds) {
    Window* w = find(window);
    if (!w || w->destroying || !hasApplication()) return false;
    auto timer = std::make_unique<QTimer>();
    const std::uint32_t interval =
        std::clamp<std::uint32_t>(milliseconds, kMinimumTimerInterval, INT_MAX);
    timer->setInterval(static_cast<int>(interval));
    QObject::connect(timer.get(), &QTimer::timeout, [window, id] { postTimerTick(window, id); });
    timer->start();
    w->timers[id] = std::move(timer);
    return true;
}

bool killTimer(WindowHandle window, std::uint32_t id) {
    Window* w = find(window);
    return w != nullptr && w->timers.erase(id) > 0;
}

int runEventLoop() {
    State& s = state();
    if (!s.quitRequested && hasApplication()) {
        QEventLoop loop;
        QEventLoop* outer = s.loop;
        s.loop = &loop;
        driveQueue();
        loop.exec();
        s.loop = outer;
    }
    s.quitRequested = false;
    return s.exitCode;
}

void quit(int exitCode) {
    State& s = state();
    s.quitRequested = true;
    s.exitCode = exitCode;
    if (s.loop) s.loop->exit(exitCode);
}

bool quitRequested() {
    return state().quitRequested;
}

QWidget* widgetOf(WindowHandle window) {
    const Window* w = find(window);
    return w ? w->widget.data() : nullptr;
}

QWidget* outerWidgetOf(WindowHandle window) {
    const Window* w = find(window);
    if (!w) return nullptr;
    return w->outer ? w->outer.data() : w->widget.data();
}

bool setOuterWidget(WindowHandle window, QWidget* outer) {
    Window* w = find(window);
    if (!w) return false;
    w->outer = outer;
    return true;
}

std::uint32_t windowStyleOf(WindowHandle window) {
    const Window* w = find(window);
    return w ? w->style : 0;
}

bool attachWidget(WindowHandle window, QWidget* widget) {
    Window* w = find(window);
    if (!w || widget == nullptr || widget == w->widget) return false;
    if (w->widget && !w->ownWidget) return false;
    // The layer's own widget (and its host) give way to the new one.
    QWidget* old = nullptr;
    if (w->widget) {
        old = w->outer ? w->outer.data() : w->widget.data();
        w->outer = nullptr;
    }
    w->ownWidget = false;
    w->widget = widget;
    widget->setProperty("karvenWindow", QVariant::fromValue(window));
    if (old) {
        old->hide();
        if (widget->parentWidget() == old || old->isAncestorOf(widget)) widget->setParent(nullptr);
        old->deleteLater();
    }
    return true;
}

void releaseWindowWidgets(WindowHandle window) {
    Window* w = find(window);
    if (!w) return;
    notifyWindowDestroyed(window);
    for (QWidget* widget : {w->outer.data(), w->widget.data()}) {
        if (!widget) continue;
        widget->hide();
        widget->deleteLater();
    }
}

}  // namespace karven::platform
