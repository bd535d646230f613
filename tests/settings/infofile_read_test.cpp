/*
 * Tests the information-file reader. Each test feeds text to applyInfoText, or a file on disk to
 * readInfoFile, then checks the startup settings, the global appSettings and the part-edit table
 * that the reader fills. The reader writes into shared globals, so the fixture resets them before
 * and after every test to keep one test's values out of the next. Table-driven tests put each
 * input line under a [PARAMETER] or [EDIT:...] header and use SCOPED_TRACE so that a failure names
 * its input. Two helpers flatten the linked lists of header fields and value names into vectors,
 * so a whole list can be compared at once.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "settings/infofile.h"
#include "settings/partedit_defs.h"
#include "settings/settings.h"
#include "support/temp_dir.h"

namespace karven {
namespace {

class InfoRead : public ::testing::Test {
  protected:
    // The variable is set before the resets so that infoFilePathFromEnvironment points into this
    // test's own fresh folder. No file exists there until a test writes one.
    void SetUp() override {
        ::setenv("KARVEN_INI", (dir_ / "karven.ini").c_str(), 1);
        resetAppSettings();
        resetPartEditTable();
    }
    // The globals are reset again so that later tests, including those in other files, start from
    // defaults. The variable is unset so that the path does not outlive the folder.
    void TearDown() override {
        resetAppSettings();
        resetPartEditTable();
        ::unsetenv("KARVEN_INI");
    }
    // Reads in-memory text, so cases can hold NUL bytes, bare CR or LF, and unterminated last
    // lines without any file being written.
    InfoReadResult read(const std::string& text) { return applyInfoText(text, startup_); }

    test::TempDir dir_;
    // One StartupSettings is shared by every case of a table loop. Cases that expect -1 or
    // kUseDefault after an earlier case set a value therefore show that each read starts by
    // resetting these fields.
    StartupSettings startup_;
};

// Follows next from def.fields until null, so the vector keeps the order in which the fields were
// listed in the section. An empty list gives an empty vector.
std::vector<const HeaderField*> fieldsOf(const PartEditDef& def) {
    std::vector<const HeaderField*> fields;
    for (const HeaderField* f = def.fields; f; f = f->next) fields.push_back(f);
    return fields;
}

// Renders each value name as "value=text", so value 640 with text VGA width becomes "640=VGA
// width".
std::vector<std::string> valueNamesOf(const HeaderField& field) {
    std::vector<std::string> names;
    for (const ValueName* v = field.valueNames; v; v = v->next) {
        names.push_back(std::to_string(v->value) + "=" + std::string(v->text));
    }
    return names;
}

// language and initMarker are preset to non-defaults to show that even an absent file resets them:
// initMarker to -1 and language to 1. Every other field keeps its default.
TEST_F(InfoRead, MissingFileLeavesEveryDefault) {
    appSettings.language = 0;
    startup_.initMarker = 7;
    InfoReadResult result = readInfoFile(infoFilePathFromEnvironment(), startup_);
    EXPECT_FALSE(result.found);
    EXPECT_FALSE(result.arenaOverflow);
    EXPECT_EQ(startup_.initMarker, -1);
    EXPECT_EQ(startup_.windowX, kUseDefault);
    EXPECT_EQ(startup_.windowHeight, kUseDefault);
    EXPECT_EQ(startup_.kanji, 0);
    EXPECT_EQ(startup_.menuBar, 1);
    EXPECT_EQ(startup_.fileInfo, 1);
    EXPECT_EQ(startup_.fileDetail, 1);
    EXPECT_EQ(appSettings.language, 1);
    EXPECT_STREQ(appSettings.displayFont.faceName, "Terminal");
    EXPECT_EQ(appSettings.redByte, -1);
    EXPECT_EQ(partEditCount, 0);
}

// The bytes form a [PARAMETER] header and one INIT line with CR LF endings. They are read back
// through the environment path, so the whole route from path to settings is used.
TEST_F(InfoRead, ReadsAWrittenFileFromDisk) {
    test::writeBytes(dir_ / "karven.ini", {'[',  'P',  'A', 'R', 'A', 'M', 'E', 'T', 'E',  'R', ']',
                                           '\r', '\n', 'I', 'N', 'I', 'T', '=', '1', '\r', '\n'});
    InfoReadResult result = readInfoFile(infoFilePathFromEnvironment(), startup_);
    EXPECT_TRUE(result.found);
    EXPECT_EQ(startup_.initMarker, 1);
}

// Keys are case-insensitive and may have blanks around "=". Colour values are hex with or without
// 0x, so ff gives 255 and 80 gives 128, and an unreadable value gives -1. A flag changes only for
// true or false, or F, so yes or no leaves it alone. Digits stop at the first non-digit, so 700abc
// gives 700. INIT clamps at INT32_MAX. LANGUAGE gives 0 when the value starts with JAPANESE in any
// case, and 1 otherwise.
TEST_F(InfoRead, ParameterValuesFollowTheFormattedInputRules) {
    struct Case {
        const char* line;  // one line of the [PARAMETER] section, without its CR LF
        std::function<std::int32_t(const StartupSettings&)> field;
        std::int32_t expected;
    };
    auto red = [](const StartupSettings&) { return appSettings.redByte; };
    auto italic = [](const StartupSettings&) {
        return static_cast<std::int32_t>(appSettings.displayFont.italic);
    };
    auto language = [](const StartupSettings&) { return appSettings.language; };
    const Case cases[] = {
        {"REDNUM=ff ; remark", red, 255},
        {"rednum = 0x1F", red, 31},
        {"REDNUM=zz", red, -1},
        {"REDNUM=-1", red, -1},
        {"BLUENUM=80", [](const StartupSettings&) { return appSettings.blueByte; }, 128},
        {"GREENNUM=0", [](const StartupSettings&) { return appSettings.greenByte; }, 0},
        {"KANJI=true", [](const StartupSettings& s) { return s.kanji; }, 1},
        {"KANJI=yes", [](const StartupSettings& s) { return s.kanji; }, 0},
        {"MENUBAR=no", [](const StartupSettings& s) { return s.menuBar; }, 1},
        {"MENUBAR=false", [](const StartupSettings& s) { return s.menuBar; }, 0},
        {"FILEINFO=F", [](const StartupSettings& s) { return s.fileInfo; }, 0},
        {"FILEDETAIL=FALSE", [](const StartupSettings& s) { return s.fileDetail; }, 0},
        {"\tINIT = 5", [](const StartupSettings& s) { return s.initMarker; }, 5},
        {"INIT=x", [](const StartupSettings& s) { return s.initMarker; }, -1},
        {"INIT=99999999999", [](const StartupSettings& s) { return s.initMarker; }, INT32_MAX},
        {"FONTHEIGHT=-12", [](const StartupSettings&) { return appSettings.displayFont.height; },
         -12},
        {"FONTWEIGHT=700abc", [](const StartupSettings&) { return appSettings.displayFont.weight; },
         700},
        {"FONTWIDTH=", [](const StartupSettings&) { return appSettings.displayFont.width; }, 8},
        {"FONTITALIC=1", italic, 1},
        {"FONTITALIC=257", italic, 1},  // kept in 8 bits
        {"FONTITALIC=x", italic, 0},    // unreadable gives 0, not "unchanged"
        {"LANGUAGE=japanese", language, 0},
        {"LANGUAGE=JAPANESE-ish", language, 0},
        {"LANGUAGE=FRENCH", language, 1},
        {"UNKNOWN=1", language, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts with colours back at -1, so a case sees only the effect of its own
        // line.
        resetAppSettings();
        appSettings.language = 0;            // the reader resets it to English
        appSettings.displayFont.italic = 9;  // the reader leaves the font as it is
        read(std::string("[PARAMETER]\r\n") + c.line + "\r\n");
        EXPECT_EQ(c.field(startup_), c.expected);
    }
}

// Numbers are read in order until one fails, and the remaining parts stay kUseDefault. In 10;,20
// the semicolon starts a remark, so only 10 is kept. Negative numbers and blanks around commas are
// accepted.
TEST_F(InfoRead, WindowTakesAsManyNumbersAsCanBeRead) {
    struct Case {
        const char* line;
        std::int32_t x, y, width, height;
    };
    const Case cases[] = {
        {"WINDOW=10,20,300,400", 10, 20, 300, 400},
        {"window = 10, 20 ,300 , 400", 10, 20, 300, 400},
        {"WINDOW=-8,-8,1296,1010", -8, -8, 1296, 1010},
        {"WINDOW=10,20", 10, 20, kUseDefault, kUseDefault},
        {"WINDOW=10;,20,30,40", 10, kUseDefault, kUseDefault, kUseDefault},
        {"WINDOW=10,x,30,40", 10, kUseDefault, kUseDefault, kUseDefault},
        {"WINDOW=", kUseDefault, kUseDefault, kUseDefault, kUseDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        read(std::string("[PARAMETER]\r\n") + c.line + "\r\n");
        EXPECT_EQ(startup_.windowX, c.x);
        EXPECT_EQ(startup_.windowY, c.y);
        EXPECT_EQ(startup_.windowWidth, c.width);
        EXPECT_EQ(startup_.windowHeight, c.height);
    }
}

// An unquoted name is upper-cased and its blanks are dropped, so Ms Gothic becomes MSGOTHIC.
// Quotes keep case, blanks and semicolons. At most 31 bytes are kept, and a double-byte character
// that would straddle that limit is dropped whole. A lead byte counts as a character only when a
// byte follows it.
TEST_F(InfoRead, FontNameKeepsCaseAndBlanksOnlyWithinQuotes) {
    struct Case {
        std::string line;
        std::string face;
    };
    const std::string longName(40, 'n');
    // Shift-JIS: 30 single bytes, then a double-byte character across byte 31.
    const std::string cutDoubleByte = std::string(30, 'a') + "\x83\x53";
    const Case cases[] = {
        {"FONTNAME=Ms Gothic", "MSGOTHIC"},
        {"FONTNAME=\"Ms Gothic\"", "Ms Gothic"},
        {"FONTNAME=\"a;b\" ; remark", "a;b"},
        {"FONTNAME=", ""},
        {"FONTNAME=\"" + longName + "\"", std::string(31, 'n')},
        {"FONTNAME=\"" + cutDoubleByte + "\"", std::string(30, 'a')},
        // A lead byte with nothing after it is no character.
        {"FONTNAME=a\x81", "A"},
        {"FONTNAME=\"a\x81", "a"},
        {"FONTNAME=\"a\x81\"", "a\x81\""},  // the quote is its second half
        // A double-byte character passes unchanged even outside quotes: its
        // trail byte 0x61 is not a lower-case letter here.
        {"FONTNAME=\x82\x61x", "\x82\x61X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        read("[PARAMETER]\r\n" + c.line + "\r\n");
        EXPECT_EQ(std::string(appSettings.displayFont.faceName), c.face);
    }
}

// Flags only move away from their defaults: a later FALSE does not undo KANJI=TRUE, and a later
// TRUE does not restore MENUBAR. INIT and REDNUM take their last value. REDNUM is hex, so 20
// becomes 0x20.
TEST_F(InfoRead, FlagKeysOnlySwitchOneWayWhileOtherKeysOverride) {
    read(
        "[PARAMETER]\r\n"
        "KANJI=TRUE\r\nKANJI=FALSE\r\n"
        "MENUBAR=FALSE\r\nMENUBAR=TRUE\r\n"
        "INIT=5\r\nINIT=7\r\n"
        "REDNUM=10\r\nREDNUM=20\r\n");
    EXPECT_EQ(startup_.kanji, 1);
    EXPECT_EQ(startup_.menuBar, 0);
    EXPECT_EQ(startup_.initMarker, 7);
    EXPECT_EQ(appSettings.redByte, 0x20);
}

// Whether INIT took effect shows whether the line was read inside [PARAMETER]. The header must be
// upper case and start in the first column, but text may follow it. A value ends at an unquoted
// semicolon or at NUL. Lines end only at LF. A comment is skipped whole, so text resembling a
// header that follows 126 filler bytes does not leave the section.
TEST_F(InfoRead, SectionsCommentsAndLineShapes) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string text;
        std::int32_t initMarker;
    };
    const Case cases[] = {
        {"before any header", "INIT=5\r\n[PARAMETER]\r\n", -1},
        {"unknown section", "[PARAMETER]\r\n[OTHER]\r\nINIT=5\r\n", -1},
        {"header with more text", "[PARAMETER] settings\r\nINIT=5\r\n", 5},
        {"lower-case header", "[parameter]\r\nINIT=5\r\n", -1},
        {"indented header", " [PARAMETER]\r\nINIT=5\r\n", -1},
        {"comment line", "[PARAMETER]\r\n;INIT=5\r\n", -1},
        {"remark after value", "[PARAMETER]\r\nINIT=5;6\r\n", 5},
        {"quoted semicolon", "[PARAMETER]\r\nINIT=\"5;\"6\r\n", 5},
        // A line ends at LF, with or without CR before it; the last may have none.
        {"LF-only header and value", "[PARAMETER]\nINIT=12\n", 12},
        {"CR alone is no line end", "[PARAMETER]\rINIT=5\r\n", -1},
        {"no final line end", "[PARAMETER]\r\nINIT=123", 123},
        {"text after a NUL is not read",
         "[PARAMETER]\r\nINIT=5\0"
         "6\r\n"s,
         5},
        {"NUL inside the header", "[PARAMETER\0]\r\nINIT=5\r\n"s, -1},
        // A comment is one line however long: no part of it is read as a setting.
        {"long comment", "[PARAMETER]\r\n;" + std::string(300, 'x') + "INIT=5\r\n", -1},
        {"long comment, header in its tail",
         "[PARAMETER]\r\n;" + std::string(126, 'x') + "[OTHER]\r\nINIT=5\r\n", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        read(c.text);
        EXPECT_EQ(startup_.initMarker, c.initMarker);
    }
}

// Inside [EDIT:name], plain keys fill the definition. An @ line adds a header field written as
// label:offset,letter, and a % line names a value of the latest field. Unquoted text is
// upper-cased with its blanks dropped, so svga becomes SVGA and the unquoted editor path loses its
// blank. SIZETYPE dword gives 4 and W gives 2. @NoColon adds no field, and %1 without a colon adds
// no value name. The later KEYPOSITION=abc overrides 5 with 0. [PARAMETER] keys are still applied.
TEST_F(InfoRead, PartEditSectionFillsDefinitionFieldsAndValueNames) {
    InfoReadResult result = read(
        "[PARAMETER]\r\nINIT=1\r\n"
        "[EDIT:Bitmap]\r\n"
        "EXTENSION=bmp\r\n"
        "KEY=BM\r\n"
        "KEYPOSITION=2\r\n"
        "SIZEPOSITION=2\r\n"
        "SIZETYPE=dword\r\n"
        "SIZEOFFSET=-4\r\n"
        "EDITER=\"/usr/bin/my editor\"\r\n"
        "@Width:18,D\r\n"
        "%640:\"VGA width\"\r\n"
        "%800:svga\r\n"
        "@Bits : 28 , w\r\n"
        "@Note:5\r\n"
        "@NoColon\r\n"
        "%1\r\n"
        "[EDIT:Wave!\r\n"
        "SIZETYPE=W\r\n"
        "KEYPOSITION=5\r\nKEYPOSITION=abc\r\n"
        "EDITER=/usr/bin/my editor\r\n");
    EXPECT_FALSE(result.arenaOverflow);
    ASSERT_EQ(partEditCount, 2);

    const PartEditDef& bmp = partEditTable[0];
    EXPECT_STREQ(bmp.name, "Bitmap");
    EXPECT_STREQ(bmp.extension, "BMP");
    EXPECT_STREQ(bmp.key, "BM");
    EXPECT_EQ(bmp.keyPosition, 2);
    EXPECT_EQ(bmp.sizePosition, 2);
    EXPECT_EQ(bmp.sizeType, 4);
    EXPECT_EQ(bmp.sizeOffset, -4);
    EXPECT_STREQ(bmp.editor, "/usr/bin/my editor");
    EXPECT_EQ(bmp.fieldCount, 2);
    std::vector<const HeaderField*> fields = fieldsOf(bmp);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0]->label, "WIDTH");
    EXPECT_EQ(fields[0]->offset, 18);
    EXPECT_EQ(fields[0]->width, 4);
    EXPECT_EQ(valueNamesOf(*fields[0]), (std::vector<std::string>{"640=VGA width", "800=SVGA"}));
    EXPECT_EQ(fields[1]->label, "BITS");
    EXPECT_EQ(fields[1]->offset, 28);
    EXPECT_EQ(fields[1]->width, 2);
    EXPECT_EQ(fields[2]->label, "NOTE");  // no ",": listed, not counted, no width
    EXPECT_EQ(fields[2]->offset, 0);
    EXPECT_EQ(fields[2]->width, 0);
    EXPECT_EQ(fields[2]->valueNames, nullptr);

    const PartEditDef& wave = partEditTable[1];
    EXPECT_STREQ(wave.name, "Wave");  // the closing character is dropped whatever it is
    EXPECT_EQ(wave.sizeType, 2);
    EXPECT_EQ(wave.keyPosition, 0);  // not a number gives 0
    EXPECT_STREQ(wave.editor, "/USR/BIN/MYEDITOR");
    EXPECT_EQ(wave.fields, nullptr);
    EXPECT_EQ(startup_.initMarker, 1);
}

// The letters D and d give width 4, W and w give 2, and B or an empty letter gives 1, quoted or
// not. The unreadable offset x gives 0. All seven lines have a comma, so all seven are counted.
TEST_F(InfoRead, FieldWidthLetters) {
    read(
        "[EDIT:X]\r\n@A:1,D\r\n@B:2,\"d\"\r\n@C:3,W\r\n@D:4,\"w\"\r\n@E:5,B\r\n@F:6,\r\n"
        "@G:x,W\r\n");
    std::vector<std::int32_t> widths, offsets;
    for (const HeaderField* f : fieldsOf(partEditTable[0])) {
        widths.push_back(f->width);
        offsets.push_back(f->offset);
    }
    EXPECT_EQ(widths, (std::vector<std::int32_t>{4, 4, 2, 2, 1, 1, 2}));
    EXPECT_EQ(offsets, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(partEditTable[0].fieldCount, 7);
}

// The name keeps 20, the extension 4 (jpeg2 becomes JPEG), the key 20 and the editor 100. In
// [EDIT: with nothing after it, and in [EDIT:Y with no closing bracket, the final byte is dropped
// as the closing character, so both names are empty.
TEST_F(InfoRead, TextFieldsKeepAtMostTheirWidthAndStayTerminated) {
    const std::string name25(25, 'N'), key20(20, 'K'), key25(25, 'k'), editor110(110, 'E');
    read("[EDIT:" + name25 + "]\r\nEXTENSION=jpeg2\r\nKEY=\"" + key20 +
         "\"\r\nEDITER=" + editor110 + "\r\n[EDIT:" + "\r\n[EDIT:Y\r\nKEY=\"" + key25 + "\"\r\n");
    ASSERT_EQ(partEditCount, 3);
    EXPECT_EQ(std::string(partEditTable[0].name), std::string(20, 'N'));
    EXPECT_STREQ(partEditTable[0].extension, "JPEG");
    EXPECT_EQ(std::string(partEditTable[0].key), key20);
    EXPECT_EQ(std::string(partEditTable[0].editor), std::string(100, 'E'));
    EXPECT_STREQ(partEditTable[1].name, "");  // "[EDIT:" alone names nothing
    EXPECT_STREQ(partEditTable[2].name, "");
    EXPECT_EQ(std::string(partEditTable[2].key), std::string(20, 'k'));
}

// The name keeps up to 20 characters of either width: 25 double-byte characters keep 20 (40
// bytes), and a plus 24 keeps a plus 19. The key keeps up to 20 bytes and drops any character that
// would cross that limit, so 19 single bytes plus one double-byte character keep the 19. A
// trailing lone lead byte is dropped from both.
TEST_F(InfoRead, TextFieldsKeepWholeCharacters) {
    const std::string kana = "\x82\xA0";  // one double-byte character
    auto times = [](const std::string& text, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += text;
        return out;
    };
    struct Case {
        const char* what;
        std::string header;  // between "[EDIT:" and "]"
        std::string key;     // KEY= value
        std::string name, keyKept;
    };
    const Case cases[] = {
        {"twelve double-byte characters", times(kana, 12), "K", times(kana, 12), "K"},
        {"twenty-five double-byte characters", times(kana, 25), "K", times(kana, 20), "K"},
        {"single then double bytes", "a" + times(kana, 24), "K", "a" + times(kana, 19), "K"},
        {"lone lead byte at the end", "ab\x82", "K\x82", "ab", "K"},
        {"key cut before a character that would pass 20 bytes", "n", std::string(19, 'K') + kana,
         "n", std::string(19, 'K')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        read("[EDIT:" + c.header + "]\r\nKEY=" + c.key + "\r\n");
        ASSERT_EQ(partEditCount, 1);
        EXPECT_EQ(std::string(partEditTable[0].name), c.name);
        EXPECT_EQ(std::string(partEditTable[0].key), c.keyKept);
    }
}

// %1:one has no field to attach to, so it is dropped and takes no arena space. The pool holds just
// one field with a one-letter label and one three-letter value name. The KEY line after it is
// still read.
TEST_F(InfoRead, ValueNameBeforeAnyFieldIsIgnored) {
    read("[EDIT:X]\r\n%1:one\r\nKEY=K\r\n@A:0,W\r\n%2:two\r\n");
    std::vector<const HeaderField*> fields = fieldsOf(partEditTable[0]);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(valueNamesOf(*fields[0]), (std::vector<std::string>{"2=TWO"}));
    EXPECT_EQ(partEditPool.used(), fieldLineCost(1) + valueNameLineCost(3));
    EXPECT_STREQ(partEditTable[0].key, "K");
}

// Only 20 definitions are stored. The 21st raises no overflow, none of its lines land in the 20th
// (which keeps D19, K19 and one field), and the [PARAMETER] section after it is still read.
TEST_F(InfoRead, TwentyFirstDefinitionIsIgnoredSilently) {
    std::string text;
    for (int i = 0; i < 21; ++i) {
        text += "[EDIT:D" + std::to_string(i) + "]\r\nKEY=K" + std::to_string(i) + "\r\n@F:1,W\r\n";
    }
    text += "[PARAMETER]\r\nINIT=1\r\n";
    InfoReadResult result = read(text);
    EXPECT_FALSE(result.arenaOverflow);
    ASSERT_EQ(partEditCount, 20);
    EXPECT_STREQ(partEditTable[19].name, "D19");
    EXPECT_STREQ(partEditTable[19].key, "K19");
    EXPECT_EQ(fieldsOf(partEditTable[19]).size(), 1u);
    EXPECT_EQ(startup_.initMarker, 1);
}

// A label of 17 characters costs 40 bytes: 50 such lines fill the 2000 bytes exactly.
TEST_F(InfoRead, ArenaOverflowsAtTheLineThatWouldPassTwoThousandBytes) {
    // Each body sits under one [EDIT:X] header and ends with KEY=AFTER. A line whose cost would
    // pass the capacity is dropped and sets arenaOverflow, and every arena line after it is
    // dropped too. For example, 49 fields take 1960 bytes, the 40-byte value name reaches 2000
    // exactly, and the further %1:A overflows.
    const std::string field = "@ABCDEFGHIJKLMNOPQ:1,W\r\n";
    ASSERT_EQ(fieldLineCost(17), 40u);
    const std::string value26 = "%7:" + std::string(26, 'V') + "\r\n";  // 40 bytes as well
    ASSERT_EQ(valueNameLineCost(26), 40u);
    struct Case {
        const char* name;
        std::string body;
        std::size_t fields;
        std::size_t valueNames;
        bool overflow;
    };
    auto repeat = [](const std::string& line, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += line;
        return out;
    };
    const Case cases[] = {
        {"exactly full", repeat(field, 50), 50, 0, false},
        {"one field more", repeat(field, 51), 50, 0, true},
        {"value name fills it", repeat(field, 49) + value26, 49, 1, false},
        {"value name passes it", repeat(field, 49) + value26 + "%1:A\r\n", 49, 1, true},
        {"later lines ignored", repeat(field, 51) + "@A:1,W\r\n%1:A\r\n", 50, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InfoReadResult result = read("[EDIT:X]\r\n" + c.body + "KEY=AFTER\r\n");
        EXPECT_EQ(result.arenaOverflow, c.overflow);
        // The pool's own full state must agree with the flag the reader returns.
        EXPECT_EQ(partEditPool.full(), c.overflow);
        std::vector<const HeaderField*> fields = fieldsOf(partEditTable[0]);
        EXPECT_EQ(fields.size(), c.fields);
        std::size_t values = 0;
        for (const HeaderField* f : fields) values += valueNamesOf(*f).size();
        EXPECT_EQ(values, c.valueNames);
        // fieldCount counts only the fields actually stored.
        EXPECT_EQ(partEditTable[0].fieldCount, static_cast<std::int32_t>(c.fields));
        EXPECT_STREQ(partEditTable[0].key, "AFTER");  // reading goes on with the other keys
    }
}

// The 90 one-letter fields overflow during X. Definition Y then gets no field although its one
// line is small, yet its KEY is still read.
TEST_F(InfoRead, FullArenaStaysFullForLaterDefinitions) {
    std::string text = "[EDIT:X]\r\n";
    for (int i = 0; i < 90; ++i) text += "@A:1,W\r\n";
    text += "[EDIT:Y]\r\n@B:1,W\r\n%1:one\r\nKEY=Y\r\n";
    InfoReadResult result = read(text);
    EXPECT_TRUE(result.arenaOverflow);
    // Fields are stored until the next one would pass the capacity, so the count is the capacity
    // divided by the per-line cost, rounded down.
    EXPECT_EQ(fieldsOf(partEditTable[0]).size(), PartEditArena::kCapacity / fieldLineCost(1));
    EXPECT_EQ(partEditTable[1].fields, nullptr);
    EXPECT_STREQ(partEditTable[1].key, "Y");

    // A new reading starts from an empty arena.
    result = read("[EDIT:Z]\r\n@B:1,W\r\n");
    EXPECT_FALSE(result.arenaOverflow);
    EXPECT_EQ(fieldsOf(partEditTable[0]).size(), 1u);
}

}  // namespace
}  // namespace karven
