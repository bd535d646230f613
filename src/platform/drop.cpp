// Files dropped onto a window: a drop handle per drop, its items read back
// by the window's procedure.
#include "platform/drop.h"

#include <QMimeData>
#include <QUrl>

#include <map>

#include "platform/gui.h"
#include "platform/window_widget.h"

namespace karven::platform {

namespace {

// Items of each drop, keyed by a handle taken from nextHandle, which starts at 1 so a drop handle
// is never 0. Entries stay until finishDrop.
struct DropState {
    std::map<std::uint32_t, std::vector<DroppedItem>> drops;
    std::uint32_t nextHandle = 1;
};

DropState& dropState() {
    // Allocated and never deleted, so the state outlives static destruction.
    static auto* s = new DropState;
    return *s;
}

}  // namespace

// Null data, data without URLs, or a window that no longer exists sends nothing. Non-local
// addresses are kept as text with local false.
void deliverDrop(WindowHandle window, const QMimeData* data) {
    if (!data || !data->hasUrls() || !isWindow(window)) return;
    std::vector<DroppedItem> items;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            items.push_back({url.toLocalFile().toStdString(), true});
        } else {
            items.push_back({url.toString().toStdString(), false});
        }
    }
    DropState& s = dropState();
    const std::uint32_t drop = s.nextHandle++;
    s.drops.emplace(drop, std::move(items));
    sendMessage(window, kMsgDropFiles, drop, 0);
}

void acceptDroppedFiles(WindowHandle window, bool accept) {
    if (QWidget* widget = widgetOf(window)) widget->setAcceptDrops(accept);
}

// Returns a copy; an unknown or finished handle gives an empty list.
std::vector<DroppedItem> droppedItems(std::uint32_t drop) {
    const auto it = dropState().drops.find(drop);
    return it == dropState().drops.end() ? std::vector<DroppedItem>{} : it->second;
}

void finishDrop(std::uint32_t drop) {
    dropState().drops.erase(drop);
}

// Ignored unless the widget accepts drops, as with a real drop; each address is parsed as a URL.
void simulateDrop(WindowHandle window, const std::vector<std::string>& addresses) {
    QWidget* widget = widgetOf(window);
    if (!widget || !widget->acceptDrops()) return;
    QList<QUrl> urls;
    for (const std::string& address : addresses)
        urls.push_back(QUrl(QString::fromStdString(address)));
    QMimeData data;
    data.setUrls(urls);
    deliverDrop(window, &data);
}

}  // namespace karven::platform
