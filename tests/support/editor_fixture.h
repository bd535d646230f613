// A running editor for window tests: a frame built by startEditor from a
// plain information file (English, not a first start), documents opened as
// the open command opens them, and everything torn down after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document.h"
#include "document/lifecycle.h"
#include "platform/gui.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/paint.h"
#include "resources/menus.h"
#include "settings/settings.h"
#include "shell/frame.h"
#include "shell/mdi_child.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "support/temp_dir.h"
#include "view/view_context.h"

namespace karven::test {

// Closes every document window and the frame, and lets the frame's quit
// request end: what each window test leaves behind.
inline void closeEditor(WindowHandle frame) {
    if (platform::isWindow(frame)) {
        for (WindowHandle child : platform::mdiChildren(shell.mdiClient))
            platform::destroyWindow(child);
        platform::destroyWindow(frame);
    }
    platform::runPendingMessages();
    if (platform::quitRequested()) platform::runEventLoop();  // takes the frame's quit
}

class EditorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        resetDocumentTableForTest();
        resetAppSettings();
        resetProgramStateForTest();
        infoPath = dir / "karven.ini";
        const std::string text = "[PARAMETER]\r\nINIT=1\r\nLANGUAGE=ENGLISH\r\n";
        writeBytes(infoPath, {text.begin(), text.end()});
        frame = startEditor({infoPath, {}});
        ASSERT_NE(frame, 0u);
        // The blink would draw the caret at moments the tests do not choose;
        // they send the blinks themselves.
        platform::killTimer(frame, kIconTimer);
        const platform::FontHandle font = createDisplayFont();
        const platform::FontMetrics metrics = platform::fontMetrics(font);
        platform::destroyFont(font);
        cw = metrics.averageWidth;
        h = metrics.height;
        ASSERT_GT(cw, 0);
        ASSERT_GT(h, 0);
    }
    void TearDown() override {
        closeEditor(frame);
        platform::installAccelerators(platform::loadAccelerators(acceleratorTable()), 0);
        setOptionMarks(nullptr);
        resetDocumentTableForTest();
        resetAppSettings();
        resetProgramStateForTest();
    }

    // Opens the file as the open command does and gives its window a client
    // area of about width x height.
    WindowHandle openFile(const std::string& path, int width, int height) {
        doc = openByName(path);
        EXPECT_NE(doc, 0u);
        platform::runPendingMessages();
        resize(width, height);
        return doc;
    }
    // Opens a new file of these bytes.
    WindowHandle openBytes(const std::vector<std::uint8_t>& bytes, int width, int height) {
        const std::string path = dir / ("data" + std::to_string(++files) + ".bin");
        writeBytes(path, bytes);
        return openFile(path, width, height);
    }
    void resize(int width, int height) {
        platform::moveWindow(doc, 0, 0, width, height, true);
        settle();
    }
    // Runs the layout and every request it posted.
    void settle() {
        platform::updateWindow(doc);
        platform::runPendingMessages();
    }
    DocumentRecord& record() { return documentTable[findDocumentSlot(doc)]; }

    TempDir dir;
    std::string infoPath;
    WindowHandle frame = 0, doc = 0;
    int cw = 0, h = 0, files = 0;
};

}  // namespace karven::test
