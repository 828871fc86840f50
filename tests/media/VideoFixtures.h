#pragma once
// IVF files of VP8 frames made with libvpx's encoder, with their I420 input pictures.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace videotest {

struct Clip {
    std::string ivf;
    std::vector<std::vector<uint8_t>> input; // I420 per frame
};

// A moving gradient; the frames in key_frames are forced key frames.
Clip encode_ivf(int width, int height, int frames, uint32_t rate, uint32_t scale, const std::set<int>& key_frames,
                int bitrate_kbps = 2000);

// Peak signal-to-noise ratio of two byte arrays of the same size, in dB.
double psnr(const uint8_t* a, const uint8_t* b, size_t n);

} // namespace videotest
