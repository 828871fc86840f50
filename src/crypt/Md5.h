/*
 * Declares MD5 as a Hash that takes its input in pieces and yields 16 bytes.
 */
#pragma once
// MD5 as published in RFC 1321.
#include "crypt/Hash.h"

#include <cstdint>

namespace tovak::crypt {

class Md5 : public Hash {
public:
    static constexpr size_t digest_size = 16;

    Md5();

protected:
    void init_() override;
    void update_(const uint8_t* bytes, size_t count) override;
    const uint8_t* finish_() override;

private:
    void process_block(const uint8_t* block);

    uint32_t state_[4];
    uint64_t length_bits_ = 0;
    // Holds the input bytes that do not yet fill a block.
    uint8_t buffer_[64];
    uint8_t digest_[digest_size];
};

} // namespace tovak::crypt
