/*
 * Stores every message as a pair of wordings keyed by TextId and returns one of them by language.
 * kTexts is indexed directly by the numeric value of a TextId, so two compile-time checks hold it
 * to exactly Count rows in enum order. text picks the wording, language 0 giving Japanese and any
 * other value English. formatText builds on text by filling each "%s" in turn; other printf-style
 * markers are left in the result.
 */
#include "resources/texts.h"

#include <array>

namespace karven {
namespace {

// One row of kTexts: the id it answers for, which inOrder checks, and its two wordings, both
// string literals with static storage, so the views that text returns stay valid for the whole
// run.
struct Wording {
    TextId id;
    std::string_view japanese;
    std::string_view english;
};

// Keep in the order of TextId; a static_assert below checks the count.
constexpr std::array kTexts{
    Wording{TextId::UntitledName, "新規ファイル", "New file"},
    Wording{TextId::TooManyFiles, "これ以上のファイルは扱えません", "Too many files."},
    Wording{TextId::LowerMemory, "メモリーが足りません", "Lower memory"},
    Wording{TextId::LowerMemoryWindow, "メモリ不足です", "Lower memory"},
    Wording{TextId::CantWriteFile, "ファイルに書き込めません", "Can't write in file."},
    Wording{TextId::CantReadFile, "ファイルを読み込めません: %s\n%s", "Can't read file: %s\n%s"},
    Wording{TextId::NameTooLong, "ファイル名が長すぎます: %s", "File name too long: %s"},
    Wording{TextId::SaveAsTitle, "名前を変更して保存", "Save as"},
    Wording{TextId::SelectFilesTitle, "ファイルの選択", "Select files"},
    Wording{TextId::AllFilesFilter, "全てのﾌｧｲﾙ", "All files"},
    Wording{TextId::ReadOnlyBox, "読み込み専用", "Read only"},
    Wording{TextId::OverwriteQuestion, "このファイルは変更されています。このまま重ね書きしますか？",
            "Overwrite ?"},
    Wording{TextId::CreateQuestion, "%s\nこのファイルは存在しません。作成しますか？",
            "%s\nThis file does not exist.\nCreate the file?"},
    Wording{TextId::CantCreateInfoFile, "情報ファイルが作成出来ません",
            "Can't create information file."},
    Wording{TextId::TooManyPartEditInfo, "部分編集情報が多すぎるので部分編集が出来ません",
            "Too many Part-edit information"},
    Wording{TextId::EditorButton, "エディタ起動", "Editer"},
    Wording{TextId::SavePartButton, "別ファイルに保管", "Save partly"},
    Wording{TextId::ReturnButton, "戻る", "Return"},
    Wording{TextId::NotLocalFile, "ローカルのファイルではないので開けません: %s",
            "Not a local file, can't open: %s"},
    Wording{TextId::LengthStatus, "ファイル長: %ld バイト", "Length:%d bytes"},
    Wording{TextId::ModifiedStatus, "変更済", "modify"},
    Wording{TextId::DisabledStatus, "変更禁止", "Disable"},
    Wording{TextId::InsertStatus, "挿入", "INS"},
    Wording{TextId::OverwriteStatus, "上書", "OVR"},
    Wording{TextId::MaxCharacters, "入力可能文字列は最大%d文字です", "Max %d Characters."},
    Wording{TextId::NotInCodePage, "Shift-JISにない文字は使えません",
            "Can't use characters outside Shift-JIS."},
    Wording{TextId::CantExecuteUnsaved, "保管していないファイルは実行出来ません", "Can't execute"},
    Wording{TextId::CantExecuteFile, "ファイルが実行出来ません", "Can't execute"},
    Wording{TextId::NoAssociation, "ファイルに関連付けがありません", "Can't execute"},
    Wording{TextId::NothingStrings, "文字列が設定されていません", "Nothing strings"},
    Wording{TextId::AtTheLast, "ファイルの末尾です", "At the last"},
    Wording{TextId::AtTheTop, "ファイルの先頭です", "At the top"},
    Wording{TextId::CantFound, "文字列が見つかりません", "Can't found"},
    Wording{TextId::FindResultCaption, "検索結果", "Find result"},
    Wording{TextId::TooManyMarks, "10ヶ所以上マークできません", "Too many marks"},
    Wording{TextId::NothingMark, "マークがありません", "Nothing mark"},
    Wording{TextId::AtLeastTwoFiles, "2ファイル以上オープンしてください", "At least 2 files"},
    Wording{TextId::CantCompare, "最短ファイルの末尾以降になっています", "Can't compare."},
    Wording{TextId::MismatchFilesize, "ファイルのサイズが違います。続けますか？",
            "Mismatch filesize. continue ?"},
    Wording{TextId::CompareCaption, "相違検出", "Compare"},
    Wording{TextId::NoDifference, "ファイルに相違はありません", "No difference."},
    Wording{TextId::NoDifferenceAfterCaret, "キャレット以降に違いはありません", "No difference."},
    Wording{TextId::HeaderHeading, "ファイル中の %s ヘッダ情報表示", "Hedder information:%s"},
    Wording{TextId::CantRecognizeDataType, "キャレット位置からのデータタイプが認識できません",
            "Can't recognize data type."},
    Wording{TextId::PartPastEnd, "%s のデータがファイルの終わりを越えています",
            "The %s data runs past the end of the file."},
    Wording{TextId::CantWriteTempFile, "一時ファイルが作成出来ません: %s",
            "Can't create temporary file: %s"},
    Wording{TextId::EditorNotFound, "指定エディタ(%s)が見つかりません", "Can't found editer(%s)."},
    Wording{TextId::SavePartTitle, "部分を別名で保存", "Save partly"},
    Wording{TextId::BackupNameTooLong, "バックアップファイルの名前が長すぎるので保管できません: %s",
            "Can't save: the backup file name is too long: %s"},
    Wording{TextId::SavedNotFlushed,
            "保管しましたが、変更はまだディスクに書き込まれていないかもしれません",
            "Saved, but the change may not be on disk yet."},
    Wording{TextId::ReloadPartQuestion, "専用エディタでの変更点を取り込みますか？",
            "Reload modification by other editer."},
    Wording{TextId::PartCantExecute, "ファイルが実行出来ません", "Can't execute file."},
    Wording{TextId::PartNoAssociation, "ファイルに関連付けがありません", "Can't execute file."},
    Wording{TextId::AbortPrinting, "印刷を中止しました", "Abort printing"},
};
// Adding a TextId without a row, or a row without an id, stops the build here.
static_assert(kTexts.size() == static_cast<std::size_t>(TextId::Count));

// Compares every row's id with its position; because text indexes by the id's value, a row out of
// place would silently give another message's wording.
constexpr bool inOrder() {
    for (std::size_t i = 0; i < kTexts.size(); ++i)
        if (static_cast<std::size_t>(kTexts[i].id) != i) return false;
    return true;
}
static_assert(inOrder(), "kTexts must follow the order of TextId");

}  // namespace

// Precondition: id is a real text, not Count, whose value would index one past the last row.
std::string_view text(TextId id, int language) {
    const Wording& w = kTexts[static_cast<std::size_t>(id)];
    // Language 0 is Japanese; every other value gives English.
    return language == 0 ? w.japanese : w.english;
}

// Copies the pattern byte by byte, replacing only "%s". For CantReadFile in English with {"a.bin",
// "denied"} the result is "Can't read file: a.bin\ndenied". Markers such as "%d" and "%ld" pass
// through unchanged, so LengthStatus and MaxCharacters still need filling by the caller.
std::string formatText(TextId id, int language, std::initializer_list<std::string_view> args) {
    std::string_view pattern = text(id, language);
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A '%' at the very end, or followed by anything but 's', falls to the else branch and is
        // copied as it is.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            // Once the arguments run out, each further "%s" is dropped rather than copied; surplus
            // arguments are ignored.
            if (arg != args.end()) out += *arg++;
            // Steps over the 's' so it is not copied after the argument.
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace karven
