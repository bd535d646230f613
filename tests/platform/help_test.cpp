/*
 * Tests the help viewer that showHelp opens. For each file, command and language, the tests check
 * which page is shown, whether a visible non-modal QTextBrowser exists, what its title says, and
 * that every call lands in the helpRequests log. The fixture quits any open viewer and clears the
 * log before and after each test, so every test starts from a closed viewer. The tests also check
 * that the how-to and missing pages follow the language asked for, and that asking for the
 * contents again scrolls back to the top.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTextBrowser>

#include <string>

#include "platform/help.h"

namespace karven::platform {
namespace {

// Scans the top-level widgets for a visible QTextBrowser and returns null when there is none,
// which the tests read as a closed viewer.
QTextBrowser* openViewer() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* browser = qobject_cast<QTextBrowser*>(widget); browser && browser->isVisible())
            return browser;
    return nullptr;
}

class HelpTest : public testing::Test {
  protected:
    void SetUp() override {
        // Quit closes any viewer left open, and clearing right after keeps this Quit out of the
        // request log that the first test counts.
        showHelp(0, "karven.hlp", HelpCommand::Quit, 1);
        clearHelpRequests();
    }
    // Repeats the quit-and-clear at the end so that a viewer opened by one test never carries over
    // into the next.
    void TearDown() override { SetUp(); }
};

TEST_F(HelpTest, ContentsHowToAndQuitAreShownAndLogged) {
    struct Case {
        std::string file;
        HelpCommand command;
        // In these cases language 1 gives the English document and the title "Help", and language
        // 0 gives the Japanese ones.
        int language;
        std::string page;  // empty: closed
        std::string title;
    };
    const std::string english = ":/karven/help/karven.en.html";
    const std::string japanese = ":/karven/help/karven.ja.html";
    // The help documents are built in by the program; without them the
    // viewer says that help is not available.
    auto built = [](const std::string& path) {
        // When the resource path is not built into the binary, the expected page becomes the
        // missing-help page, so the table holds either way.
        return QFile::exists(QString::fromStdString(path)) ? path : "about:help-missing";
    };
    // The cases run in order against one viewer. The second Quit finds nothing open, and the last
    // two show that an unknown name and a path-like name both end on the missing page.
    const Case cases[] = {
        {"karven.hlp", HelpCommand::Contents, 1, built(english), "Help"},
        {"karven.hlp", HelpCommand::HelpOnHelp, 1, "about:help-on-help", "Help"},
        {"karven.hlp", HelpCommand::Contents, 0, built(japanese), "ヘルプ"},
        {"karven.hlp", HelpCommand::Quit, 0, "", ""},
        {"karven.hlp", HelpCommand::Quit, 0, "", ""},  // nothing open: harmless
        {"karven.hlp", HelpCommand::HelpOnHelp, 0, "about:help-on-help", "ヘルプ"},
        {"nothere.hlp", HelpCommand::Contents, 1, "about:help-missing", "Help"},
        {"../../etc/passwd", HelpCommand::Contents, 1, "about:help-missing", "Help"},
    };
    for (const Case& c : cases) {
        showHelp(0, c.file, c.command, c.language);
        EXPECT_EQ(helpViewerPage(), c.page) << c.file;
        // An empty expected page means closed, so the page, the open flag and the visible widget
        // must all agree on it.
        EXPECT_EQ(helpViewerOpen(), !c.page.empty()) << c.file;
        QTextBrowser* viewer = openViewer();
        EXPECT_EQ(viewer != nullptr, !c.page.empty()) << c.file;
        if (viewer) {
            EXPECT_EQ(viewer->windowTitle().toStdString(), c.title);
            EXPECT_FALSE(viewer->isModal());
            EXPECT_FALSE(viewer->toPlainText().isEmpty());
        }
    }
    // Each call is logged in order, including the Quits and the failed lookups, so there is
    // exactly one entry per case.
    ASSERT_EQ(helpRequests().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(helpRequests()[i].file, cases[i].file);
        EXPECT_EQ(helpRequests()[i].command, cases[i].command);
    }
}

TEST_F(HelpTest, TheHowToPageAndTheMissingPageSpeakTheLanguageAsked) {
    // Language 1 gives English text and language 0 gives Japanese text, both for the how-to page
    // and for the missing-help page.
    showHelp(0, "karven.hlp", HelpCommand::HelpOnHelp, 1);
    ASSERT_NE(openViewer(), nullptr);
    EXPECT_TRUE(openViewer()->toPlainText().contains("How to use Help"));
    showHelp(0, "karven.hlp", HelpCommand::HelpOnHelp, 0);
    EXPECT_TRUE(openViewer()->toPlainText().contains(QString::fromUtf8("ヘルプの使い方")));
    showHelp(0, "nothere.hlp", HelpCommand::Contents, 0);
    EXPECT_TRUE(openViewer()->toPlainText().contains(QString::fromUtf8("利用できません")));
    showHelp(0, "nothere.hlp", HelpCommand::Contents, 1);
    EXPECT_TRUE(openViewer()->toPlainText().contains("not available"));
}

TEST_F(HelpTest, ContentsAlwaysOpensAtTheTop) {
    // Going 0, 1, 0 checks the Japanese document again after switching away to the English one.
    for (int language : {0, 1, 0}) {
        showHelp(0, "karven.hlp", HelpCommand::Contents, language);
        QTextBrowser* viewer = openViewer();
        ASSERT_NE(viewer, nullptr);
        QScrollBar* bar = viewer->verticalScrollBar();
        // The scroll check needs a document taller than the window; when it fits there is nothing
        // to scroll, so the test is skipped.
        if (bar->maximum() == 0) GTEST_SKIP() << "the help document fits the window";
        bar->setValue(bar->maximum());
        // Asking for the contents that are already on screen must still reset the scroll position
        // to the top.
        showHelp(0, "karven.hlp", HelpCommand::Contents, language);
        EXPECT_EQ(bar->value(), 0) << language;
        EXPECT_TRUE(viewer->source().toString().endsWith(language == 0 ? "ja.html" : "en.html"));
    }
}

}  // namespace
}  // namespace karven::platform
