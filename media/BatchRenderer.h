#pragma once
// A vertex batcher over one pooled dynamic vertex buffer of a device. The renderer's drawing
// paths draw each primitive at once from memory, so what a flush finds to draw is only what
// callers queued through lock_vertices themselves.
#include <cstdint>
#include <limits>
#include <memory>

#include "d3d/Device.h"
#include "d3d/VertexBuffer.h"

namespace tovak::g::d3d {

template <typename Vertex>
class BatchRenderer {
public:
    static constexpr uint32_t fvf = 0x2C4;
    static constexpr uint32_t stride = sizeof(Vertex);

    BatchRenderer() = default;
    BatchRenderer(const BatchRenderer&) = delete;
    BatchRenderer& operator=(const BatchRenderer&) = delete;
    virtual ~BatchRenderer()
    {
        if (active_)
            flush();
    }

    // Takes a buffer for 3 x n vertices (60000 when that passes 65534) and binds it; nothing
    // while active.
    void begin(Device& device, uint32_t n)
    {
        if (active_)
            return;
        device_ = &device;
        capacity_ = static_cast<uint16_t>(3 * n <= 65534 ? 3 * n : 60000);
        buffer_ = device.get_dynamic_vertex_buffer(stride, capacity_, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
        if (device.fvf() != fvf)
            device.set_fvf(fvf);
        if (buffer_)
            buffer_->bind(stride, 0);
        first_ = 0;
        count_ = 0;
        active_ = true;
        draw_on_flush_ = true;
    }

    // Room for count vertices of the primitive type at the end of the queue; null when the
    // buffer cannot take them or is refused.
    Vertex* lock_vertices(D3DPRIMITIVETYPE type, uint16_t count)
    {
        if (!active_ || !buffer_ || (locked_ && type_ != static_cast<int>(type)) || count_ + count > capacity_)
            return nullptr;
        if (!locked_) {
            locked_ = static_cast<Vertex*>(buffer_->lock(0, 0, D3DLOCK_DISCARD));
            if (!locked_)
                return nullptr;
            type_ = static_cast<int>(type);
        }
        Vertex* at = locked_ + count_;
        count_ = static_cast<uint16_t>(count_ + count);
        return at;
    }

    // Draws what is queued and ends the batch.
    void flush()
    {
        if (locked_) {
            buffer_->unlock();
            locked_ = nullptr;
            if (count_ && draw_on_flush_ && device_) {
                uint32_t primitives = 0;
                switch (type_) {
                case D3DPT_LINELIST: primitives = count_ / 2u; break;
                case D3DPT_TRIANGLELIST: primitives = count_ / 3u; break;
                default: primitives = count_ >= 2 ? count_ - 2u : 0u; break;
                }
                if (primitives)
                    device_->draw_primitive(static_cast<D3DPRIMITIVETYPE>(type_), static_cast<UINT>(first_),
                                            primitives);
            }
            count_ = 0;
        }
        active_ = false;
    }

    bool active() const { return active_; }
    uint16_t capacity() const { return capacity_; }
    uint16_t vertex_count() const { return count_; }

private:
    Device* device_ = nullptr;
    uint16_t capacity_ = 0;
    int first_ = 0;
    uint16_t count_ = 0;
    int type_ = std::numeric_limits<int>::max();
    bool active_ = false;
    bool draw_on_flush_ = true;
    std::shared_ptr<VertexBuffer> buffer_;
    Vertex* locked_ = nullptr;
};

} // namespace tovak::g::d3d
