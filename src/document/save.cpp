#include "document/save.h"

#include "commands/report.h"
#include "core/document.h"
#include "core/document_file.h"
#include "core/messages.h"
#include "platform/gui.h"
#include "settings/settings.h"
#include "view/title.h"

namespace karven {

bool saveDocument(DocumentRecord& record) {
    if (isUntitledName(record.name())) return saveDocumentAs(record);
    if (record.modified != 1) return true;
    FileResult written;
    {
        platform::WaitCursor wait;
        WriteDocumentFile(record, &written);
    }
    if (written.error == FileError::BackupNameTooLong) {
        report({TextId::BackupNameTooLong}, {backupNameFor(record.name())});
        return false;
    }
    if (!written) {
        // The document stays modified: its bytes are not (all) on disk.
        report({TextId::CantWriteFile});
        return false;
    }
    record.modified = 0;
    RebuildTitle(record);
    // The new file is in place; only the folder's flush failed.
    if (written.notFlushed) report({TextId::SavedNotFlushed});
    return true;
}

bool saveDocumentAs(DocumentRecord& record) {
    const int language = appSettings.language;
    platform::FileDialogRequest request;
    request.owner = record.hwndDocument;
    request.title = text(TextId::SaveAsTitle, language);
    request.filterDescription = text(TextId::AllFilesFilter, language);
    request.initialName = record.name();
    request.confirmOverwrite = true;
    request.pathMustExist = true;
    request.confirmCreate = true;
    request.createQuestion = text(TextId::CreateQuestion, language);
    for (;;) {
        auto chosen = platform::saveFileDialog(request);
        if (!chosen) return false;
        if (isUntitledName(chosen->name)) continue;  // an untitled name cannot be saved under
        if (!setFileName(record, chosen->name)) {
            report({TextId::NameTooLong}, {chosen->name});
            return false;
        }
        break;
    }
    // Written even when nothing changed: the user asked for a file under the new name.
    record.modified = 1;
    // The title shows the new name and "*" also when the writing fails.
    RebuildTitle(record);
    return saveDocument(record);
}

platform::MessageResult handleSave(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    saveDocument(record);
    return kHandled;
}

platform::MessageResult handleSaveAs(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    saveDocumentAs(record);
    return kHandled;
}

}  // namespace karven
