#pragma once
// Weighted sums of pixels of one direct-colour format, yielding their mean as one pixel of that
// format. Channels stay at their stored widths; sums are 16.16 fixed point, weights 0..65536, and
// every sample counts once in the mean whatever its weights. The keyed kinds leave out pixels equal
// to the key (unused bits not compared), give their weight to the other pixels of the sample, and
// yield the key itself when nothing was collected. Pixels are raw values of the format.
#include <cstdint>

#include "imaging/PixelLayout.h"

namespace tovak::g {

template <class F, bool Alpha, bool Keyed>
class PixelCollector {
public:
    PixelCollector() = default;
    explicit PixelCollector(uint32_t key) : key_(key) {}
    virtual ~PixelCollector() = default;

    uint32_t count() const { return count_; }

    void add(uint32_t p)
    {
        if (Keyed && is_key(p))
            return;
        for (int c = 0; c < channels; ++c)
            sum_[c] += int64_t(channel(p, c)) << 16;
        ++count_;
    }

    // q weighs w, p weighs 65536 - w.
    void add_linear(uint32_t p, uint32_t q, uint32_t w)
    {
        if constexpr (Keyed) {
            const bool kp = is_key(p), kq = is_key(q);
            if (kp && kq)
                return;
            if (kp)
                w = 65536;
            else if (kq)
                w = 0;
        }
        for (int c = 0; c < channels; ++c)
            sum_[c] += int64_t(channel(p, c)) * (65536 - w) + int64_t(channel(q, c)) * w;
        ++count_;
    }

    // fx is the horizontal fraction, fy the vertical one.
    void add_bilinear(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t fx, uint32_t fy)
    {
        uint32_t fx_top = fx, fx_bottom = fx;
        if constexpr (Keyed) {
            const bool ktl = is_key(tl), ktr = is_key(tr), kbl = is_key(bl), kbr = is_key(br);
            if (ktl && ktr)
                fy = 65536;
            else if (ktl)
                fx_top = 65536;
            else if (ktr)
                fx_top = 0;
            if (kbl && kbr) {
                if (fy == 65536)
                    return;
                fy = 0;
            } else if (kbl) {
                fx_bottom = 65536;
            } else if (kbr) {
                fx_bottom = 0;
            }
        }
        for (int c = 0; c < channels; ++c) {
            const int64_t top = int64_t(channel(tl, c)) * (65536 - fx_top) + int64_t(channel(tr, c)) * fx_top;
            const int64_t bottom = int64_t(channel(bl, c)) * (65536 - fx_bottom) + int64_t(channel(br, c)) * fx_bottom;
            sum_[c] += (top * (65536 - fy) + bottom * fy) >> 16;
        }
        ++count_;
    }

    // The truncated mean, and the collector emptied; unused bits of the result are 0. A collector
    // without a key that received nothing yields 0.
    uint32_t result()
    {
        uint32_t out = 0;
        if (count_ == 0) {
            out = Keyed ? key_ : 0u;
        } else {
            for (int c = 0; c < channels; ++c)
                out |= uint32_t((sum_[c] / count_) >> 16) << shift(c);
        }
        for (int c = 0; c < channels; ++c)
            sum_[c] = 0;
        count_ = 0;
        return out;
    }

private:
    using L = PixelLayout<F>;
    static constexpr int channels = Alpha ? 4 : 3;

    static constexpr int shift(int c) { return c == 0 ? L::rs : c == 1 ? L::gs : c == 2 ? L::bs : L::as; }
    static constexpr uint32_t width_mask(int c)
    {
        const int bits = c == 0 ? L::rb : c == 1 ? L::gb : c == 2 ? L::bb : L::ab;
        return (1u << bits) - 1u;
    }
    static uint32_t channel(uint32_t p, int c) { return (p >> shift(c)) & width_mask(c); }
    bool is_key(uint32_t p) const { return ((p ^ key_) & L::key_mask) == 0; }

    int64_t sum_[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    uint32_t count_ = 0;
    uint32_t key_ = 0;
};

template <class F>
using RGBCollector = PixelCollector<F, false, false>;
template <class F>
using RGBACollector = PixelCollector<F, true, false>;
template <class F>
using RGBCollectorVoid = PixelCollector<F, false, true>;
template <class F>
using RGBACollectorVoid = PixelCollector<F, true, true>;

} // namespace tovak::g
