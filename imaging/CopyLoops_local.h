#pragma once
// Private to imaging/: the copy loops, shared by the copy and by the blended draw of sources
// without alpha.
#include <cstring>
#include <type_traits>

#include "imaging/Dispatch_local.h"
#include "imaging/PixelKernels.h"

namespace tovak::g::detail {

using RowFn = void (*)(uint8_t*, const uint8_t*, int32_t, uint32_t);

template <int Bytes>
void copy_whole_row(uint8_t* d, const uint8_t* s, int32_t w, uint32_t)
{
    std::memcpy(d, s, size_t(w) * Bytes);
}

// The row loop of a pair; hot pairs come from the kernel table.
template <class T, class S, bool Keyed>
RowFn copy_row_fn()
{
    constexpr bool whole = std::is_same_v<T, S> || (std::is_same_v<T, Rgbx8888> && std::is_same_v<S, Rgba8888>);
    if constexpr (!Keyed && whole)
        return &copy_whole_row<Px<T>::bytes>;
    else if constexpr (!Keyed && std::is_same_v<T, Rgb565> && std::is_same_v<S, Rgba8888>)
        return pixel_kernels().copy_8888_to_565;
    else if constexpr (!Keyed && std::is_same_v<T, Rgba8888> && std::is_same_v<S, Rgb888>)
        return pixel_kernels().copy_888_to_a8888;
    else if constexpr (!Keyed && std::is_same_v<T, Rgbx8888> && std::is_same_v<S, Rgb888>)
        return pixel_kernels().copy_888_to_x8888;
    else
        return &plain::copy_row<T, S, Keyed>;
}

// T <- S, plain or keyed by the source's colour key.
template <class T, class S>
void copy_block(const BlitArgs& a)
{
    const uint32_t key = a.source.key;
    const RowFn row = a.source.key_on ? copy_row_fn<T, S, true>() : copy_row_fn<T, S, false>();
    blit_rows(a.target, a.x, a.y, a.source, a.source_rect,
              [&](uint8_t* d, const uint8_t* s, int32_t w) { row(d, s, w, key); });
}

// T <- a palette source: every index becomes its entry in T's format.
template <class T>
void copy_palette_block(const BlitArgs& a)
{
    alignas(16) uint8_t entries[256 * 4];
    padded_palette(a.source, Px<T>::id, entries);
    const uint32_t key = a.source.key;
    const bool keyed = a.source.key_on;
    blit_rows(a.target, a.x, a.y, a.source, a.source_rect, [&](uint8_t* d, const uint8_t* s, int32_t w) {
        if (keyed)
            plain::palette_copy_row<Px<T>::bytes, true>(d, s, w, key, entries);
        else
            plain::palette_copy_row<Px<T>::bytes, false>(d, s, w, key, entries);
    });
}

// Index target: an Index8 source's bytes copied unchanged (keyed by the key's low 8 bits).
void copy_index_block(const BlitArgs& a);

// The copy's answer for an index target: indexes from an Index8 source, nothing otherwise.
void copy_into_index(const BlitArgs& a);

} // namespace tovak::g::detail
