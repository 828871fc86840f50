#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "d3d9/Device_local.h"
#include "d3d9/Formats_local.h"
#include "d3d9/Objects_local.h"

namespace d3d9::detail {

namespace {

bool rect_ok(const RECT& r, UINT w, UINT h)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && UINT(r.right) <= w &&
           UINT(r.bottom) <= h;
}

} // namespace

ULONG RefCounted::release_ref()
{
    if (refs_ == 0)
        return 0; // a Release too many: ignored rather than freeing twice
    const ULONG left = --refs_;
    if (left == 0)
        destroy();
    return left;
}

ResourceBase::ResourceBase(Device_Impl_* device) : device_(device)
{
    if (device_)
        device_->add_resource(this);
}

ResourceBase::~ResourceBase()
{
    if (device_)
        device_->remove_resource(this);
}

// ---- Surfaces -----------------------------------------------------------------------------

namespace {

// Blocks of at least a megabyte, up to four of them, wait for a surface of their size. Blocks
// start on a cache line, so that rows whose pitch is a multiple of 32 bytes can be streamed.
class BitsPool {
public:
    static constexpr size_t min_size = size_t(1) << 20;
    static constexpr size_t max_kept = 4;
    static constexpr size_t alignment = 64;

    uint8_t* take(size_t size)
    {
        uint8_t* p = nullptr;
        if (size >= min_size) {
            std::lock_guard<std::mutex> guard(lock_);
            for (auto it = kept_.begin(); it != kept_.end(); ++it)
                if (it->first == size) {
                    p = it->second;
                    kept_.erase(it);
                    break;
                }
        }
        if (!p)
            p = static_cast<uint8_t*>(std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment));
        if (p)
            std::memset(p, 0, size); // a new surface reads as transparent black
        return p;
    }

    void give(uint8_t* p, size_t size)
    {
        if (!p)
            return;
        if (size >= min_size) {
            std::lock_guard<std::mutex> guard(lock_);
            if (kept_.size() == max_kept) {
                std::free(kept_.front().second);
                kept_.erase(kept_.begin());
            }
            kept_.emplace_back(size, p);
            return;
        }
        std::free(p);
    }

private:
    std::mutex lock_;
    std::vector<std::pair<size_t, uint8_t*>> kept_;
};

// Never destroyed: surfaces may outlive the other statics.
BitsPool& bits_pool()
{
    static BitsPool* pool = new BitsPool;
    return *pool;
}

uint8_t* take_bits(size_t size) { return bits_pool().take(size); }
void give_bits(uint8_t* p, size_t size) { bits_pool().give(p, size); }

} // namespace

Surface_Impl_::Surface_Impl_(Device_Impl_* device, Texture_Impl_* container, UINT width, UINT height, D3DFORMAT format,
                             DWORD usage, D3DPOOL pool, bool lockable)
    : ResourceBase(container ? nullptr : device), container_(container), lockable_(lockable)
{
    desc_.Format = format;
    desc_.Type = D3DRTYPE_SURFACE;
    desc_.Usage = usage;
    desc_.Pool = pool;
    desc_.MultiSampleType = D3DMULTISAMPLE_NONE;
    desc_.Width = width;
    desc_.Height = height;
    bytes_ = format_bytes(format);
    pitch_ = int32_t((uint64_t(width) * uint64_t(bytes_) + 3) & ~uint64_t(3));
    const size_t size = size_t(pitch_) * height + 32;
    bits_ = std::unique_ptr<uint8_t[], PooledBits>(take_bits(size), PooledBits{size});
}

void PooledBits::operator()(uint8_t* p) const { give_bits(p, size); }

ULONG Surface_Impl_::AddRef() { return container_ ? container_->add_ref() : add_ref(); }
ULONG Surface_Impl_::Release() { return container_ ? container_->release_ref() : release_ref(); }

void Surface_Impl_::bind_ref()
{
    if (container_)
        container_->bind();
    else
        bind();
}

void Surface_Impl_::unbind_ref()
{
    if (container_)
        container_->unbind();
    else
        unbind();
}

