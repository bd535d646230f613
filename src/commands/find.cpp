/*
 * Searches a document's bytes for a pattern built from the shared find text. searchBytes settles
 * the refusals, reads the text as hexadecimal digit pairs or as characters by the caret's pane,
 * and calls findForward or findBackward. These pick one anchor byte of the pattern, scan for it
 * with memchr or memrchr, or eight bytes at a time for a folded letter, and compare the whole
 * pattern at each anchor hit. The bytewise functions test every candidate position directly, so
 * the two kinds of scan can be checked against each other.
 */
#include "commands/find.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "view/hex_digit.h"

namespace karven {
namespace {

// Built at compile time so that folding a byte is one lookup; for example 41H ('A') maps to 61H
// ('a'), while 5BH and every byte from 80H up map to themselves.
constexpr std::array<std::uint8_t, 256> makeFoldTable() {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = static_cast<std::uint8_t>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
    return table;
}
constexpr std::array<std::uint8_t, 256> kFold = makeFoldTable();

bool isLetter(std::uint8_t b) {
    return kFold[b] >= 'a' && kFold[b] <= 'z';
}

// How often a byte is met in files, roughly: zero and FFH fill, blanks and
// line ends in text. Among the pattern's bytes the scan anchors on one that
// is rare in the pattern and, of those, rare in files.
int commonness(std::uint8_t b) {
    if (b == 0x00 || b == 0xFF) return 3;
    if (b == ' ' || b == '\n' || b == '\r' || b == '\t') return 2;
    if (isLetter(b)) return 1;
    return 0;
}

// The pattern as compared: folded when the case is not regarded.
std::vector<std::uint8_t> comparedPattern(std::span<const std::uint8_t> pattern, bool foldCase) {
    std::vector<std::uint8_t> out(pattern.begin(), pattern.end());
    if (foldCase)
        for (std::uint8_t& b : out) b = kFold[b];
    return out;
}

// Index of the byte the scan looks for first. Folded, a letter stands for
// two byte values, so any other byte is preferred.
std::size_t anchorIndex(std::span<const std::uint8_t> pattern, bool foldCase) {
    // The lowest score wins, and the <= lets a later byte take a tie. Each occurrence costs 8,
    // more than the commonness term's 3 at most. Example, unfolded "ab ": 'a' scores 8+1=9, 'b' 9
    // (taking the tie, index 1), ' ' 8+2=10, so index 1 is chosen. With foldCase the 1<<20 letter
    // cost far outweighs the other terms for short patterns, so a non-letter is picked when the
    // pattern has one.
    std::array<int, 256> count{};
    for (std::uint8_t b : pattern) ++count[b];
    auto score = [&](std::uint8_t b) {
        const int letterCost = foldCase && isLetter(b) ? 1 << 20 : 0;
        return letterCost + count[b] * 8 + commonness(b);
    };
    std::size_t best = 0;
    for (std::size_t i = 1; i < pattern.size(); ++i)
        if (score(pattern[i]) <= score(pattern[best])) best = i;
    return best;
}

// The caller must make sure pattern.size() bytes are readable at `at`; the scans ensure this by
// never placing an anchor past the last candidate. With foldCase the pattern has already been
// folded, so only the data byte goes through kFold.
bool matchesAt(const std::uint8_t* at, std::span<const std::uint8_t> pattern, bool foldCase) {
    if (!foldCase) return std::memcmp(at, pattern.data(), pattern.size()) == 0;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (kFold[at[i]] != pattern[i]) return false;
    return true;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Reads eight bytes at any alignment through memcpy, where a pointer cast would not be well
// defined.
std::uint64_t load64(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Finds a byte equal to `anchor` in [from, to], the lowest (forwards) or
// the highest (backwards) address first. A folded letter anchor also matches
// its upper-case form: (b | 20H) equals a lower-case letter only for that
// letter's two cases.
class AnchorScan {
  public:
    AnchorScan(std::uint8_t anchor, bool eitherCase) : anchor_(anchor), eitherCase_(eitherCase) {}

    // The range is inclusive. For an either-case anchor, whole words are tested while at least
    // eight bytes remain (to - at >= 7). The word that may hold the anchor, or else the short
    // tail, is then checked byte by byte, so a false alarm from wordHasAnchor only costs a few
    // byte tests.
    const std::uint8_t* first(const std::uint8_t* from, const std::uint8_t* to) const {
        if (from > to) return nullptr;
        if (!eitherCase_)
            return static_cast<const std::uint8_t*>(
                std::memchr(from, anchor_, static_cast<std::size_t>(to - from) + 1));
        const std::uint8_t* at = from;
        for (; to - at >= 7; at += 8)
            if (wordHasAnchor(at)) break;
        for (; at <= to; ++at)
            if (isAnchor(*at)) return at;
        return nullptr;
    }

    // This mirrors first: the word tested covers at-7 .. at, and the byte loop then walks down
    // from the word's top byte, so the highest hit is found.
    const std::uint8_t* last(const std::uint8_t* from, const std::uint8_t* to) const {
        if (from > to) return nullptr;
        if (!eitherCase_)
            return static_cast<const std::uint8_t*>(
                ::memrchr(from, anchor_, static_cast<std::size_t>(to - from) + 1));
        const std::uint8_t* at = to;
        for (; at - from >= 7; at -= 8)
            if (wordHasAnchor(at - 7)) break;
        for (; at >= from; --at)
            if (isAnchor(*at)) return at;
        return nullptr;
    }

  private:
    bool isAnchor(std::uint8_t b) const { return (b | 0x20) == anchor_; }
    // True when some byte of the word may be the anchor (never misses one).
    bool wordHasAnchor(const std::uint8_t* at) const {
        // The OR with 20H and the XOR with the anchor turn any byte equal to the anchor, in either
        // case, into 00. The expression (v - 01..01) & ~v & 80..80 is then non-zero whenever some
        // byte is zero. Borrows can flag other bytes as well, but a zero byte is never missed, and
        // the byte loop confirms each hit.
        const std::uint64_t v = (load64(at) | (kOnes * 0x20)) ^ (kOnes * anchor_);
        return ((v - kOnes) & ~v & kHighs) != 0;
    }

    std::uint8_t anchor_;
    bool eitherCase_;
};

}  // namespace

// Example for the hexadecimal column: "123" gives the single byte 12H, and its odd last digit is
// dropped.
std::vector<std::uint8_t> buildFindPattern(std::string_view findText, bool hexColumn,
                                           bool matchCase) {
    std::vector<std::uint8_t> pattern;
    if (hexColumn) {
        auto digit = [](char c) {
            const int value = HexDigitValue(c);
            return value < 0 ? 0 : value;
        };
        pattern.reserve(findText.size() / 2);
        for (std::size_t i = 0; i + 1 < findText.size(); i += 2)
            pattern.push_back(
                static_cast<std::uint8_t>(digit(findText[i]) * 16 + digit(findText[i + 1])));
        return pattern;
    }
    pattern.assign(findText.begin(), findText.end());
    // findForward and findBackward fold this pattern again with foldCase; that is harmless because
    // kFold maps "a".."z" to themselves.
    if (!matchCase)
        for (std::uint8_t& b : pattern) b = kFold[b];
    return pattern;
}

std::int64_t findForward(std::span<const std::uint8_t> data, std::uint32_t caret,
                         std::span<const std::uint8_t> pattern, bool foldCase) {
    const std::uint64_t size = data.size();
    const std::uint64_t n = pattern.size();
    // The caret+1 is computed in 64 bits so that a caret of 4294967295 cannot wrap to 0. Example:
    // with size 10, n 3 and caret 5, start is 6, 6+3 <= 10 holds, and the candidates are 6 and 7.
    const std::uint64_t start = std::uint64_t{caret} + 1;
    if (start + n > size || (n == 0 && start >= size)) return -1;
    if (n == 0) return static_cast<std::int64_t>(start);
    const std::vector<std::uint8_t> wanted = comparedPattern(pattern, foldCase);
    const std::size_t k = anchorIndex(wanted, foldCase);
    const AnchorScan scan(wanted[k], foldCase && isLetter(wanted[k]));
    const std::uint8_t* base = data.data();
    // Example: size 10, n 3, k 1 gives to = base+8, the anchor of candidate 7.
    const std::uint8_t* to = base + (size - n) + k;  // the anchor of the last candidate
    for (const std::uint8_t* at = base + start + k;;) {
        const std::uint8_t* hit = scan.first(at, to);
        if (hit == nullptr) return -1;
        const std::uint8_t* candidate = hit - k;
        if (matchesAt(candidate, wanted, foldCase)) return candidate - base;
        // The scan resumes just past this anchor, so each candidate is tested at most once.
        at = hit + 1;
    }
}

std::int64_t findBackward(std::span<const std::uint8_t> data, std::uint32_t caret,
                          std::span<const std::uint8_t> pattern, bool foldCase) {
    const std::uint64_t size = data.size();
    const std::uint64_t n = pattern.size();
    if (caret == 0 || n > size) return -1;
    // A candidate must start before the caret and fit in the data. Example: size 10, n 4, caret 9
    // gives min(8, 6) = 6.
    const std::uint64_t highest = std::min<std::uint64_t>(caret - 1, size - n);
    if (n == 0) return static_cast<std::int64_t>(highest);
    const std::vector<std::uint8_t> wanted = comparedPattern(pattern, foldCase);
    const std::size_t k = anchorIndex(wanted, foldCase);
    const AnchorScan scan(wanted[k], foldCase && isLetter(wanted[k]));
    const std::uint8_t* base = data.data();
    const std::uint8_t* from = base + k;  // the anchor of candidate 0
    for (const std::uint8_t* at = base + highest + k;;) {
        const std::uint8_t* hit = scan.last(from, at);
        if (hit == nullptr) return -1;
        const std::uint8_t* candidate = hit - k;
        if (matchesAt(candidate, wanted, foldCase)) return candidate - base;
        // Stopping here keeps at = hit - 1 from pointing before the data when k is 0.
        if (hit == from) return -1;
        at = hit - 1;
    }
}

std::int64_t findForwardBytewise(std::span<const std::uint8_t> data, std::uint32_t caret,
                                 std::span<const std::uint8_t> pattern, bool foldCase) {
    const std::uint64_t size = data.size();
    for (std::uint64_t p = std::uint64_t{caret} + 1; p < size; ++p) {
        std::size_t i = 0;
        for (; i < pattern.size(); ++i) {
            // Every later candidate starts further on, so it would run past the end too.
            if (p + i >= size) return -1;  // no later candidate fits either
            const std::uint8_t b = foldCase ? kFold[data[p + i]] : data[p + i];
            if (b != (foldCase ? kFold[pattern[i]] : pattern[i])) break;
        }
        if (i == pattern.size()) return static_cast<std::int64_t>(p);
    }
    return -1;
}

std::int64_t findBackwardBytewise(std::span<const std::uint8_t> data, std::uint32_t caret,
                                  std::span<const std::uint8_t> pattern, bool foldCase) {
    const std::uint64_t size = data.size();
    // The loop visits caret-1 down to 0, and the p-- > 0 form ends without wrapping below zero.
    for (std::uint64_t p = caret; p-- > 0;) {
        std::size_t i = 0;
        for (; i < pattern.size(); ++i) {
            // This breaks rather than returns, because lower candidates may still fit.
            if (p + i >= size) break;  // runs past the end: no hit here
            const std::uint8_t b = foldCase ? kFold[data[p + i]] : data[p + i];
            if (b != (foldCase ? kFold[pattern[i]] : pattern[i])) break;
        }
        if (i == pattern.size()) return static_cast<std::int64_t>(p);
    }
    return -1;
}

SearchResult searchBytes(std::span<const std::uint8_t> data, std::uint32_t caret,
                         std::int32_t caretPane, std::string_view findText, bool matchCase,
                         SearchDirection direction) {
    if (findText.empty()) return {SearchOutcome::NoText, 0, caretPane};
    const bool forward = direction == SearchDirection::Forward;
    // An empty document is not refused here: findForward returns -1 for it, which gives NotFound.
    if (forward && std::uint64_t{caret} + 1 >= data.size() && !data.empty())
        return {SearchOutcome::AtEnd, 0, caretPane};
    if (!forward && caret == 0) return {SearchOutcome::AtStart, 0, caretPane};
    // Panes 0 and 1 are read as hexadecimal and reported as pane 0; only pane 2 reads characters,
    // and only there can the case be folded, so hexadecimal patterns always compare exact bytes.
    const bool hexColumn = caretPane != 2;
    const std::int32_t pane = hexColumn ? 0 : caretPane;
    const bool foldCase = !hexColumn && !matchCase;
    const std::vector<std::uint8_t> pattern = buildFindPattern(findText, hexColumn, matchCase);
    const std::int64_t hit = forward ? findForward(data, caret, pattern, foldCase)
                                     : findBackward(data, caret, pattern, foldCase);
    if (hit < 0) return {SearchOutcome::NotFound, 0, pane};
    return {SearchOutcome::Found, static_cast<std::uint32_t>(hit), pane};
}

}  // namespace karven
