#pragma once
// The C runtime's shared pseudo-random generator in its classic form: one process-wide sequence of
// numbers 0..32767 (state * 214013 + 2531011, the high 15 bits), which starts from seed 1 as the
// runtime's does until someone seeds it. Parts of the game that draw "from rand" draw here, so they
// share one sequence on every platform.
#include <cstdint>

namespace tovak {

int runtime_rand();                // 0..32767
void runtime_srand(uint32_t seed); // restarts the sequence
constexpr int runtime_rand_max = 32767;

} // namespace tovak
