// Menus built from templates, the frame's menu bar, popup tracking and the
// accelerator table.
#include "platform/menu.h"
#include "platform/session.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

#include <map>
#include <memory>

#include "platform/gui.h"
#include "platform/window_widget.h"

namespace karven::platform {

namespace {

constexpr std::uint32_t kPopupItemId = 0xFFFFFFFF;  // what menuItemIds gives for a popup
const char* const kCaptionProperty = "karvenCaption";

struct MenuRecord {
    MenuHandle root = 0;  // the menu this one belongs to (itself for a loaded menu)
    QPointer<QMenu> menu;
    // Loaded menus only: the window whose menu bar shows it, or 0.
    WindowHandle owner = 0;
};

struct WindowMenu {
    MenuHandle menu = 0;
    QPointer<QMenuBar> bar;
};

struct MenuState {
    std::map<MenuHandle, MenuRecord> menus;
    MenuHandle nextHandle = 1;
    std::map<WindowHandle, WindowMenu> windowMenus;
    // While trackPopupMenu runs: the owner its popups report to.
    WindowHandle trackingOwner = 0;
    int trackingDepth = 0;
    PopupAnswerer answerer;

    std::vector<std::vector<AcceleratorTemplate>> acceleratorTables;
    AcceleratorHandle activeAccelerators = 0;
    WindowHandle acceleratorTarget = 0;
};

MenuState& menuState() {
    static auto* s = [] {
        auto* fresh = new MenuState;
        addWindowDestroyListener([](WindowHandle window) {
            auto it = menuState().windowMenus.find(window);
            if (it == menuState().windowMenus.end()) return;
            const MenuHandle menu = it->second.menu;
            menuState().windowMenus.erase(it);
            // A menu goes with the window that shows it.
            destroyMenu(menu);
        });
        return fresh;
    }();
    return *s;
}

MenuRecord* findMenu(MenuHandle menu) {
    auto it = menuState().menus.find(menu);
    return it == menuState().menus.end() || !it->second.menu ? nullptr : &it->second;
}

MenuHandle handleOf(const QMenu* menu) {
    for (const auto& [handle, record] : menuState().menus)
        if (record.menu == menu) return handle;
    return 0;
}

// The window a menu reports to: the tracking owner while a popup is tracked,
// else the window whose menu bar holds it.
WindowHandle reportTo(MenuHandle root) {
    if (menuState().trackingDepth > 0) return menuState().trackingOwner;
    const MenuRecord* record = findMenu(root);
    return record ? record->owner : 0;
}

QString displayCaption(std::string_view caption) {
    std::string text;
    text.reserve(caption.size());
    // A leading backspace only asked for a right-aligned popup.
    if (!caption.empty() && caption.front() == '\b') caption.remove_prefix(1);
    for (char c : caption)
        if (c != '\x1e' && c != '\x1f') text += c;
    return QString::fromStdString(text);
}

MenuHandle registerMenu(QMenu* menu, MenuHandle root) {
    MenuState& s = menuState();
    const MenuHandle handle = s.nextHandle++;
    s.menus[handle] = {root == 0 ? handle : root, menu, 0};
    QObject::connect(menu, &QMenu::aboutToShow, [handle] {
        const MenuRecord* record = findMenu(handle);
        if (record) sendMessage(reportTo(record->root), kMsgInitMenuPopup, handle, 0);
    });
    return handle;
}

void wireCommand(QAction* action, MenuHandle root, std::uint32_t id) {
    action->setData(QVariant::fromValue(id));
    QObject::connect(action, &QAction::triggered, [action, root, id](bool checked) {
        // The program owns its check marks: choosing an item does not flip them.
        if (action->isCheckable()) action->setChecked(!checked);
        if (menuState().trackingDepth > 0) return;  // trackPopupMenu reports the choice
        if (const WindowHandle owner = reportTo(root)) sendMessage(owner, kMsgCommand, id, 0);
    });
}

// Builds the items of one menu level, from `index` while the depth is `depth`.
std::size_t buildLevel(const MenuTemplate& menu, std::size_t index, int depth, QMenu* into,
                       MenuHandle root) {
    const auto& items = menu.items;
    while (index < items.size() && items[index].depth >= depth) {
        const MenuItemTemplate& item = items[index];
        const bool isPopup = index + 1 < items.size() && items[index + 1].depth > item.depth;
        if (isPopup) {
            auto* popup = new QMenu(displayCaption(item.caption), into);
            popup->menuAction()->setProperty(kCaptionProperty, QString::fromUtf8(item.caption));
            popup->setEnabled((item.flags & kMenuGrey) == 0);
            into->addMenu(popup);
            registerMenu(popup, root);
            index = buildLevel(menu, index + 1, item.depth + 1, popup, root);
            continue;
        }
        if (item.id == 0 && item.caption.empty()) {
            into->addSeparator();
        } else {
            QAction* action = into->addAction(displayCaption(item.caption));
            action->setProperty(kCaptionProperty, QString::fromUtf8(item.caption));
            action->setEnabled((item.flags & kMenuGrey) == 0);
            if (item.flags & kMenuChecked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            wireCommand(action, root, item.id);
        }
        ++index;
    }
    return index;
}

// Depth first: the action with this id in the menu or its popups.
QAction* findItem(QMenu* menu, std::uint32_t id) {
    if (!menu) return nullptr;
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            if (QAction* found = findItem(sub, id)) return found;
        } else if (!action->isSeparator() && action->data().isValid() &&
                   action->data().toUInt() == id) {
            return action;
        }
    }
    return nullptr;
}

QAction* findItem(MenuHandle menu, std::uint32_t id) {
    const MenuRecord* record = findMenu(menu);
    return record ? findItem(record->menu.data(), id) : nullptr;
}

class AcceleratorFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !receiver->isWidgetType()) return false;
        // Modal dialogs and open menus keep their keys.
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) return false;
        const std::uint16_t virtualKey = virtualKeyOf(key->key());
        const MenuState& s = menuState();
        if (virtualKey == 0 || s.activeAccelerators == 0 ||
            s.activeAccelerators > s.acceleratorTables.size())
            return false;
        // The keys belong to the target's own window and its documents, not
        // to other top-level windows such as the help viewer.
        QWidget* target = widgetOf(s.acceleratorTarget);
        if (!target || static_cast<QWidget*>(receiver)->window() != target->window()) return false;
        const bool shift = (modifiers & Qt::ShiftModifier) != 0;
        const bool control = (modifiers & Qt::ControlModifier) != 0;
        if (translateMdiKey(target->window(), virtualKey, shift, control)) return true;
        for (const AcceleratorTemplate& entry : s.acceleratorTables[s.activeAccelerators - 1]) {
            if (entry.key != virtualKey || entry.shift != shift || entry.control != control)
                continue;
            const InputModifiers input(modifiers);
            sendMessage(s.acceleratorTarget, kMsgCommand, entry.command, 0);
            return true;
        }
        return false;
    }
};

}  // namespace

