// The document the throughput benchmarks share: `size` random bytes, the
// same in every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace karven::bench {

inline std::vector<std::uint8_t> randomDocument(std::size_t size) {
    std::vector<std::uint8_t> data(size);
    std::mt19937_64 rng(1);
    for (std::size_t i = 0; i < data.size(); i += 8) {
        const std::uint64_t x = rng();
        for (std::size_t k = 0; k < 8 && i + k < data.size(); ++k)
            data[i + k] = static_cast<std::uint8_t>(x >> (8 * k));
    }
    return data;
}

}  // namespace karven::bench
