/*
 * Computes MD5 over a byte stream in blocks of 64 bytes. update_ first completes a partly filled
 * buffer_, then hashes whole blocks straight from the caller's memory and keeps the rest; finish_
 * pads that rest and writes the digest. They share length_bits_, which also tells how many bytes
 * wait in buffer_.
 */
#include "crypt/Md5.h"

#include <cstring>

#include "win32/LittleEndian.h"

namespace tovak::crypt {

namespace {

constexpr uint32_t k_table[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must lie between 1 and 31, as a shift by 32 would be undefined; the shifts used here run from
// 4 to 23.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

} // namespace

// Calling init_ here makes a new object ready for update without a call to init.
Md5::Md5() : Hash(digest_size)
{
    std::memset(buffer_, 0, sizeof buffer_);
    std::memset(digest_, 0, sizeof digest_);
    init_();
}

void Md5::init_()
{
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
    length_bits_ = 0;
}

void Md5::process_block(const uint8_t* block)
{
    uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = win32::read_u32_le(block + 4 * i);

    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        switch (i / 16) {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            // The word order changes with the round: here i = 16 gives 81 % 16 = 1 and i = 17
            // gives 86 % 16 = 6.
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        uint32_t t = d;
        d = c;
        c = b;
        b = b + rotl(a + f + k_table[i] + m[g], shifts[i / 16][i % 4]);
        a = t;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void Md5::update_(const uint8_t* bytes, size_t count)
{
    // With 70 bytes seen so far, 6 wait in buffer_ and 58 more complete the block.
    size_t used = static_cast<size_t>((length_bits_ / 8) % 64);
    length_bits_ += static_cast<uint64_t>(count) * 8;
    if (used) {
        size_t take = count < 64 - used ? count : 64 - used;
        std::memcpy(buffer_ + used, bytes, take);
        bytes += take;
        count -= take;
        used += take;
        if (used < 64)
            return;
        process_block(buffer_);
    }
    for (; count >= 64; bytes += 64, count -= 64)
        process_block(bytes);
    if (count)
        std::memcpy(buffer_, bytes, count);
}

const uint8_t* Md5::finish_()
{
    uint64_t length = length_bits_;
    size_t used = static_cast<size_t>((length / 8) % 64);
    buffer_[used++] = 0x80;
    // The length needs the last 8 bytes of a block. A rest of 55 bytes gives used = 56 and still
    // fits; a rest of 56 gives 57 and takes one more block.
    if (used > 56) {
        std::memset(buffer_ + used, 0, 64 - used);
        process_block(buffer_);
        used = 0;
    }
    std::memset(buffer_ + used, 0, 56 - used);
    // MD5 stores the bit count with its low byte first.
    for (int i = 0; i < 8; ++i)
        buffer_[56 + i] = static_cast<uint8_t>(length >> (8 * i));
    process_block(buffer_);

    length_bits_ = 0;
    std::memset(buffer_, 0, sizeof buffer_);
    for (int i = 0; i < 4; ++i)
        win32::write_u32_le(digest_ + 4 * i, state_[i]);
    return digest_;
}

} // namespace tovak::crypt