MenuHandle loadMenu(const MenuTemplate& menu) {
    if (!QCoreApplication::instance()) return 0;
    // The bar's items live in a menu that is never shown itself.
    auto* container = new QMenu(QString::fromUtf8(menu.name.data(), menu.name.size()));
    const MenuHandle root = registerMenu(container, 0);
    buildLevel(menu, 0, 0, container, root);
    return root;
}

void destroyMenu(MenuHandle menu) {
    MenuState& s = menuState();
    auto it = s.menus.find(menu);
    if (it == s.menus.end() || it->second.root != menu) return;  // only whole menus go
    QMenu* container = it->second.menu.data();
    for (auto& [window, shown] : s.windowMenus) {
        if (shown.menu != menu) continue;
        delete shown.bar.data();
        shown.menu = 0;
    }
    std::erase_if(s.menus, [menu](const auto& entry) { return entry.second.root == menu; });
    // Not at once: a menu may be destroyed from a handler of one of its own items.
    if (container) container->deleteLater();
}

MenuHandle subMenu(MenuHandle menu, int position) {
    const MenuRecord* record = findMenu(menu);
    if (!record || position < 0) return 0;
    const QList<QAction*> actions = record->menu->actions();
    if (position >= actions.size()) return 0;
    return handleOf(actions[position]->menu());
}

bool setWindowMenu(WindowHandle window, MenuHandle menu) {
    QWidget* outer = outerWidgetOf(window);
    auto* layout = outer ? qobject_cast<QVBoxLayout*>(outer->layout()) : nullptr;
    MenuRecord* record = findMenu(menu);
    if (!layout || (menu != 0 && (!record || record->root != menu))) return false;
    MenuState& s = menuState();
    WindowMenu& shown = s.windowMenus[window];
    if (shown.menu != 0 && shown.menu != menu)
        if (MenuRecord* old = findMenu(shown.menu)) old->owner = 0;
    delete shown.bar.data();
    shown = {};
    if (menu == 0) {
        layout->setMenuBar(nullptr);
        return true;
    }
    auto* bar = new QMenuBar(outer);
    // Inside the window, so that the client area is what lies below it.
    bar->setNativeMenuBar(false);
    // A popup whose caption begins with a backspace goes, with every popup
    // after it, to the right end of the bar.
    QMenuBar* right = nullptr;
    for (QAction* action : record->menu->actions()) {
        if (!right && action->property(kCaptionProperty).toString().startsWith(QChar('\b'))) {
            right = new QMenuBar(bar);
            right->setNativeMenuBar(false);
            bar->setCornerWidget(right, Qt::TopRightCorner);
        }
        (right ? right : bar)->addAction(action);
    }
    layout->setMenuBar(bar);
    record->owner = window;
    shown = {menu, bar};
    return true;
}

