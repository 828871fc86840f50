/*
 * Answers what the processor supports and what the environment permits, each worked out once and
 * then cached. The processor checks do not consult the environment setting, so a caller that
 * honours it has to ask both.
 */
#include "pixels/Simd.h"

#include <cstdlib>
#include <cstring>

namespace pixels {

bool cpu_has_avx2()
{
#if defined(__x86_64__) || defined(__i386__)
    // A local static is initialised once, even when several threads make the first call together.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

bool cpu_has_avx512()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi");
    }();
    return has;
#else
    return false;
#endif
}

bool simd_allowed()
{
    static const bool allowed = [] {
        const char* v = std::getenv("VELMORA_SIMD");
        // Just the exact word "plain" turns SIMD off; an unset variable or another spelling leaves
        // it on.
        return !(v && std::strcmp(v, "plain") == 0);
    }();
    return allowed;
}

} // namespace pixels
