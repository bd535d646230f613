#include "commands/clipboard_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "view/format.h"

namespace karven {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ClipboardCommands, CopyAndPasteInBothColumns) {
    platform::ClipboardStandIn clipboard;
    const Bytes bytes{0x00, 0x41, 0xFF};

    ASSERT_TRUE(copyToClipboard(bytes, true));
    EXPECT_EQ(clipboard.contents.text, "0041FF");
    EXPECT_FALSE(clipboard.contents.bytes.has_value());
    EXPECT_EQ(clipboardBytesForPaste(true), bytes);

    // Other programs see the text end at the NUL; karven gets every byte.
    ASSERT_TRUE(copyToClipboard(bytes, false));
    EXPECT_EQ(clipboard.contents.text, "");
    EXPECT_EQ(clipboardBytesForPaste(false), bytes);

    const Bytes japanese{0x41, 0x82, 0xA0, 0xB1};
    copyToClipboard(japanese, false);
    EXPECT_EQ(clipboard.contents.text, "A\xE3\x81\x82\xEF\xBD\xB1");

    // Text from another program: code page 932, "?" where it has no form.
    platform::setClipboardText("A\xE3\x81\x82\xC3\xA9");
    EXPECT_EQ(clipboardBytesForPaste(false), (Bytes{0x41, 0x82, 0xA0, '?'}));
    platform::setClipboardText("41 42");
    EXPECT_EQ(clipboardBytesForPaste(true), (Bytes{0x41}));

    clipboard.contents = {};
    EXPECT_FALSE(clipboardBytesForPaste(true).has_value());
    EXPECT_FALSE(clipboardBytesForPaste(false).has_value());
}

TEST(ClipboardCommands, ImageCopy) {
    platform::ClipboardStandIn clipboard;
    Bytes data(0x30, 0x41);
    data[0x20] = 0x82;
    data[0x21] = 0xA0;
    ASSERT_TRUE(copyImageToClipboard(data, {0x12, 0x14}, false, 8, true));
    // The text is made at the paste, from the bytes as they were at the copy.
    std::fill(data.begin(), data.end(), 0x42);
    const std::string text = *platform::readClipboard().text;
    EXPECT_EQ(text.substr(0, text.find('\n')), FormatColumnHeader(8) + " ");
    EXPECT_NE(text.find("\n00000020 : 82 A0 41 41 41 41       \xE3\x81\x82"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);

    ASSERT_TRUE(copyImageToClipboard({}, {}, true, 16, false));
    EXPECT_EQ(platform::readClipboard().text, FormatColumnHeader(16) + " \n");
}

}  // namespace
}  // namespace karven
