#pragma once
// Private to platform/d3d9/: the objects behind the interfaces. Pixel storage lives in surfaces;
// a texture owns its level surfaces, which share its reference count. A device lists every
// resource it made, so that Reset can refuse while default-pool resources live and so that a
// destroyed device leaves its resources usable on their own.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "d3d9/Control.h"
#include "d3d9/Raster_local.h"
#include "d3d9/d3d9.h"

namespace d3d9::detail {

class Device_Impl_;
class Texture_Impl_;

// Scripted failures: the result a call answers now, or D3D_OK when it runs normally.
HRESULT scripted(Call call);

// Reference counts of all objects: `bound` counts the references the device holds through its
// bindings (textures, stream sources, targets), which do not keep a default-pool resource "alive"
// for Reset.
class RefCounted {
public:
    ULONG add_ref() { return ++refs_; }
    ULONG release_ref();
    void bind()
    {
        ++bound_;
        add_ref();
    }
    // Turns the creation reference into one held by the device.
    void adopt() { ++bound_; }
    void unbind()
    {
        --bound_;
        release_ref();
    }
    ULONG public_refs() const { return refs_ - bound_; }

protected:
    virtual ~RefCounted() = default;
    virtual void destroy() { delete this; }

private:
    ULONG refs_ = 1, bound_ = 0;
};

// The device side of every resource.
class ResourceBase {
public:
    explicit ResourceBase(Device_Impl_* device);
    virtual ~ResourceBase();
    Device_Impl_* device() const { return device_; }
    void detach() { device_ = nullptr; }
    virtual D3DPOOL pool_of() const = 0;
    virtual ULONG live_refs() const = 0;
    virtual bool is_device_owned() const { return false; }

private:
    Device_Impl_* device_;
};

// Pixel blocks of large surfaces go back to a small pool for the next surface of the same size (as
// a driver keeps its video memory), so a picture made again and again finds its memory in place.
struct PooledBits {
    size_t size = 0;
    void operator()(uint8_t* p) const;
};

class Surface_Impl_ final : public IDirect3DSurface9, public RefCounted, public ResourceBase {
public:
    // A level of `container` (sharing its count), or a standalone surface registered with device.
    Surface_Impl_(Device_Impl_* device, Texture_Impl_* container, UINT width, UINT height, D3DFORMAT format,
                  DWORD usage, D3DPOOL pool, bool lockable);
    ~Surface_Impl_() override = default;

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    D3DPOOL GetPool() override { return desc_.Pool; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    D3DPOOL pool_of() const override { return desc_.Pool; }
    ULONG live_refs() const override { return public_refs(); }
    bool is_device_owned() const override { return device_owned_; }
    void set_device_owned() { device_owned_ = true; }

    // The device's own references (bindings) go to the container for levels.
    void bind_ref();
    void unbind_ref();

    const D3DSURFACE_DESC& desc() const { return desc_; }
    // The pixels, with a clear put off written first (as by every reader of them below).
    uint8_t* bits()
    {
        settle_deferred(raw_target());
        return bits_.get();
    }
    int32_t pitch() const { return pitch_; }
    int32_t bytes() const { return bytes_; }
    bool locked() const { return locked_; }
    bool valid() const { return bits_ != nullptr; }
    Texture_Impl_* container() const { return container_; }
    Device_Impl_* owner() const;
    void touch() { ++version_; }
    // Whether the unused alpha bits of X8R8G8B8 pixels may read other than 255: new storage,
    // writable locks and copies of such pixels open them; a clear of the whole surface closes them
    // (the rasterizer and the stretches store them as 255).
    bool x_bits_open() const { return x_bits_open_; }
    void set_x_bits_open(bool open) { x_bits_open_ = open; }
    TargetView target();
    // target() for the rasterizer: a clear put off stays put off, for the draw to write or cover.
    TargetView draw_target();
    // Puts off a fill of r (inside the surface) with value, in the surface's format, until the
    // pixels are next read or written; one put off before is written first unless r covers it.
    void defer_fill(const RECT& r, uint32_t value);
    // The pixels as 0xAARRGGBB texels, decoded into a cache when stored in another format.
    TexLevelView view(const uint32_t* palette, uint64_t palette_key);
    // view() of a surface in a format without palette, kept from one draw call to the next while
    // the pixels are unchanged (worked out afresh while locked).
    const TexLevelView& unpaletted_view()
    {
        if (kept_view_version_ != version_ || locked_) {
            kept_view_ = view(nullptr, 0);
            kept_view_version_ = locked_ ? ~0ull : version_;
        }
        return kept_view_;
    }
    // Whether every A8R8G8B8 pixel's alpha reads 255, worked out once a change of the pixels; false
    // for render targets (their pixels change with each draw) and while locked.
    bool alpha_all_opaque();

private:
    TargetView raw_target();

    Texture_Impl_* container_;
    D3DSURFACE_DESC desc_{};
    int32_t bytes_ = 0, pitch_ = 0;
    std::unique_ptr<uint8_t[], PooledBits> bits_;
    bool lockable_ = true;
    bool device_owned_ = false;
    bool locked_ = false;
    bool x_bits_open_ = true;
    DeferredFill deferred_;
    uint64_t version_ = 0;
    std::vector<uint32_t> cache_;
    uint64_t cache_version_ = ~0ull, cache_key_ = ~0ull;
    uint64_t opaque_version_ = ~0ull;
    bool opaque_ = false;
    TexLevelView kept_view_{};
    uint64_t kept_view_version_ = ~0ull;
    RowRuns runs_;
};

class Texture_Impl_ final : public IDirect3DTexture9, public RefCounted, public ResourceBase {
public:
    Texture_Impl_(Device_Impl_* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                  D3DPOOL pool);

    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release_ref(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    D3DPOOL GetPool() override { return pool_; }
    DWORD GetLevelCount() override { return DWORD(levels_.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT* rect) override;

    D3DPOOL pool_of() const override { return pool_; }
    ULONG live_refs() const override { return public_refs(); }
    Device_Impl_* owner() const { return device(); }
    Surface_Impl_* level(UINT i) { return levels_[i].get(); }
    UINT levels() const { return UINT(levels_.size()); }
    DWORD usage() const { return usage_; }
    D3DFORMAT format() const { return format_; }
    bool dirty() const { return dirty_; }
    void mark_dirty() { dirty_ = true; }
    void clear_dirty() { dirty_ = false; }

private:
    std::vector<std::unique_ptr<Surface_Impl_>> levels_;
    D3DPOOL pool_;
    DWORD usage_;
    D3DFORMAT format_;
    bool dirty_ = true;
};

class VertexBuffer_Impl_ final : public IDirect3DVertexBuffer9, public RefCounted, public ResourceBase {
public:
    VertexBuffer_Impl_(Device_Impl_* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release_ref(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    D3DPOOL GetPool() override { return pool_; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    D3DPOOL pool_of() const override { return pool_; }
    ULONG live_refs() const override { return public_refs(); }
    const uint8_t* data() const { return data_.get(); }
    UINT length() const { return length_; }

private:
    std::unique_ptr<uint8_t[]> data_;
    UINT length_;
    DWORD usage_, fvf_;
    D3DPOOL pool_;
    int32_t locks_ = 0;
};

} // namespace d3d9::detail
