// Every user-visible text of the program, in its Japanese and English wording.
// language 0 = Japanese, 1 = English (the settings record's `language`).
#pragma once

#include <string>
#include <string_view>

namespace karven {

enum class TextId {
    UntitledName,
    TooManyFiles,
    LowerMemory,        // loading: allocation failed
    LowerMemoryWindow,  // opening: the document window could not be created
    CantWriteFile,
    CantReadFile,  // "%s" = file name, then the reason
    NameTooLong,   // "%s" = file name
    SaveAsTitle,
    SelectFilesTitle,
    AllFilesFilter,
    ReadOnlyBox,
    OverwriteQuestion,
    CreateQuestion,  // "%s" = the new file's name
    CantCreateInfoFile,
    TooManyPartEditInfo,
    EditorButton,
    SavePartButton,
    ReturnButton,
    NotLocalFile,  // "%s" = the dropped item's address
    LengthStatus,  // "%d" / "%ld" = the document's length in bytes
    ModifiedStatus,
    DisabledStatus,
    InsertStatus,
    OverwriteStatus,
    MaxCharacters,  // "%d" = the most bytes a find or jump text holds
    NotInCodePage,  // a typed character has no code page 932 form
    CantExecuteUnsaved,
    CantExecuteFile,
    NoAssociation,
    NothingStrings,
    AtTheLast,
    AtTheTop,
    CantFound,
    FindResultCaption,
    TooManyMarks,
    NothingMark,
    AtLeastTwoFiles,
    CantCompare,
    MismatchFilesize,
    CompareCaption,
    NoDifference,            // Find difference
    NoDifferenceAfterCaret,  // Next difference
    HeaderHeading,  // "%s" = the name of the recognised kind
    CantRecognizeDataType,
    PartPastEnd,        // "%s" = the name of the recognised kind
    CantWriteTempFile,  // "%s" = the path and the reason
    EditorNotFound,     // "%s" = the editor text
    SavePartTitle,
    BackupNameTooLong,  // "%s" = the backup name
    SavedNotFlushed,
    ReloadPartQuestion,
    PartCantExecute,    // no editor named: the association lookup failed
    PartNoAssociation,  // no editor named: no program for the copy's type
    AbortPrinting,
    Count
};

std::string_view text(TextId id, int language);

// text(id) with each "%s" replaced in turn by the arguments.
std::string formatText(TextId id, int language, std::initializer_list<std::string_view> args);

}  // namespace karven
