#include "commands/compare.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace karven {
namespace {

TEST(Compare, ChecksBeforeTheScan) {
    using enum CompareCheck;
    struct Case {
        std::vector<std::uint32_t> sizes;
        std::uint32_t caret;
        CompareCheck expected;
    };
    const Case cases[] = {
        {{}, 0, TooFew},
        {{0x100}, 0, TooFew},
        {{0x100, 0x100}, 0, Ready},
        {{0x100, 0x100}, 0xFE, Ready},
        {{0x100, 0x100}, 0xFF, PastShortest},  // on the last byte, even from offset 0
        {{0x100, 0x105}, 0xFF, PastShortest},  // comes before the size question
        {{0x100, 0x105}, 0, SizesDiffer},
        {{0x105, 0x100, 0x100}, 0x100, PastShortest},
        {{0, 0x10}, 5, SizesDiffer},  // an empty one passes and finds nothing
        {{0, 0}, 0, Ready},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkComparison(c.sizes, c.caret), c.expected)
            << c.sizes.size() << " " << c.caret;
}

using Doc = std::vector<std::uint8_t>;

std::optional<std::uint32_t> differ(const std::vector<Doc>& docs, std::size_t active,
                                    std::uint64_t start) {
    std::vector<std::span<const std::uint8_t>> spans(docs.begin(), docs.end());
    std::uint64_t end = docs[0].size();
    for (const Doc& d : docs) end = std::min<std::uint64_t>(end, d.size());
    const auto fast = firstDifference(spans, active, start, end);
    EXPECT_EQ(fast, firstDifferenceBytewise(spans, active, start, end));
    return fast;
}

TEST(Compare, FirstDifferenceOverTheShortest) {
    Doc a(0x100, 0x11);
    Doc b = a;
    b[0x40] = 0;
    b[0x90] = 0;
    EXPECT_EQ(differ({a, b}, 0, 0), 0x40u);
    EXPECT_EQ(differ({a, b}, 1, 0x41), 0x90u);  // next difference after 40H
    EXPECT_EQ(differ({a, b}, 0, 0x91), std::nullopt);

    // Only the third differs from the other two.
    Doc c = a;
    c[0x10] = 0x22;
    EXPECT_EQ(differ({a, a, c}, 0, 0), 0x10u);
    EXPECT_EQ(differ({c, a, a}, 1, 0), 0x10u);

    // Extra bytes at the end of one document are never compared.
    Doc longer = a;
    longer.resize(0x105, 0xEE);
    EXPECT_EQ(differ({a, longer}, 0, 0), std::nullopt);
    // Differences in two documents in different 4 KiB chunks: the earlier wins.
    Doc big(20000, 7), late = big, early = big;
    late[15000] = 1;
    early[9000] = 1;
    EXPECT_EQ(differ({big, late, early}, 0, 0), 9000u);
    EXPECT_EQ(differ({big, late, early}, 0, 9001), 15000u);
    EXPECT_EQ(differ({late, early, big}, 2, 0), 9000u);
}

TEST(Compare, FastScanAgreesWithTheBytewiseScan) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const std::size_t count = 2 + random() % 19;
        Doc base(random() % 10000);
        for (auto& byte : base) byte = static_cast<std::uint8_t>(random());
        std::vector<Doc> docs(count, base);
        for (Doc& d : docs) {
            if (random() % 3 == 0 && !d.empty()) d[random() % d.size()] ^= 1;
            if (random() % 4 == 0) d.resize(d.size() + random() % 50, 0);
        }
        differ(docs, random() % count, random() % (base.size() + 2));
    }
}

}  // namespace
}  // namespace karven
