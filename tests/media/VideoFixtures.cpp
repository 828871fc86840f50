/*
 * Builds synthetic VP8 clips in memory and measures how far two byte arrays differ. Each frame is
 * drawn as a tightly packed I420 buffer, copied into the encoder's image, kept as the reference
 * input, then encoded. Packets are appended to the IVF string right after each encode call, so
 * file order follows encode order. A test can decode the string and compare the result with the
 * kept inputs.
 */
#include "VideoFixtures.h"

#include <cmath>
#include <cstring>
#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

namespace videotest {
namespace {

void put16(std::string& s, uint32_t v)
{
    // Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12. Higher bits are
    // dropped.
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

} // namespace

Clip encode_ivf(int width, int height, int frames, uint32_t rate, uint32_t scale, const std::set<int>& key_frames,
                int bitrate_kbps)
{
    Clip clip;
    vpx_codec_enc_cfg_t cfg;
    vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &cfg, 0);
    cfg.g_w = unsigned(width);
    cfg.g_h = unsigned(height);
    cfg.g_timebase.num = 1;
    cfg.g_timebase.den = 30;
    cfg.rc_target_bitrate = unsigned(bitrate_kbps);
    // Without lookahead, a frame's packet is ready for the drain that follows its encode call.
    // With automatic key frames disabled as well, later key frames come from the force flag.
    cfg.g_lag_in_frames = 0;
    cfg.kf_mode = VPX_KF_DISABLED;
    cfg.rc_end_usage = VPX_Q;
    cfg.rc_min_quantizer = 0;
    cfg.rc_max_quantizer = 6;
    vpx_codec_ctx_t codec;
    vpx_codec_enc_init(&codec, vpx_codec_vp8_cx(), &cfg, 0);
    vpx_codec_control(&codec, VP8E_SET_CQ_LEVEL, 4);
    std::string& out = clip.ivf;
    out = "DKIF";
    put16(out, 0);
    put16(out, 32);
    out += "VP80";
    put16(out, uint32_t(width));
    put16(out, uint32_t(height));
    put32(out, rate);
    put32(out, scale);
    put32(out, uint32_t(frames));
    put32(out, 0);
    vpx_image_t img;
    vpx_img_alloc(&img, VPX_IMG_FMT_I420, unsigned(width), unsigned(height), 1);
    auto drain = [&] {
        vpx_codec_iter_t iter = nullptr;
        while (const vpx_codec_cx_pkt_t* pkt = vpx_codec_get_cx_data(&codec, &iter)) {
            if (pkt->kind != VPX_CODEC_CX_FRAME_PKT)
                continue;
            // The 12-byte IVF frame header: size, then a 64-bit timestamp as low and high halves.
            put32(out, uint32_t(pkt->data.frame.sz));
            put32(out, uint32_t(pkt->data.frame.pts));
            put32(out, 0);
            out.append(static_cast<const char*>(pkt->data.frame.buf), pkt->data.frame.sz);
        }
    };
    for (int f = 0; f < frames; ++f) {
        // Chroma sides round up, so odd sizes work: 5x3 needs 15 + 2 * 3 * 2 = 27 bytes.
        std::vector<uint8_t> yuv(size_t(width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2)));
        uint8_t* p = yuv.data();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                *p++ = uint8_t(40 + (x * 2 + y + f * 3) % 170);
        for (int plane = 0; plane < 2; ++plane)
            for (int y = 0; y < (height + 1) / 2; ++y)
                for (int x = 0; x < (width + 1) / 2; ++x)
                    *p++ = uint8_t(plane ? 100 + (y + f) % 50 : 110 + (x + f) % 40);
        // Copy into the encoder's picture.
        const uint8_t* src = yuv.data();
        // Copied by row because the image's stride may exceed the width.
        for (int y = 0; y < height; ++y, src += width)
            std::memcpy(img.planes[0] + y * img.stride[0], src, size_t(width));
        for (int plane = 1; plane <= 2; ++plane)
            for (int y = 0; y < (height + 1) / 2; ++y, src += (width + 1) / 2)
                std::memcpy(img.planes[plane] + y * img.stride[plane], src, size_t((width + 1) / 2));
        clip.input.push_back(std::move(yuv));
        vpx_codec_encode(&codec, &img, f, 1, key_frames.count(f) ? VPX_EFLAG_FORCE_KF : 0, VPX_DL_GOOD_QUALITY);
        drain();
    }
    // A null image flushes the encoder.
    vpx_codec_encode(&codec, nullptr, frames, 1, 0, VPX_DL_GOOD_QUALITY);
    drain();
    vpx_img_free(&img);
    vpx_codec_destroy(&codec);
    return clip;
}

double psnr(const uint8_t* a, const uint8_t* b, size_t n)
{
    double se = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = double(a[i]) - double(b[i]);
        se += d * d;
    }
    // Equal arrays would divide by zero below; n == 0 also ends here.
    if (se == 0)
        return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (se / double(n)));
}

} // namespace videotest