Device_Impl_* Surface_Impl_::owner() const { return container_ ? container_->device() : device(); }

HRESULT Surface_Impl_::GetDevice(IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = owner();
    if (!*device)
        return D3DERR_INVALIDCALL;
    (*device)->AddRef();
    return D3D_OK;
}

HRESULT Surface_Impl_::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}

HRESULT Surface_Impl_::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (const HRESULT hr = scripted(Call::LockRect); hr != D3D_OK)
        return hr;
    if (!locked || locked_ || !bits_ || !lockable_)
        return D3DERR_INVALIDCALL;
    settle_deferred(raw_target());
    // Default-pool surfaces are lockable only when dynamic (or made lockable, as back buffers).
    if (desc_.Pool == D3DPOOL_DEFAULT && container_ && !(desc_.Usage & D3DUSAGE_DYNAMIC))
        return D3DERR_INVALIDCALL;
    RECT r{0, 0, LONG(desc_.Width), LONG(desc_.Height)};
    if (rect) {
        if (!rect_ok(*rect, desc_.Width, desc_.Height))
            return D3DERR_INVALIDCALL;
        r = *rect;
    }
    locked_ = true;
    if (!(flags & D3DLOCK_READONLY))
        x_bits_open_ = true;
    locked->Pitch = pitch_;
    locked->pBits = bits_.get() + size_t(r.top) * size_t(pitch_) + size_t(r.left) * size_t(bytes_);
    if (container_ && !(flags & (D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE)))
        container_->mark_dirty();
    return D3D_OK;
}

HRESULT Surface_Impl_::UnlockRect()
{
    if (const HRESULT hr = scripted(Call::UnlockRect); hr != D3D_OK)
        return hr;
    if (!locked_)
        return D3DERR_INVALIDCALL;
    locked_ = false;
    touch();
    return D3D_OK;
}

TargetView Surface_Impl_::raw_target()
{
    TargetView t;
    t.bits = bits_.get();
    t.width = int32_t(desc_.Width);
    t.height = int32_t(desc_.Height);
    t.pitch = pitch_;
    t.format = desc_.Format;
    t.deferred = &deferred_;
    return t;
}

TargetView Surface_Impl_::target()
{
    TargetView t = raw_target();
    settle_deferred(t);
    t.deferred = nullptr;
    return t;
}

TargetView Surface_Impl_::draw_target() { return raw_target(); }

void Surface_Impl_::defer_fill(const RECT& r, uint32_t value)
{
    detail::defer_fill(raw_target(), r, value);
    touch();
}

bool Surface_Impl_::alpha_all_opaque()
{
    if (locked_ || (desc_.Usage & D3DUSAGE_RENDERTARGET) || desc_.Format != D3DFMT_A8R8G8B8 || !bits_)
        return false;
    settle_deferred(raw_target());
    if (opaque_version_ != version_) {
        opaque_version_ = version_;
        opaque_ = true;
        for (UINT y = 0; y < desc_.Height && opaque_; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(bits_.get() + size_t(y) * size_t(pitch_));
            uint32_t all = 0xFF000000u;
            for (UINT x = 0; x < desc_.Width; ++x)
                all &= row[x];
            opaque_ = (all >> 24) == 0xFFu;
        }
    }
    return opaque_;
}

