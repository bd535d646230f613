// Message boxes, beeps and the file dialogs, with the seams tests use to
// answer them and to read what was shown.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace karven::platform {

enum class BoxIcon { None, Warning, Exclamation, Question, Information };
enum class BoxButtons { Ok, YesNo, YesNoCancel };
enum class BoxAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };
enum class BeepKind { Simple, Error, Exclamation, Question };

struct BoxRequest {
    WindowHandle owner = 0;  // 0 = the main window
    std::string text{};
    std::string caption{};  // empty = no caption
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
};

// With no answerer set and no screen (the "offscreen" or "minimal" platform),
// no box is shown and the safe answer comes back: Ok, No for Yes/No, Cancel
// for Yes/No/Cancel.
BoxAnswer messageBox(const BoxRequest& request);

// The language of the toolkit's own texts (file dialogs, their questions,
// standard buttons): Japanese for language 0, English otherwise. Without
// the toolkit's Japanese translations installed they stay English.
void useToolkitLanguage(int language);
BoxAnswer safeAnswer(BoxButtons buttons);
void beep(BeepKind kind);

struct FileDialogRequest {
    WindowHandle owner = 0;
    std::string title{};
    std::string filterDescription{};  // one entry
    std::string filterPattern{};      // its pattern; empty = every file
    // Added (after a ".") to a chosen name that has no extension.
    std::string defaultSuffix{};
    std::string initialName{};
    bool confirmOverwrite = false;
    bool pathMustExist = false;
    bool fileMustExist = false;
    bool confirmCreate = false;
    // Save dialog with confirmCreate: asked (Yes/No) before a name that does
    // not exist yet is taken; "%s" stands for the name. No leaves the dialog open.
    std::string createQuestion{};
    bool showReadOnlyBox = false;  // open dialog only; starts ticked
    std::string readOnlyLabel{};   // label of that box; empty = "Read only"
};
struct FileDialogResult {
    std::string name{};
    bool readOnlyTicked = false;
};

// No file (nullopt) when the user cancels, and without a screen when no
// answerer is set.
std::optional<FileDialogResult> saveFileDialog(const FileDialogRequest& request);
std::optional<FileDialogResult> openFileDialog(const FileDialogRequest& request);

// Test seams. While an answerer is set no real dialog is shown; every box and
// beep is logged whether answered or shown.
using BoxAnswerer = std::function<BoxAnswer(const BoxRequest&)>;
using FileDialogAnswerer =
    std::function<std::optional<FileDialogResult>(const FileDialogRequest&, bool save)>;
void setBoxAnswerer(BoxAnswerer answerer);
void setFileDialogAnswerer(FileDialogAnswerer answerer);
const BoxAnswerer& boxAnswerer();
const FileDialogAnswerer& fileDialogAnswerer();
struct FileDialogLogEntry {
    FileDialogRequest request;
    bool save = false;
};
const std::vector<BoxRequest>& shownBoxes();
const std::vector<BeepKind>& beeps();
const std::vector<FileDialogLogEntry>& shownFileDialogs();
void clearDialogLog();  // boxes, beeps and file dialogs

}  // namespace karven::platform
