#pragma once
// A vertex buffer of a device; the Direct3D buffer is made on first use and, in the default pool,
// dropped before every reset and made again when next used.
#include <cstdint>
#include <utility>
#include <vector>

#include "d3d/Resource.h"

namespace tovak::g::d3d {

class VertexBuffer : public ResourceD3D {
public:
    explicit VertexBuffer(Device* device);

    // Size rounded up to a multiple of 32; write position 0; creates nothing yet.
    void allocate(uint32_t size, DWORD usage, D3DPOOL pool);
    void restore() override; // makes the Direct3D buffer when missing
    void release() override; // drops it in the default pool

    // restore, then makes the buffer stream source 0 unless it already is.
    void bind(uint32_t stride, uint32_t offset);
    // Locks a range (size 0: to the end); null when Direct3D refused. Each lock needs an unlock.
    void* lock(uint32_t offset, uint32_t size, DWORD flags);
    void unlock();

    int32_t lock_count() const { return lock_count_; }
    // The buffer counts as full until its writer starts it over.
    void reset_position() { position_ = size_; }
    uint32_t position() const { return position_; }
    void set_position(uint32_t position) { position_ = position < size_ ? position : size_; }
    uint32_t size() const { return size_; }
    DWORD usage() const { return usage_; }
    D3DPOOL pool() const { return pool_; }
    IDirect3DVertexBuffer9* buffer() const { return static_cast<IDirect3DVertexBuffer9*>(d3d_resource()); }

private:
    uint32_t position_ = 0;
    DWORD usage_ = 0;
    D3DPOOL pool_ = D3DPOOL_DEFAULT;
    uint32_t size_ = 0;
    int32_t lock_count_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> free_blocks_; // (offset, size)
};

} // namespace tovak::g::d3d
