/*
 * Builds the document window's caption from its file name and flags, and recognizes the untitled
 * placeholder name in both languages.
 */
#include "view/title.h"

#include "core/document.h"
#include "core/messages.h"
#include "resources/texts.h"
#include "settings/settings.h"

namespace karven {

std::string_view untitledName(int language) {
    return text(TextId::UntitledName, language);
}

bool isUntitledName(std::string_view fileName) {
    // This is a prefix test, so any name that starts with either wording counts as untitled.
    return fileName.starts_with(untitledName(0)) || fileName.starts_with(untitledName(1));
}

std::string documentTitle(const DocumentRecord& record, int language) {
    std::string_view name = record.name();
    std::string title;
    // Only the untitled name of the current language is kept whole; any other name loses
    // everything up to its last '/'. For example, "dir/a.bin", modified and read-only, gives
    // "a.bin*(RO)".
    if (name == untitledName(language)) {
        title = name;
    } else {
        std::size_t slash = name.rfind('/');
        title = slash == std::string_view::npos ? name : name.substr(slash + 1);
    }
    if (record.modified == 1) title += "*";
    if (record.readOnly == 1) title += "(RO)";
    return title;
}

void RebuildTitle(DocumentRecord& record) {
    platform::setWindowText(record.hwndDocument, documentTitle(record, appSettings.language));
    platform::postMessage(record.hwndDocument, MSG_SHOW_STATUS);
}

}  // namespace karven
