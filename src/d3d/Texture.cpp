/*
 * Keeps a texture in up to two places: the video texture used for drawing and a system copy that
 * callers read and write. In the managed and system memory pools both are the same object;
 * otherwise writes go to the system copy, set a dirty flag and are sent over when the texture is
 * next put on a stage. Video memory can thus be given up for a device reset and filled again from
 * the system copy. The device functions that fit a requested size and format to the hardware are
 * here too.
 */
#include "d3d/Texture.h"

#include <algorithm>

#include "d3d/Device.h"
#include "d3d/Surface.h"
#include "d3d/d3d.h"
#include "d3d/excd3d.h"
#include "imaging/PixelFormat.h"

namespace tovak::g::d3d {

Texture::Texture(Device* device) : BaseTexture(device) {}

Texture::~Texture() { free(); }

// Size and format are fitted to the device first, so the texture may differ from what the
// description asked for.
void Texture::create(const TextureDesc& d)
{
    if (!device())
        return;
    uint32_t w = d.width, h = d.height;
    device()->clamp_texture_size(w, h);
    const D3DFORMAT f = device()->find_pel_equ(d.format, d.usage);
    allocate(w, h, f, d.levels, d.pool, d.usage, d.filter, d.source);
}

// For the default pool only the system copy is made here; the video texture waits for restore,
// which set_to_stage calls.
void Texture::allocate(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t levels, D3DPOOL pool, DWORD usage,
                       int32_t filter, const tovak::g::PelFmt* source)
{
    free();
    usage_ = usage;
    filter_ = filter;
    levels_ = levels;
    pool_ = pool;
    width_ = width;
    height_ = height;
    format_ = format;
    dirty_ = false;
    Device* dev = device();
    if (dev) {
        if (pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM) {
            IDirect3DTexture9* t = dev->create_direct3d_texture(width, height, format, levels, usage, pool);
            set_video_texture(t);
            if (t) {
                // The one object is held through two pointers, and free releases each of them, so
                // it needs a second reference.
                t->AddRef();
                system_ = t;
            }
        } else if (!(usage & D3DUSAGE_DEPTHSTENCIL)) {
            system_ = dev->create_direct3d_texture(width, height, format, levels, 0, D3DPOOL_SYSTEMMEM);
        }
    }
    // Reads back the real count, since a request for 0 levels means a full chain: 256 x 256 then
    // has 9.
    levels_ = system_ ? system_->GetLevelCount() : 1;
    palette_.reset();
    if (format == D3DFMT_P8 && source && source->palette()) {
        const tovak::g::Palette* p = source->palette();
        palette_ = std::make_unique<tovak::g::Palette>(*p);
        pel_format_ = tovak::g::PelFmt(fmt::index8, palette_.get());
        uint32_t table[256];
        // Entries beyond the source palette's count stay opaque white.
        std::fill(std::begin(table), std::end(table), 0xFFFFFFFFu);
        const uint32_t n = std::min<uint32_t>(p->count(), 256);
        for (uint32_t i = 0; i < n; ++i)
            table[i] = tovak::g::convert_pixel(p->entry(i), p->entry_format(), fmt::rgba8888);
        if (dev)
            palette_slot_ = int32_t(dev->pal_add(table));
    } else {
        pel_format_ = tovak::g::PelFmt(pel_fmt_of(format));
    }
    newer_on_device_.assign(levels_, false);
    uploaded_.assign(levels_, false);
}

// Can be called repeatedly, as each pointer and the palette slot is reset once given back. The
// slot can only be returned while there is a device.
void Texture::free()
{
    release_d3d_resource();
    if (system_) {
        system_->Release();
        system_ = nullptr;
    }
    if (palette_slot_ >= 0 && device())
        device()->pal_free(uint32_t(palette_slot_));
    palette_slot_ = -1;
}

// Does nothing while a video texture exists, so it is cheap to call before each use. It creates
// the texture with the resolved level count, so that its chain matches the system copy.
void Texture::restore()
{
    if (pool_ == D3DPOOL_MANAGED || video_texture() || !device() || width_ == 0)
        return;
    set_video_texture(device()->create_direct3d_texture(width_, height_, format_, levels_, usage_, pool_));
    std::fill(newer_on_device_.begin(), newer_on_device_.end(), false);
    std::fill(uploaded_.begin(), uploaded_.end(), false);
    upload();
}

// Default-pool resources must be gone before a Direct3D 9 device can be reset, while those of
// other pools survive it.
void Texture::release()
{
    if (pool_ != D3DPOOL_DEFAULT)
        return;
    release_d3d_resource();
    // Marking the system copy dirty makes the next restore send it again. If level 0 was newer on
    // the device, the system copy is out of date and is not marked here.
    if (newer_on_device_.empty() || !newer_on_device_[0])
        dirty_ = true;
    std::fill(uploaded_.begin(), uploaded_.end(), false);
}

// Clears the dirty flag even when there is no video texture to receive the data, so restore has to
// come first.
void Texture::upload()
{
    if (!system_ || !dirty_)
        return;
    dirty_ = false;
    // UpdateTexture copies only the regions marked dirty, so the whole texture is marked.
    check_res(system_->AddDirtyRect(nullptr));
    if (system_ != video_texture() && video_texture() && device() && device()->device_p())
        check_res(device()->device_p()->UpdateTexture(system_, video_texture()));
    std::fill(uploaded_.begin(), uploaded_.end(), true);
}

// Copies levels flagged as newer on the device back into the system copy. Each flag is cleared
// even if its level cannot be read.
void Texture::sync_from_device()
{
    IDirect3DTexture9* video = video_texture();
    for (uint32_t i = 0; i < newer_on_device_.size(); ++i) {
        if (!newer_on_device_[i])
            continue;
        newer_on_device_[i] = false;
        // Only render targets can be read back; other default-pool textures are never flagged.
        if (!(usage_ & D3DUSAGE_RENDERTARGET) || !video || !system_ || !device() || !device()->device_p())
            continue;
        IDirect3DSurface9* from = nullptr;
        IDirect3DSurface9* to = nullptr;
        video->GetSurfaceLevel(i, &from);
        system_->GetSurfaceLevel(i, &to);
        if (from && to)
            device()->device_p()->GetRenderTargetData(from, to);
        // GetSurfaceLevel added a reference to each surface.
        if (from)
            from->Release();
        if (to)
            to->Release();
    }
}

// Reads back from the device first so that the caller sees current pixels. The returned surface
// takes over the reference from GetSurfaceLevel and gets this texture's pixel format, palette
// included.
std::unique_ptr<Surface> Texture::get_surface_level(uint32_t level)
{
    sync_from_device();
    if (!system_ || level >= levels_)
        return nullptr;
    IDirect3DSurface9* s = nullptr;
    if (FAILED(check_res(system_->GetSurfaceLevel(level, &s))) || !s)
        return nullptr;
    // The caller may write through the surface: a separate system copy is sent on at the next use.
    if (system_ != video_texture())
        dirty_ = true;
    return std::make_unique<Surface>(s, &pel_format_);
}

// The order matters: restore makes the video texture, upload fills it, and only then is it bound.
// The comparison avoids setting a texture the stage already has.
void Texture::set_to_stage(DWORD stage)
{
    restore();
    if (!device())
        return;
    if (format_ == D3DFMT_P8 && palette_slot_ >= 0)
        device()->set_current_texture_palette(uint32_t(palette_slot_));
    upload();
    if (device()->texture(stage) != video_texture())
        device()->set_texture(stage, video_texture());
}

// Counts the video texture alone, not a separate system copy. At four bytes a pixel, 64 x 64 with
// two levels gives 16384 + 4096 = 20480.
uint64_t Texture::video_memory_size() const
{
    IDirect3DTexture9* t = video_texture();
    if (!t)
        return 0;
    uint64_t total = 0;
    for (DWORD i = 0; i < t->GetLevelCount(); ++i) {
        D3DSURFACE_DESC d{};
        if (FAILED(t->GetLevelDesc(i, &d)))
            continue;
        total += uint64_t(n_bytes(d.Format)) * d.Width * d.Height;
    }
    return total;
}

// Each level is scaled from the one before it, not from level 0. Sides halve but stop at 1: 64 x
// 16 goes 32 x 8, 16 x 4, 8 x 2, 4 x 1, 2 x 1, 1 x 1.
void Texture::generate_mipmaps()
{
    if (levels_ < 2 || format_ == D3DFMT_DXT1 || format_ == D3DFMT_DXT2 || format_ == D3DFMT_DXT3 ||
        format_ == D3DFMT_DXT4 || format_ == D3DFMT_DXT5)
        return;
    sync_from_device();
    std::unique_ptr<Surface> source = get_surface_level(0);
    if (!source)
        return;
    int32_t w = int32_t(width_), h = int32_t(height_);
    for (uint32_t i = 1; i < levels_; ++i) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        std::unique_ptr<Surface> dest = get_surface_level(i);
        if (!dest)
            break;
        dest->resize(*source, w, h, filter_);
        source = std::move(dest);
    }
    source.reset();
    // Needed for managed textures, which get_surface_level does not mark.
    dirty_ = true;
    if (system_)
        check_res(system_->AddDirtyRect(nullptr));
}

