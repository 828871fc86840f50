#pragma once
// Widening and narrowing of colour channels: round-to-nearest of v * (2^m - 1) / (2^n - 1).
#include <array>
#include <cstdint>

namespace pixels {

// The rule itself; both maxima are odd, so no value lies half-way.
template <int N, int M>
constexpr uint32_t scale_channel(uint32_t v)
{
    if constexpr (N == M)
        return v;
    else
        return (v * (2u * ((1u << M) - 1u)) + ((1u << N) - 1u)) / (2u * ((1u << N) - 1u));
}

template <int N, int M>
constexpr std::array<uint8_t, (1u << N)> make_scale_table()
{
    std::array<uint8_t, (1u << N)> t{};
    for (uint32_t v = 0; v < (1u << N); ++v)
        t[v] = static_cast<uint8_t>(scale_channel<N, M>(v));
    return t;
}

// The lookup table from n to m bits, indexed by the source channel value.
template <int N, int M>
inline constexpr std::array<uint8_t, (1u << N)> scale_table = make_scale_table<N, M>();

} // namespace pixels
