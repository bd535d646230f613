// libFuzzer target: any information file must survive its own round trip
// (read, write the settings back, read again: the same settings and
// definitions). Built and run by scripts/fuzz.sh.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/info_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string fault = karven::test::infoRoundTripFault(text);
    if (!fault.empty()) {
        std::fprintf(stderr, "round trip changed the reading\n%s", fault.c_str());
        std::abort();
    }
    return 0;
}