MenuHandle windowMenu(WindowHandle window) {
    const auto it = menuState().windowMenus.find(window);
    return it == menuState().windowMenus.end() ? 0 : it->second.menu;
}

bool checkMenuItem(MenuHandle menu, std::uint32_t id, bool checked) {
    QAction* action = findItem(menu, id);
    if (!action) return false;
    if (checked) action->setCheckable(true);
    action->setChecked(checked);
    return true;
}

bool isMenuItemChecked(MenuHandle menu, std::uint32_t id) {
    const QAction* action = findItem(menu, id);
    return action && action->isChecked();
}

bool enableMenuItem(MenuHandle menu, std::uint32_t id, bool enabled) {
    QAction* action = findItem(menu, id);
    if (!action) return false;
    action->setEnabled(enabled);
    return true;
}

bool isMenuItemEnabled(MenuHandle menu, std::uint32_t id) {
    const QAction* action = findItem(menu, id);
    return action && action->isEnabled();
}

std::string menuItemCaption(MenuHandle menu, std::uint32_t id) {
    const QAction* action = findItem(menu, id);
    return action ? action->property(kCaptionProperty).toString().toStdString() : std::string();
}

std::vector<std::uint32_t> menuItemIds(MenuHandle popup) {
    std::vector<std::uint32_t> ids;
    const MenuRecord* record = findMenu(popup);
    if (!record) return ids;
    for (const QAction* action : record->menu->actions()) {
        if (action->menu()) {
            ids.push_back(kPopupItemId);
        } else {
            ids.push_back(action->isSeparator() ? 0 : action->data().toUInt());
        }
    }
    return ids;
}

void trackPopupMenu(MenuHandle popup, Point screen, WindowHandle owner) {
    MenuRecord* record = findMenu(popup);
    if (!record) return;
    MenuState& s = menuState();
    const WindowHandle outerOwner = s.trackingOwner;
    s.trackingOwner = owner;
    ++s.trackingDepth;
    std::uint32_t chosen = 0;
    if (s.answerer || isHeadless()) {
        // Nothing is shown, yet the owner prepares the popup as for a real one.
        sendMessage(owner, kMsgInitMenuPopup, popup, 0);
        if (s.answerer) {
            const PopupAnswerer answerer = s.answerer;  // it may replace itself
            chosen = answerer(popup, screen);
            const QAction* action = findItem(popup, chosen);
            if (!action || !action->isEnabled()) chosen = 0;
        }
    } else {
        QPointer<QMenu> menu = record->menu;
        const QAction* action = menu->exec(QPoint(screen.x, screen.y));
        if (action && !action->menu() && action->data().isValid()) chosen = action->data().toUInt();
    }
    --s.trackingDepth;
    s.trackingOwner = outerOwner;
    if (chosen != 0) postMessage(owner, kMsgCommand, chosen, 0);
}

void setPopupAnswerer(PopupAnswerer answerer) {
    menuState().answerer = std::move(answerer);
}

bool simulateMenuChoice(WindowHandle window, std::uint32_t id) {
    QAction* action = findItem(windowMenu(window), id);
    if (!action) return false;
    // The popups open from the bar down, as the user would open them.
    std::vector<QMenu*> chain;
    for (QMenu* menu = qobject_cast<QMenu*>(action->parent()); menu;
         menu = qobject_cast<QMenu*>(menu->parent()))
        chain.insert(chain.begin(), menu);
    const QPointer<QAction> guard(action);
    for (QMenu* menu : chain)
        if (menu->parent()) emit menu->aboutToShow();  // the bar's container never opens
    if (!guard || !guard->isEnabled()) return false;
    guard->trigger();
    return true;
}

QAction* appendMenuCommand(MenuHandle popup, std::string_view caption, std::uint32_t id) {
    MenuRecord* record = findMenu(popup);
    if (!record) return nullptr;
    QAction* action = record->menu->addAction(displayCaption(caption));
    action->setProperty(kCaptionProperty, QString::fromUtf8(caption.data(), caption.size()));
    wireCommand(action, record->root, id);
    return action;
}

QMenu* qtMenuOf(MenuHandle menu) {
    const MenuRecord* record = findMenu(menu);
    return record ? record->menu.data() : nullptr;
}

AcceleratorHandle loadAccelerators(const AcceleratorTableTemplate& table) {
    auto& tables = menuState().acceleratorTables;
    tables.emplace_back(table.entries.begin(), table.entries.end());
    return static_cast<AcceleratorHandle>(tables.size());
}

void installAccelerators(AcceleratorHandle table, WindowHandle target) {
    static AcceleratorFilter* filter = nullptr;
    if (!filter && QCoreApplication::instance()) {
        filter = new AcceleratorFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
    menuState().activeAccelerators = table;
    menuState().acceleratorTarget = target;
}

}  // namespace karven::platform
