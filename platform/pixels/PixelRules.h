#pragma once
// The per-format traits, the pixel rules and the row loops that the pixel kernels and the imaging
// library's operations are built from. Everything lives in a namespace chosen by the includer (plain by default), so the
// AVX2 build of the same loops can never be merged with the plain one by the linker; for the same
// reason nothing here calls an inline function of the standard library.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "pixels/PixelFormat.h"
#include "pixels/PixelLayout.h"
#include "win32/LittleEndian.h"

#ifndef PIXELS_KERNEL_NS
#define PIXELS_KERNEL_NS plain
#endif

namespace pixels::PIXELS_KERNEL_NS {

// The channel scaling rule of ChannelScale.h, repeated here so that it stays in this namespace.
template <int N, int M>
constexpr uint32_t scale_channel(uint32_t v)
{
    if constexpr (N == M)
        return v;
    else
        return (v * (2u * ((1u << M) - 1u)) + ((1u << N) - 1u)) / (2u * ((1u << N) - 1u));
}

template <class F>
using Px = PixelLayout<F>;

// Raw pixel access by size; the memcpy forms compile to plain (unaligned) loads and stores. They
// are the in-memory layout of the formats (lowest byte first), which is the host's own order.
static_assert(win32::host_is_little_endian, "pixel rows are read and written with native loads");
template <int Bytes>
inline uint32_t load_px(const uint8_t* p)
{
    if constexpr (Bytes == 1) {
        return p[0];
    } else if constexpr (Bytes == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    } else if constexpr (Bytes == 3) {
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    } else {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

template <int Bytes>
inline void store_px(uint8_t* p, uint32_t v)
{
    if constexpr (Bytes == 1) {
        p[0] = uint8_t(v);
    } else if constexpr (Bytes == 2) {
        uint16_t w = uint16_t(v);
        std::memcpy(p, &w, 2);
    } else if constexpr (Bytes == 3) {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
    } else {
        std::memcpy(p, &v, 4);
    }
}

template <class F>
inline uint32_t load(const uint8_t* p)
{
    return load_px<Px<F>::bytes>(p);
}
template <class F>
inline void store(uint8_t* p, uint32_t v)
{
    store_px<Px<F>::bytes>(p, v);
}

template <class F>
constexpr uint32_t red(uint32_t v)
{
    return (v >> Px<F>::rs) & bit_mask(Px<F>::rb);
}
template <class F>
constexpr uint32_t green(uint32_t v)
{
    return (v >> Px<F>::gs) & bit_mask(Px<F>::gb);
}
template <class F>
constexpr uint32_t blue(uint32_t v)
{
    return (v >> Px<F>::bs) & bit_mask(Px<F>::bb);
}
template <class F>
constexpr uint32_t alpha(uint32_t v)
{
    return Px<F>::ab ? (v >> Px<F>::as) & bit_mask(Px<F>::ab) : 0u;
}
template <class F>
constexpr uint32_t pack(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << Px<F>::rs) | (g << Px<F>::gs) | (b << Px<F>::bs);
}

// The colour channels of s at the channel widths of T.
template <class T, class S>
constexpr uint32_t colours_as(uint32_t s)
{
    return pack<T>(scale_channel<Px<S>::rb, Px<T>::rb>(red<S>(s)), scale_channel<Px<S>::gb, Px<T>::gb>(green<S>(s)),
                   scale_channel<Px<S>::bb, Px<T>::bb>(blue<S>(s)));
}

// T's alpha bits for a pixel of S: S's alpha scaled, or T's maximum when S has none.
template <class T, class S>
constexpr uint32_t alpha_as(uint32_t s)
{
    if constexpr (Px<T>::ab == 0)
        return 0;
    else if constexpr (Px<S>::ab == 0)
        return Px<T>::alpha_mask;
    else
        return scale_channel<Px<S>::ab, Px<T>::ab>(alpha<S>(s)) << Px<T>::as;
}

// Channel-wise conversion; the unused bits of the result are 0.
template <class T, class S>
constexpr uint32_t convert_px(uint32_t s)
{
    if constexpr (std::is_same_v<T, S> && Px<T>::bytes == 2)
        return s;
    else
        return colours_as<T, S>(s) | alpha_as<T, S>(s);
}

// The pixel assignment of the copy: whole values where the layouts allow, otherwise channels
// scaled and the target's unused bits kept from t.
template <class T, class S>
constexpr uint32_t assign_px(uint32_t t, uint32_t s)
{
    if constexpr (std::is_same_v<T, S> || (std::is_same_v<T, Rgbx8888> && std::is_same_v<S, Rgba8888>))
        return s;
    else
        return colours_as<T, S>(s) | alpha_as<T, S>(s) | (t & Px<T>::unused);
}

template <class S>
constexpr bool is_key(uint32_t s, uint32_t key)
{
    return ((s ^ key) & Px<S>::key_mask) == 0;
}

// Two 8-bit weights applied to the colour bytes of two 8888 pixels at once, each product shifted on
// its own: (s * a) >> 8 + (t * (256 - a)) >> 8 per byte. Exact because no product leaves its lane.
inline uint32_t mix_8888(uint32_t t, uint32_t s, uint32_t a)
{
    const uint32_t ia = 256u - a;
    const uint32_t rb = ((((s & 0xFF00FFu) * a) >> 8) & 0xFF00FFu) + ((((t & 0xFF00FFu) * ia) >> 8) & 0xFF00FFu);
    const uint32_t g = ((((s & 0xFF00u) * a) >> 8) & 0xFF00u) + ((((t & 0xFF00u) * ia) >> 8) & 0xFF00u);
    return rb | g;
}

// One mix per channel at T's widths: (c * a) >> 8 + (t * (256 - a)) >> 8; T's other bits kept.
template <class T>
constexpr uint32_t mix_channels(uint32_t t, uint32_t c, uint32_t a)
{
    const uint32_t ia = 256u - a;
    const uint32_t r = ((red<T>(c) * a) >> 8) + ((red<T>(t) * ia) >> 8);
    const uint32_t g = ((green<T>(c) * a) >> 8) + ((green<T>(t) * ia) >> 8);
    const uint32_t b = ((blue<T>(c) * a) >> 8) + ((blue<T>(t) * ia) >> 8);
    return pack<T>(r, g, b) | (t & ~Px<T>::colour_mask);
}

// The blended draw of one source pixel with alpha over one target pixel.
template <class T, class S>
inline uint32_t blend_px(uint32_t t, uint32_t s)
{
    const uint32_t a = scale_channel<Px<S>::ab, 8>(alpha<S>(s));
    if constexpr (Px<T>::bytes == 4 && std::is_same_v<S, Rgba8888>) {
        // Branch-free so that the row loop vectorises; alpha 0 mixes to t exactly.
        const uint32_t m = mix_8888(t, s, a) | (t & 0xFF000000u);
        return a == 255 ? s : m;
    } else {
        if (a == 0)
            return t;
        if (a == 255)
            return assign_px<T, S>(t, s);
        return mix_channels<T>(t, colours_as<T, S>(s), a);
    }
}

// Constant-alpha mix of s (already at T's widths when Pre is set) into t for 0 < k < 255.
template <class T>
constexpr uint32_t alpha_k_mix(uint32_t t, uint32_t c, uint32_t k)
{
    if constexpr (Px<T>::bytes == 4)
        return mix_8888(t, c, k) | (t & 0xFF000000u);
    else
        return mix_channels<T>(t, c, k);
}

// The difference form of 565 onto 565: t + ((s - t) * k >> 8) per channel, an arithmetic shift.
constexpr uint32_t alpha_k_565(uint32_t t, uint32_t s, uint32_t k)
{
    const int32_t kk = int32_t(k);
    auto ch = [kk](int32_t tv, int32_t sv) { return uint32_t(tv + (((sv - tv) * kk) >> 8)); };
    const uint32_t r = ch(int32_t(red<Rgb565>(t)), int32_t(red<Rgb565>(s)));
    const uint32_t g = ch(int32_t(green<Rgb565>(t)), int32_t(green<Rgb565>(s)));
    const uint32_t b = ch(int32_t(blue<Rgb565>(t)), int32_t(blue<Rgb565>(s)));
    return pack<Rgb565>(r, g, b);
}

// ---- Row loops: one row of w pixels, no per-pixel dispatch. ------------------------------------

template <class T, class S, bool Keyed>
void copy_row(uint8_t* __restrict d, const uint8_t* __restrict s, int32_t w, uint32_t key)
{
    constexpr int32_t tb = Px<T>::bytes, sb = Px<S>::bytes;
    for (int32_t i = 0; i < w; ++i) {
        const uint32_t sv = load<S>(s + i * sb);
        const uint32_t tv = (Keyed || Px<T>::unused) ? load<T>(d + i * tb) : 0u;
        uint32_t out = assign_px<T, S>(tv, sv);
        if constexpr (Keyed)
            out = is_key<S>(sv, key) ? tv : out;
        store<T>(d + i * tb, out);
    }
}

template <class T, class S, bool Keyed>
void blend_row(uint8_t* __restrict d, const uint8_t* __restrict s, int32_t w, uint32_t key)
{
    constexpr int32_t tb = Px<T>::bytes, sb = Px<S>::bytes;
    for (int32_t i = 0; i < w; ++i) {
        const uint32_t sv = load<S>(s + i * sb);
        const uint32_t tv = load<T>(d + i * tb);
        uint32_t out = blend_px<T, S>(tv, sv);
        if constexpr (Keyed)
            out = is_key<S>(sv, key) ? tv : out;
        store<T>(d + i * tb, out);
    }
}

// 0 < k < 255 for the generic pairs; every k for the pairs with their own arithmetic.
template <class T, class S, bool Keyed>
void alpha_k_row(uint8_t* __restrict d, const uint8_t* __restrict s, int32_t w, uint32_t key, uint32_t k)
{
    constexpr int32_t tb = Px<T>::bytes, sb = Px<S>::bytes;
    for (int32_t i = 0; i < w; ++i) {
        const uint32_t sv = load<S>(s + i * sb);
        const uint32_t tv = load<T>(d + i * tb);
        uint32_t out;
        if constexpr (std::is_same_v<T, Rgb565> && std::is_same_v<S, Rgb565>)
            out = alpha_k_565(tv, sv, k);
        else if constexpr (Px<T>::bytes == 4 && Px<S>::bytes >= 3)
            out = alpha_k_mix<T>(tv, sv & 0xFFFFFFu, k);
        else
            out = alpha_k_mix<T>(tv, colours_as<T, S>(sv), k);
        if constexpr (Keyed)
            out = is_key<S>(sv, key) ? tv : out;
        store<T>(d + i * tb, out);
    }
}

// Palette sources: entries holds 256 entries already in T's format (T's pixel size each).
template <int TB, bool Keyed>
void palette_copy_row(uint8_t* __restrict d, const uint8_t* __restrict s, int32_t w, uint32_t key,
                      const uint8_t* __restrict entries)
{
    for (int32_t i = 0; i < w; ++i) {
        const uint32_t idx = s[i];
        if (Keyed && idx == key)
            continue;
        store_px<TB>(d + i * TB, load_px<TB>(entries + idx * TB));
    }
}

// Mode: 0 generic mix, 1 the 8-bit byte formula on the whole entry, 2 the 565 difference form,
// 3 whole replacement (k = 255 of the generic pairs).
template <class T, int Mode, bool Keyed>
void palette_alpha_k_row(uint8_t* __restrict d, const uint8_t* __restrict s, int32_t w, uint32_t key,
                         const uint8_t* __restrict entries, uint32_t k)
{
    constexpr int32_t tb = Px<T>::bytes;
    for (int32_t i = 0; i < w; ++i) {
        const uint32_t idx = s[i];
        if (Keyed && idx == key)
            continue;
        const uint32_t e = load<T>(entries + idx * tb);
        const uint32_t tv = load<T>(d + i * tb);
        uint32_t out;
        if constexpr (Mode == 3)
            out = e;
        else if constexpr (Mode == 2)
            out = alpha_k_565(tv, e, k);
        else if constexpr (Mode == 1 || tb == 4)
            out = alpha_k_mix<T>(tv, e, k);
        else
            out = mix_channels<T>(tv, e, k);
        store<T>(d + i * tb, out);
    }
}

template <int Bytes>
void fill_row(uint8_t* __restrict d, int32_t w, uint32_t value)
{
    if constexpr (Bytes == 3) {
        for (int32_t i = 0; i < w; ++i)
            store_px<3>(d + i * 3, value);
    } else if constexpr (Bytes == 1) {
        std::memset(d, int(value & 0xFF), size_t(w));
    } else {
        for (int32_t i = 0; i < w; ++i)
            store_px<Bytes>(d + i * Bytes, value);
    }
}

} // namespace pixels::PIXELS_KERNEL_NS
