/*
 * Message boxes, beeps and open and save file dialogs all go through one shared state that logs
 * each request and, when a test answerer is set, answers it instead of showing anything.
 * messageBox and fileDialog log first, then ask the answerer, then fall back: with no screen a box
 * gets safeAnswer and a file dialog gets nullopt, otherwise showBox or showFileDialog build a Qt
 * dialog from the request through small mapping tables. A chosen file name gets the default suffix
 * whether it came from an answerer or the dialog. The logs only grow until clearDialogLog empties
 * them.
 */
#include "platform/dialogs.h"
#include "platform/gui.h"
#include "platform/session.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <utility>

#include "platform/window_widget.h"

namespace karven::platform {

namespace {

// The answerers are replaced only through the setters; the three logs keep every request in call
// order until clearDialogLog.
struct DialogState {
    BoxAnswerer boxAnswerer;
    FileDialogAnswerer fileAnswerer;
    std::vector<BoxRequest> boxes;
    std::vector<BeepKind> beeps;
    std::vector<FileDialogLogEntry> fileDialogs;
};

// A function-local static, built on the first call and shared by every function here.
DialogState& dialogState() {
    static DialogState s;
    return s;
}

// An owner with no widget falls back to the main window's widget; if that is null too, the dialog
// has no parent.
QWidget* ownerWidget(WindowHandle owner) {
    if (QWidget* widget = widgetOf(owner)) return widget;
    return widgetOf(mainWindow());
}

// Passes the size explicitly, so bytes after an embedded NUL are kept.
QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

struct IconEntry {
    BoxIcon icon;
    QMessageBox::Icon qt;
};
// The exclamation mark and the warning sign are one icon on the desktop.
constexpr IconEntry kIcons[] = {
    {BoxIcon::None, QMessageBox::NoIcon},
    {BoxIcon::Warning, QMessageBox::Warning},
    {BoxIcon::Exclamation, QMessageBox::Warning},
    {BoxIcon::Question, QMessageBox::Question},
    {BoxIcon::Information, QMessageBox::Information},
};

// The escape button is what Esc or the close button gives: No for Yes/No and Cancel for
// Yes/No/Cancel, the same as safeAnswer.
struct ButtonsEntry {
    BoxButtons buttons;
    QMessageBox::StandardButtons set;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::StandardButton escapeButton;
};
const ButtonsEntry kButtons[] = {
    {BoxButtons::Ok, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok},
    {BoxButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No},
    {BoxButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
     QMessageBox::Yes, QMessageBox::Cancel},
};

struct AnswerEntry {
    QMessageBox::StandardButton qt;
    BoxAnswer answer;
};
constexpr AnswerEntry kAnswers[] = {
    {QMessageBox::Ok, BoxAnswer::Ok},
    {QMessageBox::Yes, BoxAnswer::Yes},
    {QMessageBox::No, BoxAnswer::No},
    {QMessageBox::Cancel, BoxAnswer::Cancel},
};

// Each loop applies only the entry that matches, so an icon or button set with no entry keeps
// QMessageBox's own default.
BoxAnswer showBox(const BoxRequest& request) {
    QMessageBox box(ownerWidget(request.owner));
    for (const IconEntry& entry : kIcons)
        if (entry.icon == request.icon) box.setIcon(entry.qt);
    box.setText(fromUtf8(request.text));
    // A box without a caption shows none; an empty title would make the
    // window system show the program's name instead.
    box.setWindowTitle(request.caption.empty() ? QStringLiteral(" ") : fromUtf8(request.caption));
    for (const ButtonsEntry& entry : kButtons) {
        if (entry.buttons != request.buttons) continue;
        box.setStandardButtons(entry.set);
        box.setDefaultButton(entry.defaultButton);
        box.setEscapeButton(entry.escapeButton);
    }
    // exec returns the clicked standard button; one outside kAnswers falls through to the safe
    // answer.
    const int clicked = box.exec();
    for (const AnswerEntry& entry : kAnswers)
        if (entry.qt == clicked) return entry.answer;
    return safeAnswer(request.buttons);
}

// The dialog adds the suffix itself; an answered name gets it the same way.
std::string withDefaultSuffix(std::string name, const std::string& suffix) {
    // Example with suffix "bin": "dir.v/dump" has its dot at 3 and base 6, so it becomes
    // "dir.v/dump.bin". "a/.rc" has its dot at the base and gets ".bin" too. "a/x.txt" stays as it
    // is.
    if (suffix.empty()) return name;
    const std::size_t slash = name.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot <= base) name += "." + suffix;
    return name;
}

std::optional<FileDialogResult> showFileDialog(const FileDialogRequest& request, bool save) {
    QFileDialog dialog(ownerWidget(request.owner), fromUtf8(request.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // ExistingFile is used only for an open dialog with fileMustExist; save dialogs always accept
    // any name.
    dialog.setFileMode(!save && request.fileMustExist ? QFileDialog::ExistingFile
                                                      : QFileDialog::AnyFile);
    const QString description = request.filterDescription.empty()
                                    ? QStringLiteral("*")
                                    : fromUtf8(request.filterDescription);
    const QString pattern =
        request.filterPattern.empty() ? QStringLiteral("*") : fromUtf8(request.filterPattern);
    // Gives, for example, "Dumps (*.bin)"; empty fields turn into "* (*)", which lists every file.
    dialog.setNameFilter(description + QStringLiteral(" (") + pattern + QStringLiteral(")"));
    dialog.setDefaultSuffix(fromUtf8(request.defaultSuffix));
    // The request asks for confirmation, while Qt's option suppresses it, hence the negation.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    // A pattern such as "*" is no name to preselect: the filter already shows every file.
    if (!request.initialName.empty() &&
        request.initialName.find_first_of("*?") == std::string::npos)
        dialog.selectFile(QFile::decodeName(request.initialName.c_str()));

    // Stays null unless the box is actually added below.
    QCheckBox* readOnly = nullptr;
    if (!save && request.showReadOnlyBox) {
        // The box needs Qt's own dialog: a desktop's native one cannot take extra widgets.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        // With a layout that is not a grid, no box is added and readOnly stays null.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            const QString label = request.readOnlyLabel.empty() ? QStringLiteral("Read only")
                                                                : fromUtf8(request.readOnlyLabel);
            readOnly = new QCheckBox(label, &dialog);
            readOnly->setChecked(true);
            // Goes on a new row under the existing ones, spanning every column.
            grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }

    // Runs the dialog again after a No to the create question, with the same dialog and its
    // selection. A cancel or an empty selection ends everything with nullopt.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = dialog.selectedFiles().front();
        if (!save || !request.confirmCreate || request.createQuestion.empty() ||
            QFileInfo::exists(chosen))
            break;
        QString question = fromUtf8(request.createQuestion);
        // Replaces every "%s" with the full chosen path.
        question.replace(QStringLiteral("%s"), chosen);
        trace("box", question.toStdString());
        if (QMessageBox::question(&dialog, dialog.windowTitle(), question) == QMessageBox::Yes)
            break;
    }
    FileDialogResult result;
    // encodeName converts to the local 8-bit file-name encoding, not necessarily UTF-8.
    result.name = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    // Without the box (a layout Qt did not build as a grid) the untouched box's state holds.
    result.readOnlyTicked = readOnly ? readOnly->isChecked() : (!save && request.showReadOnlyBox);
    return result;
}

// The request is logged before it is answered, so cancelled and headless calls appear in
// shownFileDialogs too.
std::optional<FileDialogResult> fileDialog(const FileDialogRequest& request, bool save) {
    trace(save ? "save-dialog" : "open-dialog", request.title);
    DialogState& s = dialogState();
    s.fileDialogs.push_back({request, save});
    // Called through a copy: an answerer may replace itself while it answers.
    std::optional<FileDialogResult> chosen;
    if (FileDialogAnswerer answerer = s.fileAnswerer) {
        chosen = answerer(request, save);
    } else if (!isHeadless()) {
        chosen = showFileDialog(request, save);
    }
    // The suffix rule is applied here rather than trusted to Qt, so answerer results get it the
    // same way.
    if (chosen) chosen->name = withDefaultSuffix(chosen->name, request.defaultSuffix);
    return chosen;
}

}  // namespace

// The answer that commits to nothing; any value that is not a Yes/No set gives Ok.
BoxAnswer safeAnswer(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::YesNo:
            return BoxAnswer::No;
        case BoxButtons::YesNoCancel:
            return BoxAnswer::Cancel;
        case BoxButtons::Ok:
            break;
    }
    return BoxAnswer::Ok;
}

