/*
 * Picks between the plain and AVX2 kernel tables and keeps the pick in one atomic pointer, which
 * pixel_kernels reads on each call and set_simd_kernels_enabled overwrites.
 */
#include "pixels/PixelKernels.h"

#include <atomic>

#include "pixels/PixelKernelsTable_local.h"
#include "pixels/Simd.h"

namespace pixels {

extern const PixelKernels avx2_pixel_kernels;

namespace {

const PixelKernels plain_table = plain::make_kernel_table("plain");

std::atomic<const PixelKernels*> g_chosen{nullptr};

} // namespace

const PixelKernels& plain_pixel_kernels() { return plain_table; }

const PixelKernels* simd_pixel_kernels()
{
    static const bool has = pixels::cpu_has_avx2();
    return has ? &avx2_pixel_kernels : nullptr;
}

const PixelKernels& pixel_kernels()
{
    const PixelKernels* k = g_chosen.load(std::memory_order_acquire);
    if (!k) {
        const PixelKernels* simd = pixels::simd_allowed() ? simd_pixel_kernels() : nullptr;
        k = simd ? simd : &plain_table;
        g_chosen.store(k, std::memory_order_release);
    }
    return *k;
}

void set_simd_kernels_enabled(bool enabled)
{
    const PixelKernels* simd = enabled ? simd_pixel_kernels() : nullptr;
    // Stores the plain table rather than null, because null means "not chosen yet" and would make
    // the next pixel_kernels call choose again through simd_allowed.
    g_chosen.store(simd ? simd : &plain_table, std::memory_order_release);
}

} // namespace pixels
