#pragma once
// Sound files made by the tests themselves: WAV bytes written directly, Ogg Vorbis encoded with
// libvorbisenc.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

inline void put_u16(std::string& s, uint32_t v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void put_u32(std::string& s, uint32_t v)
{
    put_u16(s, v & 0xFFFF);
    put_u16(s, v >> 16);
}

inline std::string fmt_chunk(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t tag = 1)
{
    std::string s = "fmt ";
    put_u32(s, 16);
    put_u16(s, tag);
    put_u16(s, channels);
    put_u32(s, rate);
    put_u32(s, rate * channels * bits / 8);
    put_u16(s, uint16_t(channels * bits / 8));
    put_u16(s, bits);
    return s;
}

inline std::string chunk(const std::string& id, const std::string& body)
{
    std::string s = id;
    put_u32(s, uint32_t(body.size()));
    return s + body;
}

inline std::string riff(const std::string& chunks)
{
    std::string s = "RIFF";
    put_u32(s, uint32_t(chunks.size() + 4));
    return s + "WAVE" + chunks;
}

// A 16-bit WAV of the given samples (interleaved).
inline std::string wav16(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate)
{
    std::string data;
    data.reserve(samples.size() * 2);
    for (int16_t v : samples)
        put_u16(data, uint16_t(v));
    return riff(fmt_chunk(channels, rate, 16) + chunk("data", data));
}

// A ramp that never repeats within 65536 samples, so that a lost or doubled sample shows.
inline std::vector<int16_t> ramp(size_t count, int32_t seed = 0)
{
    std::vector<int16_t> v(count);
    for (size_t i = 0; i < count; ++i)
        v[i] = int16_t(uint16_t((i * 7 + uint32_t(seed)) & 0xFFFF));
    return v;
}

// Ogg Vorbis of a sine tone (quality 0.4).
std::string encode_ogg(uint32_t frames, int channels, int rate, double hz = 440.0);

} // namespace soundtest
