/*
 * Runs a digest algorithm through the hooks of a derived class and checks the order of calls
 * around them. The pointer digest_ carries the state: null while bytes may still be added, set
 * once finish has a result. So update and finish raise while it is set, and value raises while it
 * is null.
 */
#include "crypt/Hash.h"

namespace tovak::crypt {

namespace {
constexpr const char* not_initialized_pre = "Precondition failed: hash is not initialized.";
constexpr const char* not_initialized_post = "Postcondition failed: hash is not initialized.";

bool is_unusable(const uint8_t* p) { return p == nullptr || reinterpret_cast<uintptr_t>(p) == ~uintptr_t(0); }
} // namespace

void Hash::init()
{
    digest_ = nullptr;
    init_();
    if (digest_)
        TOVAK_RAISE("tovak::crypt::Hash::init", Exception(not_initialized_post));
}

void Hash::update(const void* bytes, size_t count)
{
    // A digest still held means that the computation has ended, and only init clears it.
    if (digest_)
        TOVAK_RAISE("tovak::crypt::Hash::update", Exception(not_initialized_pre));
    update_(static_cast<const uint8_t*>(bytes), count);
    if (digest_)
        TOVAK_RAISE("tovak::crypt::Hash::update", Exception(not_initialized_post));
}

const uint8_t* Hash::finish()
{
    if (digest_)
        TOVAK_RAISE("tovak::crypt::Hash::finish", Exception(not_initialized_pre));
    const uint8_t* result = finish_();
    // An unusable result is never kept, so value() cannot read through it.
    if (is_unusable(result))
        TOVAK_RAISE("tovak::crypt::Hash::finish", Exception("Can not finish hash computation."));
    digest_ = result;
    if (digest_size_ == 0)
        TOVAK_RAISE("tovak::crypt::Hash::finish", Exception("Invalid size."));
    return digest_;
}

uint8_t Hash::value(size_t index) const
{
    if (!digest_)
        TOVAK_RAISE("tovak::crypt::Hash::value", Exception("Hash processing is not finished."));
    // For a 16-byte digest the valid indexes are 0 to 15.
    if (index >= digest_size_)
        TOVAK_RAISE("tovak::crypt::Hash::value", Exception("Precondition failed: index is out of range."));
    return digest_[index];
}

size_t Hash::size() const
{
    if (digest_size_ == 0)
        TOVAK_RAISE("tovak::crypt::Hash::size", Exception("Invalid size."));
    return digest_size_;
}

} // namespace tovak::crypt
