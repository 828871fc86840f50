#pragma once
// Device textures that keep a system-memory copy beside the video texture, survive device loss,
// build their mip levels in software and may carry an 8-bit palette.
#include <cstdint>
#include <memory>
#include <vector>

#include "d3d/Resource.h"
#include "imaging/PelFmt.h"

namespace tovak::g::d3d {

class Surface;

class BaseTexture : public ResourceD3D {
public:
    using ResourceD3D::ResourceD3D;
    virtual void set_to_stage(DWORD stage) = 0;
    virtual uint64_t video_memory_size() const { return 0; }
};

struct TextureDesc {
    uint32_t width = 0, height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    uint32_t levels = 1;
    D3DPOOL pool = D3DPOOL_MANAGED;
    DWORD usage = 0;
    int32_t filter = 0;                       // imaging resample mode of the mip levels
    const tovak::g::PelFmt* source = nullptr; // the palette of P8 textures; may be null
};

class Texture : public BaseTexture {
public:
    explicit Texture(Device* device);
    ~Texture() override;

    // Clamps the size, substitutes the format, then allocates.
    void create(const TextureDesc& desc);
    void allocate(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t levels, D3DPOOL pool, DWORD usage,
                  int32_t filter, const tovak::g::PelFmt* source);
    void free();
    void restore() override;
    void release() override;
    // Sends a changed system copy to the video texture.
    void upload();
    void sync_from_device();
    // The caller owns the surface; writing through it changes the system copy. Null when missing.
    std::unique_ptr<Surface> get_surface_level(uint32_t level);
    void set_to_stage(DWORD stage) override;
    uint64_t video_memory_size() const override;
    void generate_mipmaps();

    IDirect3DTexture9* video_texture() const { return static_cast<IDirect3DTexture9*>(d3d_resource()); }
    IDirect3DTexture9* system_texture() const { return system_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    D3DFORMAT format() const { return format_; }
    uint32_t level_count() const { return levels_; }
    D3DPOOL pool() const { return pool_; }
    bool dirty() const { return dirty_; }
    int32_t palette_slot() const { return palette_slot_; }
    const tovak::g::PelFmt& pel_format() const { return pel_format_; }

private:
    void set_video_texture(IDirect3DTexture9* t) { set_d3d_resource(t); }

    IDirect3DTexture9* system_ = nullptr; // one reference (also for the shared managed texture)
    int32_t palette_slot_ = -1;
    uint32_t levels_ = 0;
    std::vector<bool> newer_on_device_, uploaded_;
    uint32_t width_ = 0, height_ = 0;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    tovak::g::PelFmt pel_format_;
    std::unique_ptr<tovak::g::Palette> palette_;
    D3DPOOL pool_ = D3DPOOL_SYSTEMMEM;
    DWORD usage_ = 0;
    int32_t filter_ = 0;
    bool dirty_ = false;
};

} // namespace tovak::g::d3d
