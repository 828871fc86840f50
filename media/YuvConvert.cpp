/*
 * Turns planar video samples into blue, green, red and alpha bytes, through libyuv or integer
 * tables. The converters make sure the tables are built before using them, so callers need no
 * set-up call. A table pixel is luma plus chroma terms, looked up in one table that scales and
 * clamps the sum; alpha uses the same table on luma alone.
 */
#include "media/YuvConvert.h"

#include <atomic>
#include <libyuv/convert_argb.h>
#include <libyuv/cpu_id.h>
#include <mutex>

namespace Sexy {
namespace {

// Luma plus a chroma term lies in -227..481 for every sample value.
constexpr int kLowest = -227;
constexpr int kHighest = 481;

struct Tables {
    uint8_t clip[kHighest - kLowest + 1];
    int32_t rv[256]; // red from V
    int32_t bu[256]; // blue from U
    int32_t gu[256]; // green from U, 16.16
    int32_t gv[256]; // green from V, 16.16
    bool libyuv = false;
};

Tables g_tables;
std::once_flag g_built;
std::atomic<bool> g_forced{false};

uint8_t luma(int k) { return g_tables.clip[k - kLowest]; }

void build()
{
    for (int k = kLowest; k <= kHighest; ++k) {
        // Stretches the range 16..235 to 0..255 with rounding and clamps what lies outside: 16
        // gives 0, 126 gives 128, 235 gives 255.
        const int v = (76283 * (k - 16) + 32768) >> 16;
        g_tables.clip[k - kLowest] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    for (int c = 0; c < 256; ++c) {
        // These factors leave out the luma gain of about 1.164, because the clip table applies it
        // to the whole sum, chroma included.
        g_tables.rv[c] = (89858 * (c - 128) + 32768) >> 16;
        g_tables.bu[c] = (113618 * (c - 128) + 32768) >> 16;
        // Carries the rounding half for both green terms, which are added before the shift; chroma
        // of 128 in both gives 32768 >> 16, which is 0.
        g_tables.gu[c] = 22014 * (128 - c) + 32768;
        g_tables.gv[c] = 45773 * (128 - c);
    }
    g_tables.libyuv = libyuv::TestCpuFlag(libyuv::kCpuHasSSSE3) || libyuv::TestCpuFlag(libyuv::kCpuHasNEON);
}

} // namespace

void init_yuv_tables() { std::call_once(g_built, build); }

bool yuv_through_libyuv()
{
    init_yuv_tables();
    return g_tables.libyuv && !g_forced.load();
}

void set_yuv_tables_forced(bool on) { g_forced.store(on); }

void convert_yuv(const YuvPicture& p, uint8_t* dst, int32_t pitch)
{
    if (yuv_through_libyuv())
        libyuv::I420ToARGB(p.planes[0], p.strides[0], p.planes[1], p.strides[1], p.planes[2], p.strides[2], dst, pitch,
                           p.width, p.height);
    else
        convert_yuv_to_bgr(p, dst, pitch);
}

void convert_yuv_to_bgr(const YuvPicture& p, uint8_t* dst, int32_t pitch)
{
    init_yuv_tables();
    for (int32_t y = 0; y < p.height; ++y) {
        const uint8_t* ys = p.planes[0] + ptrdiff_t(y) * p.strides[0];
        // Two rows and two columns share a chroma sample; a picture 5 pixels wide reads samples 0
        // to 2, so odd sizes need chroma planes rounded up.
        const uint8_t* us = p.planes[1] + ptrdiff_t(y / 2) * p.strides[1];
        const uint8_t* vs = p.planes[2] + ptrdiff_t(y / 2) * p.strides[2];
        uint8_t* out = dst + ptrdiff_t(y) * pitch;
        for (int32_t x = 0; x < p.width; ++x, out += 4) {
            const int u = us[x / 2], v = vs[x / 2], l = ys[x];
            out[0] = luma(l + g_tables.bu[u]);
            out[1] = luma(l + ((g_tables.gu[u] + g_tables.gv[v]) >> 16));
            out[2] = luma(l + g_tables.rv[v]);
        }
    }
}

void convert_luma_to_alpha(const YuvPicture& p, uint8_t* dst, int32_t pitch)
{
    init_yuv_tables();
    for (int32_t y = 0; y < p.height; ++y) {
        const uint8_t* ys = p.planes[0] + ptrdiff_t(y) * p.strides[0];
        uint8_t* out = dst + ptrdiff_t(y) * pitch;
        for (int32_t x = 0; x < p.width; ++x)
            out[4 * x + 3] = luma(ys[x]);
    }
}

} // namespace Sexy
