// A document's bytes as a plain vector, for the tests of the edits.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "commands/undo_journal.h"

namespace karven {

using Bytes = std::vector<std::uint8_t>;

// `failGrowth` refuses to lengthen the bytes, as a failed allocation would.
class VectorTarget : public ByteChangeTarget {
  public:
    explicit VectorTarget(Bytes data = {}) : data(std::move(data)) {}
    std::size_t size() const override { return data.size(); }
    std::span<const std::uint8_t> bytes(std::size_t offset, std::size_t count) const override {
        return {data.data() + offset, count};
    }
    bool replace(std::size_t offset, std::size_t removed,
                 std::span<const std::uint8_t> inserted) override {
        if (failGrowth && inserted.size() > removed) return false;
        data.erase(data.begin() + offset, data.begin() + offset + removed);
        data.insert(data.begin() + offset, inserted.begin(), inserted.end());
        return true;
    }
    Bytes data;
    bool failGrowth = false;
};

}  // namespace karven