// The translator is created once, owned by the application object and kept for later calls. A
// language other than 0 only uninstalls it. Without an application object nothing happens.
void useToolkitLanguage(int language) {
    static QTranslator* japanese = nullptr;
    if (!QCoreApplication::instance()) return;
    if (language != 0) {
        if (japanese) QCoreApplication::removeTranslator(japanese);
        return;
    }
    if (!japanese) {
        japanese = new QTranslator(QCoreApplication::instance());
        if (!japanese->load(QStringLiteral("qt_ja"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            // Dropped again, so a later call with language 0 tries the load anew.
            delete japanese;
            japanese = nullptr;
            return;
        }
    }
    QCoreApplication::installTranslator(japanese);
    // Tells the end-to-end tests which translation the toolkit's texts use.
    trace("toolkit-language", japanese->language().toStdString());
}

// Logged and traced before any answer, so every box is recorded whether answered, skipped or
// shown.
BoxAnswer messageBox(const BoxRequest& request) {
    DialogState& s = dialogState();
    s.boxes.push_back(request);
    trace("box", request.text);
    if (BoxAnswerer answerer = s.boxAnswerer) return answerer(request);
    if (isHeadless()) return safeAnswer(request.buttons);
    return showBox(request);
}

// Always logged; the sound plays only when the application is a widgets QApplication, not with a
// core or GUI-only one.
void beep(BeepKind kind) {
    dialogState().beeps.push_back(kind);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) QApplication::beep();
}

std::optional<FileDialogResult> saveFileDialog(const FileDialogRequest& request) {
    return fileDialog(request, true);
}

std::optional<FileDialogResult> openFileDialog(const FileDialogRequest& request) {
    return fileDialog(request, false);
}

void setBoxAnswerer(BoxAnswerer answerer) {
    dialogState().boxAnswerer = std::move(answerer);
}

void setFileDialogAnswerer(FileDialogAnswerer answerer) {
    dialogState().fileAnswerer = std::move(answerer);
}

// References into the shared state: they keep seeing later setter calls.
const BoxAnswerer& boxAnswerer() {
    return dialogState().boxAnswerer;
}

const FileDialogAnswerer& fileDialogAnswerer() {
    return dialogState().fileAnswerer;
}

// The returned vector keeps growing with later calls, so copy it before showing more boxes if an
// earlier view must stay unchanged.
const std::vector<BoxRequest>& shownBoxes() {
    return dialogState().boxes;
}

const std::vector<BeepKind>& beeps() {
    return dialogState().beeps;
}

const std::vector<FileDialogLogEntry>& shownFileDialogs() {
    return dialogState().fileDialogs;
}

// The answerers stay set; only the logs are emptied.
void clearDialogLog() {
    DialogState& s = dialogState();
    s.boxes.clear();
    s.beeps.clear();
    s.fileDialogs.clear();
}

}  // namespace karven::platform
