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
    std::string text;
    std::string caption;  // empty = no caption
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
};

BoxAnswer messageBox(const BoxRequest& request);
void beep(BeepKind kind);

struct FileDialogRequest {
    WindowHandle owner = 0;
    std::string title;
    std::string filterDescription;  // one entry; its pattern matches every file
    std::string initialName;
    bool confirmOverwrite = false;
    bool pathMustExist = false;
    bool fileMustExist = false;
    bool confirmCreate = false;
    bool showReadOnlyBox = false;  // open dialog only; starts ticked
};
struct FileDialogResult {
    std::string name;
    bool readOnlyTicked = false;
};

std::optional<FileDialogResult> saveFileDialog(const FileDialogRequest& request);
std::optional<FileDialogResult> openFileDialog(const FileDialogRequest& request);

// Test seams. While an answerer is set no real dialog is shown; every box and
// beep is logged whether answered or shown.
using BoxAnswerer = std::function<BoxAnswer(const BoxRequest&)>;
using FileDialogAnswerer =
    std::function<std::optional<FileDialogResult>(const FileDialogRequest&, bool save)>;
void setBoxAnswerer(BoxAnswerer answerer);
void setFileDialogAnswerer(FileDialogAnswerer answerer);
const std::vector<BoxRequest>& shownBoxes();
const std::vector<BeepKind>& beeps();
void clearDialogLog();

}  // namespace karven::platform
