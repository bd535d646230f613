// The per-document memory of lead-byte runs gives the walk's answers, however
// the questions come, and forgets what a change of bytes or owner makes stale.
#include "view/lead_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "base/charclass.h"

namespace karven {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The walk written out the slow obvious way.
bool referenceContinues(const Bytes& data, std::size_t position) {
    std::size_t j = std::min(position, data.size());
    const std::size_t end = j;
    while (j > 0 && isLeadByte(data[j - 1])) --j;
    return (end - j) % 2 == 1;
}

// Runs of lead bytes of every length (up to far beyond 16) between other bytes.
Bytes runsOfLeadBytes(std::mt19937& rng, std::size_t size) {
    const std::uint8_t leads[] = {0x81, 0x9F, 0xE0, 0xE5, 0xFC};
    const std::uint8_t others[] = {0x00, 0x40, 0x7E, 0x80, 0xA0, 0xDF, 0xFD, 0xFF};
    Bytes data;
    while (data.size() < size) {
        const std::size_t run = rng() % 4 == 0 ? rng() % 300 : rng() % 5;
        for (std::size_t i = 0; i < run && data.size() < size; ++i)
            data.push_back(leads[rng() % std::size(leads)]);
        data.push_back(others[rng() % std::size(others)]);
    }
    data.resize(size);
    return data;
}

TEST(LeadRuns, RunStartWithAndWithoutAFloor) {
    const Bytes data = {0x41, 0xE5, 0xE5, 0xE5, 0x81, 0x41, 0x9F};
    struct Case {
        std::size_t position, floor, start;
    };
    const Case cases[] = {
        {0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {5, 0, 1},  {5, 3, 3},
        {5, 5, 5}, {6, 0, 6}, {7, 0, 6}, {99, 0, 6},  // beyond the end: from the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(leadRunStart(data, c.position, c.floor), c.start) << c.position << " " << c.floor;
    const Bytes allLead(1000, 0xE5);
    EXPECT_EQ(leadRunStart(allLead, 999), 0u);
    EXPECT_EQ(leadRunStart(allLead, 999, 37), 37u);
}

TEST(LeadRuns, CacheAgreesWithTheWalkInAnyOrderOfQuestions) {
    std::mt19937 rng(5);
    for (int round = 0; round < 20; ++round) {
        const Bytes data = runsOfLeadBytes(rng, 3000);
        LeadRunCache cache;
        cache.follow(1, 0);
        // Forwards, backwards and jumping, as rows, page keys and jumps ask.
        std::vector<std::size_t> order;
        for (std::size_t p = 0; p <= data.size(); p += 16) order.push_back(p);
        for (std::size_t p = data.size(); p >= 7; p -= 7) order.push_back(p);
        for (int i = 0; i < 3000; ++i) order.push_back(rng() % (data.size() + 2));
        for (std::size_t position : order)
            ASSERT_EQ(cache.continuesDoubleByte(data, position), referenceContinues(data, position))
                << "round " << round << " position " << position;
    }
}

TEST(LeadRuns, ChangesOfBytesSizeOrOwnerAreNotAnsweredFromStaleRuns) {
    Bytes data(4000, 0xE5);
    LeadRunCache cache;
    cache.follow(1, 0);
    EXPECT_TRUE(cache.continuesDoubleByte(data, 3001));  // run 0..3001: odd
    data[1000] = 0x41;                                   // an edit inside the run
    struct Step {
        const char* what;
        void (*act)(LeadRunCache&, Bytes&);
    };
    const Step steps[] = {
        {"invalidated", [](LeadRunCache& c, Bytes&) { c.invalidate(); }},
        {"another owner", [](LeadRunCache& c, Bytes&) { c.follow(2, 0); }},
        {"another generation", [](LeadRunCache& c, Bytes&) { c.follow(2, 1); }},
        {"another size", [](LeadRunCache&, Bytes& d) { d.push_back(0xE5); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        cache.continuesDoubleByte(data, 3001);  // remembers the run of the bytes as they are
        data[1000] = data[1000] == 0x41 ? 0xE5 : 0x41;
        step.act(cache, data);
        EXPECT_EQ(cache.continuesDoubleByte(data, 3001), referenceContinues(data, 3001));
    }
}

TEST(LeadRuns, EachDocumentSlotHasItsOwnCache) {
    const Bytes odd(5, 0xE5), even(6, 0xE5);
    leadRunCache(0).follow(10, 0);
    leadRunCache(1).follow(11, 0);
    EXPECT_TRUE(leadRunCache(0).continuesDoubleByte(odd, 5));
    EXPECT_FALSE(leadRunCache(1).continuesDoubleByte(even, 6));
    EXPECT_NE(&leadRunCache(0), &leadRunCache(1));
    invalidateLeadRuns(0);
    invalidateLeadRuns(1);
}

}  // namespace
}  // namespace karven
