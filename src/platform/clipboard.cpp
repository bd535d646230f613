#include "platform/clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace karven::platform {
namespace {

ClipboardStandIn*& standIn() {
    static ClipboardStandIn* current = nullptr;
    return current;
}

QString bytesType() {
    return QString::fromLatin1(kClipboardBytesType.data(),
                               static_cast<qsizetype>(kClipboardBytesType.size()));
}

QByteArray byteArrayOf(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string stringOf(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The UTF-8 bytes go out as they are: "text/plain" held as bytes is served
// to other programs without a round trip through UTF-16.
void publish(const QByteArray& utf8, const QByteArray* exact) {
    if (ClipboardStandIn* stand = standIn()) {
        stand->pending.reset();
        stand->contents.text = stringOf(utf8);
        stand->contents.bytes.reset();
        if (exact) stand->contents.bytes = stringOf(*exact);
        ++stand->writes;
        return;
    }
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain"), utf8);
    mime->setData(QStringLiteral("text/plain;charset=utf-8"), utf8);
    if (exact) mime->setData(bytesType(), *exact);
    QGuiApplication::clipboard()->setMimeData(mime);
}

}  // namespace

struct ClipboardText::Data {
    QByteArray text;
};

ClipboardText::ClipboardText() : data_(std::make_unique<Data>()) {}
ClipboardText::~ClipboardText() = default;
ClipboardText::ClipboardText(ClipboardText&&) noexcept = default;
ClipboardText& ClipboardText::operator=(ClipboardText&&) noexcept = default;

namespace {

// A large text is written once from end to end: asking for huge pages spares
// the one page fault per 4 KiB that would otherwise cost as much as writing
// the text. A request the kernel refuses changes nothing.
void preferHugePages(char* begin, std::size_t size) {
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto first = (reinterpret_cast<std::uintptr_t>(begin) + kHuge - 1) & ~(kHuge - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(begin) + size) & ~(kHuge - 1);
    if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

bool ClipboardText::reserve(std::size_t size) {
    try {
        data_->text.reserve(static_cast<qsizetype>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    preferHugePages(data_->text.data(), static_cast<std::size_t>(data_->text.capacity()));
    return true;
}

void ClipboardText::append(std::string_view utf8) {
    data_->text.append(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::size_t ClipboardText::size() const {
    return static_cast<std::size_t>(data_->text.size());
}

void setClipboardText(ClipboardText text) {
    publish(text.data_->text, nullptr);
}

void setClipboardText(std::string_view utf8) {
    publish(byteArrayOf(utf8), nullptr);
}

void setClipboardTextAndBytes(std::string_view utf8, std::span<const std::uint8_t> bytes) {
    const QByteArray exact(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<qsizetype>(bytes.size()));
    publish(byteArrayOf(utf8), &exact);
}

// The text of an on-request copy: formats are listed at once, the text is
// made at the first request for either of them and kept for later ones.
class OnRequestText : public QMimeData {
  public:
    OnRequestText(ClipboardText room, ClipboardTextMaker make)
        : room_(std::move(room)), make_(std::move(make)) {}

    QStringList formats() const override {
        return {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")};
    }
    bool hasFormat(const QString& type) const override { return formats().contains(type); }

    // The text as it stands once made; empty when the maker failed.
    const QByteArray& made() const {
        if (make_) {
            const ClipboardTextMaker make = std::move(make_);
            make_ = nullptr;
            if (!make(room_)) room_.data_->text.clear();
        }
        return room_.data_->text;
    }

  protected:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        if (!hasFormat(type)) return {};
        return made();
    }

  private:
    mutable ClipboardText room_;
    mutable ClipboardTextMaker make_;
};

bool setClipboardTextOnRequest(std::size_t capacity, ClipboardTextMaker make) {
    ClipboardText room;
    if (!room.reserve(capacity)) return false;
    if (ClipboardStandIn* stand = standIn()) {
        stand->pending = std::make_shared<OnRequestText>(std::move(room), std::move(make));
        stand->contents = {};
        ++stand->writes;
        return true;
    }
    QGuiApplication::clipboard()->setMimeData(new OnRequestText(std::move(room), std::move(make)));
    return true;
}

ClipboardContents readClipboard() {
    if (ClipboardStandIn* stand = standIn()) {
        if (stand->pending) {
            stand->contents.text = stringOf(stand->pending->made());
            stand->pending.reset();
        }
        return stand->contents;
    }
    ClipboardContents contents;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return contents;
    if (mime->hasFormat(bytesType())) contents.bytes = stringOf(mime->data(bytesType()));
    if (mime->hasText()) contents.text = stringOf(mime->text().toUtf8());
    return contents;
}

ClipboardStandIn::ClipboardStandIn() {
    standIn() = this;
}

ClipboardStandIn::~ClipboardStandIn() {
    if (standIn() == this) standIn() = nullptr;
}

}  // namespace karven::platform
