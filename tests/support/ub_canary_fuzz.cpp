// A fuzz target that overflows a signed sum on purpose when its input starts
// with "UB": the fuzz build must stop on that report, not carry on and pass.
#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || data[0] != 'U' || data[1] != 'B') return 0;
    volatile int total = INT_MAX;
    total = total + int(size);
    return total == 0 ? 1 : 0;
}
