#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <memory>
#include <string>
#include <vector>

namespace karven::platform {
namespace {

TEST(Clipboard, TextAndExactBytesGoOutAndComeBack) {
    setClipboardText("h\xC3\xA9llo");
    ClipboardContents got = readClipboard();
    EXPECT_EQ(got.text, "h\xC3\xA9llo");
    EXPECT_FALSE(got.bytes.has_value());

    // Bytes with a NUL and without a character: other programs get the text,
    // karven every byte.
    const std::vector<std::uint8_t> bytes{0x41, 0x00, 0xFF, 0x82};
    setClipboardTextAndBytes("A", bytes);
    got = readClipboard();
    EXPECT_EQ(got.text, "A");
    EXPECT_EQ(got.bytes, std::string("A\0\xFF\x82", 4));

    // Another program takes the clipboard: karven's bytes are gone with it.
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    got = readClipboard();
    EXPECT_EQ(got.text, "from elsewhere");
    EXPECT_FALSE(got.bytes.has_value());

    // A text gathered in pieces.
    ClipboardText text;
    ASSERT_TRUE(text.reserve(1 << 20));
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        const std::string piece = std::to_string(i) + " \xE3\x81\x82\n";
        text.append(piece);
        expected += piece;
    }
    EXPECT_EQ(text.size(), expected.size());
    setClipboardText(std::move(text));
    EXPECT_EQ(readClipboard().text, expected);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8().toStdString(), expected);
}

TEST(Clipboard, OnRequestTextIsMadeOnceAtTheFirstRequest) {
    int made = 0;
    auto owned = std::make_shared<int>(0);  // stands for the maker's copy of the bytes
    auto maker = [&made, owned](ClipboardText& text) {
        ++made;
        text.append("made \xE3\x81\x82\n");
        return true;
    };
    const long ours = owned.use_count();  // here and in `maker`
    ASSERT_TRUE(setClipboardTextOnRequest(64, maker));
    EXPECT_EQ(made, 0);
    EXPECT_EQ(readClipboard().text, "made \xE3\x81\x82\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8().toStdString(), "made \xE3\x81\x82\n");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(owned.use_count(), ours) << "the maker is kept after it ran";

    // Taken over before it was asked for: never made, and what it held goes.
    ASSERT_TRUE(setClipboardTextOnRequest(64, maker));
    EXPECT_EQ(owned.use_count(), ours + 1);
    setClipboardText("other");
    EXPECT_EQ(owned.use_count(), ours);
    EXPECT_EQ(made, 1);

    // A maker that fails leaves an empty text.
    ASSERT_TRUE(setClipboardTextOnRequest(64, [](ClipboardText&) { return false; }));
    EXPECT_EQ(readClipboard().text.value_or("none"), "");
}

TEST(Clipboard, StandInKeepsTheDesktopClipboardOutOfTests) {
    setClipboardText("desktop");
    {
        ClipboardStandIn standIn;
        EXPECT_FALSE(readClipboard().text.has_value());
        const std::vector<std::uint8_t> bytes{0x00, 0x41};
        setClipboardTextAndBytes("", bytes);
        EXPECT_EQ(standIn.writes, 1);
        EXPECT_EQ(readClipboard().bytes, std::string("\0A", 2));
        setClipboardText("two");
        EXPECT_EQ(standIn.writes, 2);
        EXPECT_FALSE(standIn.contents.bytes.has_value());
        EXPECT_EQ(standIn.contents.text, "two");
    }
    EXPECT_EQ(readClipboard().text, "desktop");
}

}  // namespace
}  // namespace karven::platform
