// A running editor for the view benchmarks: a frame from startEditor, one
// document opened as the open command opens it, its window given a client
// area of 1920 x 1080 pixels (a maximised window), and no caret blinks.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/document.h"
#include "document/lifecycle.h"
#include "platform/gui.h"
#include "platform/window.h"
#include "resources/menus.h"
#include "shell/frame.h"
#include "shell/mdi_child.h"
#include "shell/startup.h"

namespace karven::bench {

class BenchEditor {
  public:
    // `writeDocument` makes the document's file under the path it is given.
    explicit BenchEditor(const std::function<void(const std::string&)>& writeDocument) {
        std::string pattern = (std::filesystem::temp_directory_path() / "karven-bench-XXXXXX");
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        std::ofstream(dir_ + "/karven.ini") << "[PARAMETER]\r\nINIT=1\r\nLANGUAGE=ENGLISH\r\n";
        const std::string document = dir_ + "/document.bin";
        writeDocument(document);

        frame = startEditor({dir_ + "/karven.ini", {}});
        if (frame == 0) std::abort();
        platform::killTimer(frame, kIconTimer);
        platform::moveWindow(frame, 0, 0, 1920, 1080, true);
        doc = openByName(document);
        if (doc == 0) std::abort();
        platform::runPendingMessages();
        const platform::Rect client = platform::clientRect(doc);
        const platform::Rect outer = platform::windowRectInParent(doc);
        platform::moveWindow(doc, 0, 0, 1920 + outer.width() - client.width(),
                             1080 + outer.height() - client.height(), true);
        platform::updateWindow(doc);
        platform::runPendingMessages();
    }
    ~BenchEditor() {
        platform::destroyWindow(doc);
        platform::destroyWindow(frame);
        platform::runPendingMessages();
        std::filesystem::remove_all(dir_);
    }
    BenchEditor(const BenchEditor&) = delete;
    BenchEditor& operator=(const BenchEditor&) = delete;

    DocumentRecord& record() { return documentTable[findDocumentSlot(doc)]; }

    WindowHandle frame = 0, doc = 0;

  private:
    std::string dir_;
};

}  // namespace karven::bench
