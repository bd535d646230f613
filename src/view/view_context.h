// The drawing set-up of one document message: the display font (fixed
// pitch), its metrics and the surfaces and rectangles of both panes. Made by
// DocumentViewProc before a view or command handler runs and released after
// it; nothing of it is kept between messages.
#pragma once

#include <memory>

#include "core/document.h"
#include "platform/gui.h"
#include "platform/paint.h"

namespace karven {

struct ViewContext {
    platform::FontHandle font = 0;
    int cw = 0;  // average character width: one cell of the dump
    int h = 0;   // character height: one row
    std::unique_ptr<platform::Surface> dataPane;
    std::unique_ptr<platform::Surface> addressPane;
    platform::Rect dataRect;     // client rectangle of the data pane
    platform::Rect addressRect;  // client rectangle of the address pane
};

// Makes the set-up for the record's window; released when the returned
// object goes. While it lives, currentView() gives it.
class ViewScope {
  public:
    explicit ViewScope(const DocumentRecord& record);
    ~ViewScope();
    ViewScope(const ViewScope&) = delete;
    ViewScope& operator=(const ViewScope&) = delete;

  private:
    ViewContext context_;
    ViewContext* previous_;
};

// The set-up of the message being handled; nullptr outside a document message.
ViewContext* currentView();

// The display font of the settings record, with the pitch forced to fixed.
platform::FontHandle createDisplayFont();

}  // namespace karven
