#pragma once
// The resampling dispatchers of resize and the nearest-neighbour loops.
#include <cstdint>
#include <cstring>

#include "imaging/Image.h"

namespace tovak::g {

// Mode first, then the destination's format id, pick one loop; Index8 is always scaled by nearest
// neighbour. resample_keyed leaves key pixels out of every average; resample averages them all.
// key is the stored key of the image read; read is that image (its size is the source size).
void resample_keyed(int32_t dw, int32_t dh, int32_t mode, Image::Lock& dst, Image::Lock& src, uint32_t key,
                    const PelFmt& dst_format, const Image& read);
void resample(int32_t dw, int32_t dh, int32_t mode, Image::Lock& dst, Image::Lock& src, uint32_t key,
              const PelFmt& dst_format, const Image& read);

// Each destination pixel copies the source pixel under its centre (16.16 steps, rounded down).
template <int Bytes>
void scale_nearest(uint8_t* dst, int32_t dst_pitch, int32_t dw, int32_t dh, const uint8_t* src, int32_t src_pitch,
                   int32_t sw, int32_t sh)
{
    const int32_t step_x = int32_t((int64_t(sw) << 16) / dw), step_y = int32_t((int64_t(sh) << 16) / dh);
    int32_t ay = step_y / 2;
    for (int32_t i = 0; i < dh; ++i, ay += step_y) {
        const uint8_t* srow = src + intptr_t(ay >> 16) * src_pitch;
        uint8_t* drow = dst + intptr_t(i) * dst_pitch;
        int32_t ax = step_x / 2;
        for (int32_t j = 0; j < dw; ++j, ax += step_x)
            std::memcpy(drow + intptr_t(j) * Bytes, srow + intptr_t(ax >> 16) * Bytes, Bytes);
    }
}

} // namespace tovak::g
