// The desktop clipboard. Text goes out as UTF-8; bytes copied from the
// character column also go out exactly, under karven's own type, so that a
// paste in karven gets every byte back. What is handed over is copied: the
// clipboard keeps nothing that belongs to a document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace karven::platform {

class OnRequestText;

// The type karven's exact bytes travel under.
inline constexpr std::string_view kClipboardBytesType = "application/x-karven-bytes";

// UTF-8 text gathered in pieces for the clipboard: a large text (an image
// copy) is built in place and handed over without a second copy.
class ClipboardText {
  public:
    ClipboardText();
    ~ClipboardText();
    ClipboardText(ClipboardText&&) noexcept;
    ClipboardText& operator=(ClipboardText&&) noexcept;

    // False when the room cannot be had.
    bool reserve(std::size_t size);
    void append(std::string_view utf8);
    std::size_t size() const;

  private:
    friend void setClipboardText(ClipboardText text);
    friend class OnRequestText;
    struct Data;
    std::unique_ptr<Data> data_;
};

// Text for every program.
void setClipboardText(ClipboardText text);
void setClipboardText(std::string_view utf8);
// Makes a text into the room reserved for it; false when it cannot.
using ClipboardTextMaker = std::function<bool(ClipboardText&)>;
// Text made only when a program first asks for it (a large image copy costs
// nothing until it is pasted). The room is reserved now, so a text that
// cannot be had is refused here (false) and not at the paste; `make` must own
// what it reads (a copy of the bytes), it runs at most once and is dropped
// when it has run or another text takes the clipboard.
bool setClipboardTextOnRequest(std::size_t capacity, ClipboardTextMaker make);
// Text for other programs and the exact bytes for karven.
void setClipboardTextAndBytes(std::string_view utf8, std::span<const std::uint8_t> bytes);

struct ClipboardContents {
    std::optional<std::string> bytes;  // karven's exact bytes, when it put them there
    std::optional<std::string> text;   // the text, UTF-8, when there is any
};
ClipboardContents readClipboard();

// Test seam: while a stand-in lives, the functions above use it instead of
// the desktop clipboard, and it counts what was put there.
class ClipboardStandIn {
  public:
    ClipboardStandIn();
    ~ClipboardStandIn();
    ClipboardStandIn(const ClipboardStandIn&) = delete;
    ClipboardStandIn& operator=(const ClipboardStandIn&) = delete;

    // What was put there; an on-request text is made when it is read.
    ClipboardContents contents;
    int writes = 0;
    std::shared_ptr<OnRequestText> pending;
};

}  // namespace karven::platform