TexLevelView Surface_Impl_::view(const uint32_t* palette, uint64_t palette_key)
{
    TexLevelView v{};
    v.width = int32_t(desc_.Width);
    v.height = int32_t(desc_.Height);
    if (!bits_)
        return TexLevelView{};
    settle_deferred(raw_target());
    switch (desc_.Format) {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_R3G3B2: v.opaque = true; break;
    case D3DFMT_A8R8G8B8: v.opaque = alpha_all_opaque(); break;
    default: break;
    }
    uint32_t orm = 0;
    if (is_direct_argb(desc_.Format, &orm)) {
        v.texels = reinterpret_cast<const uint32_t*>(bits_.get());
        v.pitch = pitch_ / 4;
        v.or_mask = orm;
        // The pixels change unseen while locked, and a render target's with each draw into it.
        if (!locked_ && !(desc_.Usage & D3DUSAGE_RENDERTARGET)) {
            runs_.version = &version_;
            v.runs = &runs_;
        }
        return v;
    }
    const bool paletted = desc_.Format == D3DFMT_P8 || desc_.Format == D3DFMT_A8P8;
    const uint64_t key = paletted ? palette_key : 0;
    if (cache_version_ != version_ || cache_key_ != key || cache_.empty()) {
        cache_.resize(size_t(desc_.Width) * desc_.Height);
        for (UINT y = 0; y < desc_.Height; ++y)
            decode_row(desc_.Format, bits_.get() + size_t(y) * size_t(pitch_), cache_.data() + size_t(y) * desc_.Width,
                       int32_t(desc_.Width), palette);
        cache_version_ = version_;
        cache_key_ = key;
    }
    v.texels = cache_.data();
    v.pitch = int32_t(desc_.Width);
    return v;
}

// ---- Textures -----------------------------------------------------------------------------

Texture_Impl_::Texture_Impl_(Device_Impl_* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                             D3DPOOL pool)
    : ResourceBase(device), pool_(pool), usage_(usage), format_(format)
{
    UINT w = width, h = height;
    for (UINT i = 0; i < levels; ++i) {
        levels_.push_back(std::make_unique<Surface_Impl_>(device, this, w, h, format, usage, pool, true));
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
}

HRESULT Texture_Impl_::GetDevice(IDirect3DDevice9** device)
{
    if (!device || !this->device())
        return D3DERR_INVALIDCALL;
    *device = this->device();
    (*device)->AddRef();
    return D3D_OK;
}

HRESULT Texture_Impl_::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= levels_.size() || !desc)
        return D3DERR_INVALIDCALL;
    *desc = levels_[level]->desc();
    return D3D_OK;
}

HRESULT Texture_Impl_::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    *surface = levels_[level].get();
    add_ref();
    return D3D_OK;
}

HRESULT Texture_Impl_::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    return levels_[level]->LockRect(locked, rect, flags);
}

HRESULT Texture_Impl_::UnlockRect(UINT level)
{
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    return levels_[level]->UnlockRect();
}

HRESULT Texture_Impl_::AddDirtyRect(const RECT* rect)
{
    if (rect && !rect_ok(*rect, levels_[0]->desc().Width, levels_[0]->desc().Height))
        return D3DERR_INVALIDCALL;
    dirty_ = true;
    return D3D_OK;
}

// ---- Vertex buffers -----------------------------------------------------------------------

VertexBuffer_Impl_::VertexBuffer_Impl_(Device_Impl_* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : ResourceBase(device), length_(length), usage_(usage), fvf_(fvf), pool_(pool)
{
    data_.reset(new (std::nothrow) uint8_t[length]);
    if (data_)
        std::memset(data_.get(), 0, length);
}

HRESULT VertexBuffer_Impl_::GetDevice(IDirect3DDevice9** device)
{
    if (!device || !this->device())
        return D3DERR_INVALIDCALL;
    *device = this->device();
    (*device)->AddRef();
    return D3D_OK;
}

HRESULT VertexBuffer_Impl_::Lock(UINT offset, UINT size, void** data, DWORD)
{
    if (const HRESULT hr = scripted(Call::LockVertexBuffer); hr != D3D_OK)
        return hr;
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (offset >= length_)
        return D3DERR_INVALIDCALL;
    if (size == 0)
        size = length_ - offset; // 0 locks up to the end
    if (uint64_t(offset) + size > length_)
        return D3DERR_INVALIDCALL;
    *data = data_.get() + offset;
    ++locks_;
    return D3D_OK;
}

HRESULT VertexBuffer_Impl_::Unlock()
{
    if (locks_ == 0)
        return D3DERR_INVALIDCALL;
    --locks_;
    return D3D_OK;
}

HRESULT VertexBuffer_Impl_::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Format = D3DFMT_VERTEXDATA;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Size = length_;
    desc->FVF = fvf_;
    return D3D_OK;
}

} // namespace d3d9::detail