// ---- Device operations on textures ----------------------------------------------------------

void Device::clamp_texture_size(uint32_t& width, uint32_t& height) const
{
    if (width == 0)
        width = 4;
    if (height == 0)
        height = 4;
    const D3DCAPS9* c = caps();
    if (!c)
        return;
    const uint32_t max_w = std::max<uint32_t>(c->MaxTextureWidth, 1);
    const uint32_t max_h = std::max<uint32_t>(c->MaxTextureHeight, 1);
    width = std::min(width, max_w);
    height = std::min(height, max_h);
    if (c->TextureCaps & D3DPTEXTURECAPS_POW2) {
        // Rounds up, but never past the maximum: 300 becomes 512 with a limit of 2048, and stays
        // at 256 if the limit itself is 300.
        auto pow2 = [](uint32_t v, uint32_t max) {
            uint32_t p = 1;
            while (p < v && p <= max / 2)
                p *= 2;
            return p;
        };
        width = pow2(width, max_w);
        height = pow2(height, max_h);
    }
    if (c->TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) {
        if (width > height) {
            if (width <= max_h)
                height = width;
            else
                width = height;
        } else {
            width = height;
        }
    }
    if (c->MaxTextureAspectRatio > 1) {
        // Here the long side shrinks: 1024 x 64 with a ratio of 8 becomes 512 x 64. The integer
        // division lets a fraction above the ratio pass.
        while (height > 0 && width / height > c->MaxTextureAspectRatio)
            width /= 2;
        while (width > 0 && height / width > c->MaxTextureAspectRatio)
            height /= 2;
    }
}

// D3DFMT_UNKNOWN means no equivalent was found, and is also the answer for dynamic usage. Render
// target usage is tested before depth-stencil, so it decides when both are set.
D3DFORMAT Device::find_pel_equ(D3DFORMAT format, DWORD usage) const
{
    const BackBufferCaps* bb = back_buffer_caps();
    if (!bb || (usage & D3DUSAGE_DYNAMIC))
        return D3DFMT_UNKNOWN;
    const BackBufferCaps::Map m = (usage & D3DUSAGE_RENDERTARGET)   ? BackBufferCaps::map_rt_texture
                                  : (usage & D3DUSAGE_DEPTHSTENCIL) ? BackBufferCaps::map_ds_texture
                                                                    : BackBufferCaps::map_texture;
    const auto& map = bb->pel_equs[m];
    const auto it = map.find(format);
    return it == map.end() ? D3DFMT_UNKNOWN : it->second;
}

} // namespace tovak::g::d3d
