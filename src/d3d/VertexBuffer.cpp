/*
 * allocate only records size, usage and pool. bind and lock run restore first, so a buffer dropped
 * by release comes back at its next use, with its old contents gone.
 */
#include "d3d/VertexBuffer.h"

#include "d3d/Device.h"
#include "d3d/excd3d.h"

namespace tovak::g::d3d {

VertexBuffer::VertexBuffer(Device* device) : ResourceD3D(device) {}

void VertexBuffer::allocate(uint32_t size, DWORD usage, D3DPOOL pool)
{
    // Rounds up by filling the low five bits: 33 becomes 32, then 63, then 64, while 32 stays 32.
    size_ = size == 0 ? 0 : ((size - 1) | 31u) + 1;
    usage_ = usage;
    pool_ = pool;
    position_ = 0;
    free_blocks_.assign(1, {0u, size_});
}

void VertexBuffer::restore()
{
    if (buffer() || !device() || size_ == 0)
        return;
    set_d3d_resource(device()->create_vertex_buffer(size_, usage_, 0, pool_));
}

void VertexBuffer::release()
{
    if (pool_ == D3DPOOL_DEFAULT) {
        release_d3d_resource();
        lock_count_ = 0;
    }
}

void VertexBuffer::bind(uint32_t stride, uint32_t offset)
{
    restore();
    if (device())
        device()->set_stream_source_if_changed(0, buffer(), stride, offset);
}

void* VertexBuffer::lock(uint32_t offset, uint32_t size, DWORD flags)
{
    restore();
    // Subtracting instead of adding keeps a huge size from wrapping round and passing the test.
    if (!buffer() || offset > size_ || size > size_ - offset)
        return nullptr;
    void* data = nullptr;
    if (FAILED(check_res(buffer()->Lock(offset, size, &data, flags))) || !data)
        return nullptr;
    ++lock_count_;
    return data;
}

void VertexBuffer::unlock()
{
    if (!buffer() || lock_count_ == 0)
        return;
    check_res(buffer()->Unlock());
    --lock_count_;
}

} // namespace tovak::g::d3d
