/*
 * Shows help in one QTextBrowser window, which is built when first needed and reused while it
 * exists. showHelp records each request for tests and then dispatches it. Contents loads the
 * built-in resource document for the language, or an inline "not available" page if that document
 * is absent. HelpOnHelp shows inline how-to HTML, and Quit closes the window. One shared state
 * object holds the request log, the window and a page label, which helpViewerPage reports only
 * while the window is visible.
 */
#include "platform/help.h"

#include <QFile>
#include <QKeySequence>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

#include <utility>

namespace karven::platform {

namespace {

constexpr const char* kMissingPage = "about:help-missing";
constexpr const char* kHowToPage = "about:help-on-help";

struct LanguageTexts {
    const char* title;
    const char* missing;
    const char* howTo;
};

// Index 0 = Japanese, 1 = English.
const LanguageTexts kTexts[] = {
    {"ヘルプ", "<html><body><h2>ヘルプ</h2><p>ヘルプは利用できません。</p></body></html>",
     "<html><body><h2>ヘルプの使い方</h2>"
     "<p>青い下線付きの文字はリンクです。クリックするとその項目へ移ります。</p>"
     "<p>Alt+← で前に見たページへ戻り、Alt+→ で進みます。Alt+↑ で目次に戻ります。</p>"
     "<p>PageUp / PageDown と矢印キーで読み進めます。Esc でヘルプを閉じます。</p>"
     "<p>目次は F1 キー、またはヘルプメニューの「目次」で開きます。</p>"
     "</body></html>"},
    {"Help", "<html><body><h2>Help</h2><p>Help is not available.</p></body></html>",
     "<html><body><h2>How to use Help</h2>"
     "<p>Underlined blue words are links: click one to go to that topic.</p>"
     "<p>Alt+Left goes back to the page you saw before, Alt+Right forward again, "
     "Alt+Up to the contents.</p>"
     "<p>Page Up, Page Down and the arrow keys scroll. Esc closes help.</p>"
     "<p>Open the contents with F1 or with Contents in the Help menu.</p>"
     "</body></html>"},
};

const LanguageTexts& textsFor(int language) {
    // Any language other than 0 falls back to English, so the index stays in range: 2 or -1 both
    // pick kTexts[1].
    return kTexts[language == 0 ? 0 : 1];
}

struct HelpState {
    std::vector<HelpRequest> requests;
    QPointer<QTextBrowser> viewer;
    std::string page;
};

HelpState& helpState() {
    // Created on first use and never deleted, so every function below shares the same state for
    // the rest of the program.
    static HelpState* s = new HelpState;
    return *s;
}

// "karven.hlp" in `language`: ":/karven/help/karven.en.html". Only the last
// path component names the document; directories are never followed.
QString documentPath(std::string_view file, int language) {
    // Example: "docs/karven.hlp" becomes "karven.hlp", then "karven", then
    // ":/karven/help/karven.en.html" for language 1.
    if (const auto slash = file.find_last_of('/'); slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    if (const auto dot = file.find_last_of('.'); dot != std::string_view::npos)
        file = file.substr(0, dot);
    return QStringLiteral(":/karven/help/") +
           QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size())) +
           (language == 0 ? QStringLiteral(".ja.html") : QStringLiteral(".en.html"));
}

QTextBrowser* viewer() {
    HelpState& s = helpState();
    // The QPointer turns null once WA_DeleteOnClose deletes a closed browser, so the next request
    // builds a fresh one.
    if (!s.viewer) {
        auto* browser = new QTextBrowser;
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->setOpenExternalLinks(false);
        browser->resize(640, 480);
        auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), browser);
        // Closing deletes the browser because of WA_DeleteOnClose, which resets s.viewer.
        QObject::connect(close, &QShortcut::activated, browser, &QWidget::close);
        s.viewer = browser;
    }
    return s.viewer;
}

void present(QTextBrowser* browser, int language) {
    browser->setWindowTitle(QString::fromUtf8(textsFor(language).title));
    browser->show();
    browser->raise();
    browser->activateWindow();
}

void showContents(std::string_view file, int language) {
    QTextBrowser* browser = viewer();
    const QString path = documentPath(file, language);
    if (QFile::exists(path)) {
        // The "qrc" prefix turns ":/karven/help/..." into the "qrc:/karven/help/..." URL form.
        browser->setSource(QUrl(QStringLiteral("qrc") + path));
        // The same document again keeps its place unless sent to the top.
        browser->verticalScrollBar()->setValue(0);
        browser->horizontalScrollBar()->setValue(0);
        helpState().page = path.toStdString();
    } else {
        browser->setHtml(QString::fromUtf8(textsFor(language).missing));
        // A fixed label stands in for the page, since this HTML has no resource path.
        helpState().page = kMissingPage;
    }
    present(browser, language);
}

void showHowTo(int language) {
    QTextBrowser* browser = viewer();
    browser->setHtml(QString::fromUtf8(textsFor(language).howTo));
    helpState().page = kHowToPage;
    present(browser, language);
}

}  // namespace

void showHelp(WindowHandle, std::string_view file, HelpCommand command, int language) {
    HelpState& s = helpState();
    // The request is logged before dispatch, so a Quit with no viewer open still appears in
    // helpRequests.
    s.requests.push_back({std::string(file), command});
    switch (command) {
        case HelpCommand::Contents:
            showContents(file, language);
            break;
        case HelpCommand::HelpOnHelp:
            showHowTo(language);
            break;
        case HelpCommand::Quit:
            // The viewer is null if it was never opened or has already been deleted.
            if (s.viewer) s.viewer->close();
            s.page.clear();
            break;
    }
}

const std::vector<HelpRequest>& helpRequests() {
    return helpState().requests;
}

bool helpViewerOpen() {
    // A browser that still exists but is hidden counts as closed.
    return helpState().viewer && helpState().viewer->isVisible();
}

std::string helpViewerPage() {
    return helpViewerOpen() ? helpState().page : std::string();
}

void clearHelpRequests() {
    helpState().requests.clear();
}

}  // namespace karven::platform
