#pragma once
// The averaging resampler behind resize modes 1-4: every destination pixel is the plain mean of
// samples of the bilinearly interpolated source taken at its footprint's top-left corner and at every
// whole column and row inside the footprint. Integer arithmetic only (16.16 fixed point).
#include <cstdint>
#include <cstring>

#include "imaging/PixelCollector.h"

namespace tovak::g {

// Edge policies: indices used as they are, or wrapped (the last column's partner is the first).
struct EdgeClamp {
    static constexpr bool wraps = false;
    static int32_t index(int32_t i, int32_t) { return i; }
    static int32_t partner(int32_t i, int32_t n) { return i + 1 < n ? i + 1 : n - 1; }
};
struct EdgeWrap {
    static constexpr bool wraps = true;
    static int32_t index(int32_t i, int32_t n) { return i >= n ? i - n : i; }
    static int32_t partner(int32_t i, int32_t n) { return i + 1 < n ? i + 1 : 0; }
};

// Destination and source blocks of the same pixel type F; sizes at least 1, sources below 32768.
template <class F, class EX, class EY, class Collector>
void resample_average(uint8_t* dst, int32_t dst_pitch, int32_t dw, int32_t dh, const uint8_t* src, int32_t src_pitch,
                      int32_t sw, int32_t sh, Collector collector)
{
    constexpr int32_t bytes = PixelLayout<F>::bytes;
    auto pixel = [&](int32_t c, int32_t r) {
        const uint8_t* p = src + intptr_t(r) * src_pitch + intptr_t(c) * bytes;
        uint32_t v = 0;
        std::memcpy(&v, p, bytes); // little-endian: the low bytes hold the pixel
        return v;
    };
    auto store = [&](uint8_t* p, uint32_t v) { std::memcpy(p, &v, bytes); };

    const int32_t step_x = int32_t((int64_t(sw) << 16) / dw), step_y = int32_t((int64_t(sh) << 16) / dh);
    // Whole-ratio shrink (or kept length) along both axes: exact box means.
    if ((step_x & 0xFFFF) == 0 && (step_y & 0xFFFF) == 0 && step_x >= 65536 && step_y >= 65536 && sw >= 2 && sh >= 2) {
        for (int32_t i = 0; i < dh; ++i) {
            const int32_t r0 = int32_t((uint64_t(i) * uint64_t(sh) << 16) / uint64_t(dh) >> 16);
            const int32_t r1 = int32_t((uint64_t(i + 1) * uint64_t(sh) << 16) / uint64_t(dh) >> 16);
            uint8_t* out = dst + intptr_t(i) * dst_pitch;
            for (int32_t j = 0; j < dw; ++j) {
                const int32_t c0 = int32_t((uint64_t(j) * uint64_t(sw) << 16) / uint64_t(dw) >> 16);
                const int32_t c1 = int32_t((uint64_t(j + 1) * uint64_t(sw) << 16) / uint64_t(dw) >> 16);
                for (int32_t r = r0; r < r1; ++r)
                    for (int32_t c = c0; c < c1; ++c)
                        collector.add(pixel(EX::index(c, sw), EY::index(r, sh)));
                store(out + intptr_t(j) * bytes, collector.result());
            }
        }
        return;
    }

    const int64_t W = (!EX::wraps && step_x <= 65536) ? sw - 1 : sw;
    const int64_t H = (!EY::wraps && step_y <= 65536) ? sh - 1 : sh;
    auto col = [&](int32_t c) { return EX::index(c, sw); };
    auto row = [&](int32_t r) { return EY::index(r, sh); };
    for (int32_t i = 0; i < dh; ++i) {
        const int64_t y0 = int64_t((uint64_t(i) * uint64_t(H) << 16) / uint64_t(dh));
        const int64_t y1 = int64_t((uint64_t(i + 1) * uint64_t(H) << 16) / uint64_t(dh));
        const int32_t Y = int32_t(y0 >> 16);
        const uint32_t fy = uint32_t(y0 & 0xFFFF);
        const int32_t m_last = int32_t((y1 - 1) >> 16);
        const int32_t ry = row(Y), ry2 = EY::partner(ry, sh);
        uint8_t* out = dst + intptr_t(i) * dst_pitch;
        for (int32_t j = 0; j < dw; ++j) {
            const int64_t x0 = int64_t((uint64_t(j) * uint64_t(W) << 16) / uint64_t(dw));
            const int64_t x1 = int64_t((uint64_t(j + 1) * uint64_t(W) << 16) / uint64_t(dw));
            const int32_t X = int32_t(x0 >> 16);
            const uint32_t fx = uint32_t(x0 & 0xFFFF);
            const int32_t k_last = int32_t((x1 - 1) >> 16);
            const int32_t cx = col(X), cx2 = EX::partner(cx, sw);
            collector.add_bilinear(pixel(cx, ry), pixel(cx2, ry), pixel(cx, ry2), pixel(cx2, ry2), fx, fy);
            for (int32_t k = X + 1; k <= k_last; ++k) {
                const int32_t c = col(k);
                collector.add_linear(pixel(c, ry), pixel(c, ry2), fy);
            }
            for (int32_t m = Y + 1; m <= m_last; ++m) {
                const int32_t r = row(m);
                collector.add_linear(pixel(cx, r), pixel(cx2, r), fx);
                for (int32_t k = X + 1; k <= k_last; ++k)
                    collector.add(pixel(col(k), r));
            }
            store(out + intptr_t(j) * bytes, collector.result());
        }
    }
}

} // namespace tovak::g
