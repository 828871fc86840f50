// The device: state, targets, resources, scenes, drawing, copies, presentation and loss.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "d3d9/DefaultStates.h"
#include "d3d9/Device_local.h"
#include "d3d9/Formats_local.h"
#include "d3d9/Present_local.h"

namespace d3d9::detail {

// Declared by hand in this namespace, so the signature must stay the same as that of the
// definition.
void present_frame(const PresentedFrame& frame); // Control.cpp

namespace {

D3DMATRIX identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// True for a non-empty rectangle wholly inside the surface. The signed tests come first, so right
// and bottom are known to be positive before the casts to UINT. On a 640x480 surface, right 640
// passes and 641 fails.
bool rect_inside(const RECT& r, const D3DSURFACE_DESC& d)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && UINT(r.right) <= d.Width &&
           UINT(r.bottom) <= d.Height;
}

// Works in 64 bits so that count * 3 cannot wrap for a 32-bit count. Two triangles need 6 vertices
// as a list and 4 as a strip or fan. An unknown type gives 0, which draw rejects.
uint64_t vertices_for(D3DPRIMITIVETYPE type, uint64_t count)
{
    switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return count * 2;
    case D3DPT_LINESTRIP: return count + 1;
    case D3DPT_TRIANGLELIST: return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return count + 2;
    default: return 0;
    }
}

// Set-up keys are unique among all devices of the process, so that no rasterizer takes one
// device's set-up for another's.
uint64_t new_setup_key()
{
    // fetch_add returns the old value, so the first key is 1. The value 0 is left free for draw,
    // which takes it to mean that the set-up must be resolved again.
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// These casts give null both for a null pointer and for an object of another class, so callers
// reject both cases with one test.
Surface_Impl_* as_surface(IDirect3DSurface9* s) { return dynamic_cast<Surface_Impl_*>(s); }
Texture_Impl_* as_texture(IDirect3DBaseTexture9* t) { return dynamic_cast<Texture_Impl_*>(t); }

} // namespace

// The device holds a reference on the runtime until its destructor, as it asks the runtime about
// adapters and formats later on. When the back buffer cannot be made, the default states are
// skipped and back_buffer_ is not set.
Device_Impl_::Device_Impl_(Runtime_Impl_* runtime, UINT adapter, D3DDEVTYPE type, DWORD behaviour, HWND focus,
                           const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps)
    : runtime_(runtime), adapter_(adapter), type_(type), behaviour_(behaviour), focus_(focus), pp_(parameters),
      caps_(caps)
{
    runtime_->AddRef();
    software_vp_ = (behaviour & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? 1 : 0;
    if (make_swap_chain())
        default_states();
}

// The order matters: bindings are let go first, then the device's own surfaces, and what is left
// in the list is detached from the device that is going away. The runtime goes last.
Device_Impl_::~Device_Impl_()
{
    unbind_all();
    drop_swap_chain();
    {
        // detach runs with this lock held, so it must not lead to remove_resource, which takes the
        // same non-recursive mutex.
        std::lock_guard<std::mutex> g(resources_lock_);
        for (ResourceBase* r : resources_)
            r->detach();
        resources_.clear();
    }
    runtime_->Release();
}

// Takes resources_lock_ itself, so a caller must not hold it. A resource that is not in the list
// leaves the list unchanged.
void Device_Impl_::remove_resource(ResourceBase* r)
{
    std::lock_guard<std::mutex> g(resources_lock_);
    resources_.erase(std::remove(resources_.begin(), resources_.end(), r), resources_.end());
}

// Builds the back buffer and the optional depth surface from pp_ and binds them as the current
// targets. pp_ must already hold the checked parameters, and the previous surfaces must have been
// dropped, since the pointers are overwritten here. Returns false before any member changes when
// the back buffer has no memory.
bool Device_Impl_::make_swap_chain()
{
    const bool lockable = (pp_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    auto* bb = new Surface_Impl_(this, nullptr, pp_.BackBufferWidth, pp_.BackBufferHeight, pp_.BackBufferFormat,
                                 D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, lockable);
    if (!bb->valid()) {
        bb->Release();
        return false;
    }
    // The mark lets Reset tell this default-pool surface from those the program made, which would
    // make it refuse.
    bb->set_device_owned();
    bb->adopt();
    back_buffer_ = bb;
    if (pp_.EnableAutoDepthStencil) {
        auto* ds = new Surface_Impl_(this, nullptr, pp_.BackBufferWidth, pp_.BackBufferHeight,
                                     pp_.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                     pp_.AutoDepthStencilFormat == D3DFMT_D16_LOCKABLE ||
                                         pp_.AutoDepthStencilFormat == D3DFMT_D32F_LOCKABLE);
        ds->set_device_owned();
        ds->adopt();
        auto_depth_ = ds;
    }
    target_ = back_buffer_;
    state_changed();
    // Being the current target is a binding of its own, apart from the device's hold on its back
    // buffer. SetRenderTarget can thus release the binding while the back buffer lives on.
    target_->bind_ref();
    if (auto_depth_) {
        depth_ = auto_depth_;
        depth_->bind_ref();
    }
    return true;
}

// Undoes make_swap_chain. The target bindings go first, whether they point to the device's
// surfaces or to the program's. It can run again after a failed Reset, because each pointer is
// tested and then set to null.
void Device_Impl_::drop_swap_chain()
{
    if (target_) {
        target_->unbind_ref();
        target_ = nullptr;
    }
    if (depth_) {
        depth_->unbind_ref();
        depth_ = nullptr;
    }
    // The device's own references; a surface the program still holds lives on, detached.
    for (Surface_Impl_** s : {&back_buffer_, &auto_depth_}) {
        if (*s) {
            remove_resource(*s);
            (*s)->detach();
            (*s)->unbind();
            *s = nullptr;
        }
    }
}

// Clears the textures and vertex streams, so that no binding outlives a Reset or the device.
// Stream{} also returns the offset and stride to their initial values.
void Device_Impl_::unbind_all()
{
    for (Texture_Impl_*& t : textures_) {
        if (t)
            t->unbind();
        t = nullptr;
    }
    for (Stream& s : streams_) {
        if (s.buffer)
            s.buffer->unbind();
        s = Stream{};
    }
}

// Sets the pipeline state back to its start values, both for a new device and after a Reset. pp_
// must be current, because the viewport and scissor rectangle take the back buffer's size and the
// Z test depends on the automatic depth buffer.
void Device_Impl_::default_states()
{
    state_changed();
    default_render_states(rs_, rs_count, pp_.EnableAutoDepthStencil != 0);

    for (int32_t s = 0; s < max_stages; ++s) {
        default_stage_states(tss_[s], tss_count, uint32_t(s));
        default_sampler_states(samp_[s], samp_count);
        texm_[s] = identity();
    }
    world_ = view_ = projection_ = identity();
    fvf_ = 0;
    viewport_ = D3DVIEWPORT9{0, 0, pp_.BackBufferWidth, pp_.BackBufferHeight, 0.0f, 1.0f};
    scissor_ = RECT{0, 0, LONG(pp_.BackBufferWidth), LONG(pp_.BackBufferHeight)};
    // This index has no entries until the program sets palette 65535 itself; till then
    // palette_argb answers opaque white.
    current_palette_ = 0xFFFF;
}

// ---- Device state and presentation ------------------------------------------------------------

void Device_Impl_::lose(int32_t polls)
{
    // The count is used up by TestCooperativeLevel. With polls 2, two calls report a lost device
    // and the third reports that it can be reset; with 0 the first call already does.
    loss_ = Loss::Lost;
    lost_polls_ = polls;
}

void Device_Impl_::allow_reset()
{
    // Only ends the waiting. The device stays lost until TestCooperativeLevel moves it to NotReset
    // or a Reset succeeds.
    if (loss_ == Loss::Lost)
        lost_polls_ = 0;
}

HRESULT Device_Impl_::TestCooperativeLevel()
{
    if (const HRESULT hr = scripted(Call::TestCooperativeLevel); hr != D3D_OK)
        return hr;
    if (loss_ == Loss::Lost) {
        // A negative count is not lowered, so the device stays lost until allow_reset sets the
        // count to 0.
        if (lost_polls_ != 0) {
            if (lost_polls_ > 0)
                --lost_polls_;
            return D3DERR_DEVICELOST;
        }
        loss_ = Loss::NotReset;
    }
    return loss_ == Loss::NotReset ? D3DERR_DEVICENOTRESET : D3D_OK;
}

HRESULT Device_Impl_::GetDirect3D(IDirect3D9** d3d)
{
    if (!d3d)
        return D3DERR_INVALIDCALL;
    *d3d = runtime_;
    // The caller receives a reference of its own and has to release it.
    runtime_->AddRef();
    return D3D_OK;
}

HRESULT Device_Impl_::GetDeviceCaps(D3DCAPS9* caps)
{
    if (const HRESULT hr = scripted(Call::GetDeviceCaps); hr != D3D_OK)
        return hr;
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = caps_;
    return D3D_OK;
}

HRESULT Device_Impl_::GetDisplayMode(UINT swap_chain, D3DDISPLAYMODE* mode)
{
    if (swap_chain != 0 || !mode)
        return D3DERR_INVALIDCALL;
    const AdapterConfig* a = runtime_->adapter(adapter_);
    // In a window the display keeps the desktop mode. In full screen the back buffer describes the
    // mode, and a refresh rate of 0 in the parameters falls back to the desktop's rate, or to 60
    // without an adapter.
    if (pp_.Windowed && a) {
        *mode = a->desktop;
    } else {
        mode->Width = pp_.BackBufferWidth;
        mode->Height = pp_.BackBufferHeight;
        mode->Format = pp_.BackBufferFormat;
        mode->RefreshRate =
            pp_.FullScreen_RefreshRateInHz ? pp_.FullScreen_RefreshRateInHz : (a ? a->desktop.RefreshRate : 60);
    }
    return D3D_OK;
}

// All checks come before the old surfaces are dropped, so a refused Reset leaves targets and
// bindings in place. Most failures put the device in the NotReset state, where drawing is skipped
// until a later Reset succeeds. Success rebuilds the targets, restores the default states and ends
// an open scene.
HRESULT Device_Impl_::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    // A lost device with polls left cannot be reset yet. With the count at 0 a Reset may go ahead
    // even if TestCooperativeLevel has not been called since. This test precedes the script, so
    // such a call is not counted.
    if (loss_ == Loss::Lost && lost_polls_ != 0)
        return D3DERR_DEVICELOST;
    if (const HRESULT hr = scripted(Call::Reset); hr != D3D_OK) {
        loss_ = Loss::NotReset;
        return hr;
    }
    // Every default-pool resource must have been released by the program.
    {
        std::lock_guard<std::mutex> g(resources_lock_);
        for (ResourceBase* r : resources_) {
            // Resources of the managed, system-memory and scratch pools may live through a Reset.
            // The device's own surfaces are passed over because drop_swap_chain replaces them
            // below.
            if (r->pool_of() == D3DPOOL_DEFAULT && !r->is_device_owned() && r->live_refs() > 0) {
                loss_ = Loss::NotReset;
                return D3DERR_INVALIDCALL;
            }
        }
    }
    // check_parameters works on a copy, so the caller's structure is written only after the check
    // has succeeded.
    D3DPRESENT_PARAMETERS p = *parameters;
    if (const HRESULT hr = runtime_->check_parameters(adapter_, p); hr != D3D_OK) {
        loss_ = Loss::NotReset;
        return hr;
    }
    *parameters = p;
    unbind_all();
    drop_swap_chain();
    pp_ = p;
    // By now the old surfaces are gone, so a failure leaves the device without a target. The
    // methods that use target_ or back_buffer_ test for null because of this.
    if (!make_swap_chain()) {
        loss_ = Loss::NotReset;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    default_states();
    in_scene_ = false;
    loss_ = Loss::None;
    lost_polls_ = 0;
    return D3D_OK;
}

HRESULT Device_Impl_::Present(const RECT* source, const RECT* dest, HWND dest_window_override, const RGNDATA*)
{
    // The script answers first, so a planned result is returned whatever the state of the device,
    // and the call is counted even when it is refused below.
    if (const HRESULT hr = scripted(Call::Present); hr != D3D_OK)
        return hr;
    if (loss_ != Loss::None)
        return D3DERR_DEVICELOST;
    if (!back_buffer_)
        return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC& d = back_buffer_->desc();
    RECT src{0, 0, LONG(d.Width), LONG(d.Height)};
    if (source) {
        if (!rect_inside(*source, d))
            return D3DERR_INVALIDCALL;
        src = *source;
    }
    PresentedFrame f;
    // The frame points straight into the back buffer without a copy, so the pixels may be used
    // only until present_frame returns.
    f.pixels = back_buffer_->bits();
    f.width = int32_t(d.Width);
    f.height = int32_t(d.Height);
    f.pitch = back_buffer_->pitch();
    f.format = d.Format;
    f.opaque_alpha = d.Format == D3DFMT_X8R8G8B8 && !back_buffer_->x_bits_open();
    f.source = src;
    // Without a destination the picture goes to the window's origin at its own size: a source from
    // (100,50) to (300,200) gives (0,0) to (200,150).
    f.dest = dest ? *dest : RECT{0, 0, src.right - src.left, src.bottom - src.top};
    f.dest_given = dest != nullptr;
    // The window is the override if given, then the one from the present parameters, then the
    // focus window the device was created with.
    f.window = dest_window_override ? dest_window_override : (pp_.hDeviceWindow ? pp_.hDeviceWindow : focus_);
    // Counted only after all checks, so refused calls leave no gap in the frame numbers.
    f.frame = ++frames_;
    present_frame(f);
    return D3D_OK;
}

HRESULT Device_Impl_::GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // One surface stands for all back buffers: with BackBufferCount 2, indices 0 and 1 return the
    // same one.
    if (swap_chain != 0 || index >= pp_.BackBufferCount || !back_buffer_)
        return D3DERR_INVALIDCALL;
    back_buffer_->AddRef();
    *surface = back_buffer_;
    return D3D_OK;
}

// ---- Resources and copies -------------------------------------------------------------------

HRESULT Device_Impl_::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DTexture9** texture, HANDLE* shared)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (const HRESULT hr = scripted(Call::CreateTexture); hr != D3D_OK)
        return hr;
    // Shared handles are not supported, and the size limit comes from the caps given to the
    // device.
    if (shared || width == 0 || height == 0 || width > caps_.MaxTextureWidth || height > caps_.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    if (pool > D3DPOOL_SCRATCH || format_bytes(format) == 0)
        return D3DERR_INVALIDCALL;
    // Targets must lie in the default pool, and dynamic textures may not be managed.
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    // Scratch textures skip the adapter's format list; for them it is enough that the format has a
    // known pixel size.
    if (pool != D3DPOOL_SCRATCH && !runtime_->format_ok(adapter_, usage, D3DRTYPE_TEXTURE, format))
        return D3DERR_INVALIDCALL;
    UINT chain = 1;
    // Counts the levels down to 1x1. The shorter side stays at 1 while the longer one is still
    // halved: 256x64 takes eight halvings and gives a chain of 9.
    for (UINT w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++chain;
    // Zero asks for the full chain, except for a render target, which gets one level.
    if (levels == 0)
        levels = (usage & D3DUSAGE_RENDERTARGET) ? 1 : chain;
    if (levels > chain)
        return D3DERR_INVALIDCALL;
    auto* t = new Texture_Impl_(this, width, height, levels, usage, format, pool);
    // Memory is checked level by level. If one failed, the whole texture is released and the
    // caller's pointer stays null.
    for (UINT i = 0; i < levels; ++i)
        if (!t->level(i)->valid()) {
            t->Release();
            return D3DERR_OUTOFVIDEOMEMORY;
        }
    *texture = t;
    return D3D_OK;
}

HRESULT Device_Impl_::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                         IDirect3DVertexBuffer9** buffer, HANDLE* shared)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (const HRESULT hr = scripted(Call::CreateVertexBuffer); hr != D3D_OK)
        return hr;
    // An FVF of 0 means that the vertex layout is not declared, so the length is then not compared
    // with a vertex size.
    if (shared || length == 0 || pool > D3DPOOL_SCRATCH || (fvf && length < fvf_size(fvf)))
        return D3DERR_INVALIDCALL;
    // The limit is 268435456 bytes; a longer request is reported as lack of memory before an
    // allocation is tried.
    if (length > (256u << 20))
        return D3DERR_OUTOFVIDEOMEMORY;
    auto* b = new VertexBuffer_Impl_(this, length, usage, fvf, pool);
    if (!b->data()) {
        b->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *buffer = b;
    return D3D_OK;
}

HRESULT Device_Impl_::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                  IDirect3DSurface9** surface, HANDLE* shared)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (const HRESULT hr = scripted(Call::CreateOffscreenPlainSurface); hr != D3D_OK)
        return hr;
    // Only formats that can be sampled are taken, and the managed pool is refused. The surface is
    // made without a container, which is how StretchRect tells it from a texture level.
    if (shared || width == 0 || height == 0 || width > 16384 || height > 16384 || pool == D3DPOOL_MANAGED ||
        pool > D3DPOOL_SCRATCH || !is_sampled_format(format))
        return D3DERR_INVALIDCALL;
    auto* s = new Surface_Impl_(this, nullptr, width, height, format, 0, pool, true);
    if (!s->valid()) {
        s->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *surface = s;
    return D3D_OK;
}

// Copies a system-memory texture into a default-pool one of the same format and top size. The
// source may have more levels than the destination; the extra ones at the small end are not
// copied.
HRESULT Device_Impl_::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest)
{
    if (const HRESULT hr = scripted(Call::UpdateTexture); hr != D3D_OK)
        return hr;
    Texture_Impl_* s = as_texture(source);
    Texture_Impl_* d = as_texture(dest);
    if (!s || !d || s == d || s->pool_of() != D3DPOOL_SYSTEMMEM || d->pool_of() != D3DPOOL_DEFAULT ||
        s->format() != d->format() || s->levels() < d->levels())
        return D3DERR_INVALIDCALL;
    if (s->level(0)->desc().Width != d->level(0)->desc().Width ||
        s->level(0)->desc().Height != d->level(0)->desc().Height)
        return D3DERR_INVALIDCALL;
    // All levels are tested before the first copy, so a refused call has changed nothing.
    for (UINT i = 0; i < d->levels(); ++i)
        if (s->level(i)->locked() || d->level(i)->locked())
            return D3DERR_INVALIDCALL;
    // A source unchanged since its last upload needs no copy. The flag belongs to the source and
    // is cleared after any successful upload, whichever texture received it.
    if (!s->dirty())
        return D3D_OK;
    for (UINT i = 0; i < d->levels(); ++i) {
        Surface_Impl_* a = s->level(i);
        Surface_Impl_* b = d->level(i);
        const size_t row = size_t(a->desc().Width) * size_t(a->bytes());
        // Copied row by row because the two pitches may differ; only the bytes of real pixels are
        // moved, not the padding after them.
        for (UINT y = 0; y < a->desc().Height; ++y)
            std::memcpy(b->bits() + size_t(y) * b->pitch(), a->bits() + size_t(y) * a->pitch(), row);
        b->set_x_bits_open(a->x_bits_open());
        b->touch();
    }
    s->clear_dirty();
    return D3D_OK;
}

// Reads a render target back into system memory. Format and size must match exactly, as the rows
// are copied without conversion or scaling.
HRESULT Device_Impl_::GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest)
{
    if (const HRESULT hr = scripted(Call::GetRenderTargetData); hr != D3D_OK)
        return hr;
    Surface_Impl_* s = as_surface(render_target);
    Surface_Impl_* d = as_surface(dest);
    if (!s || !d || s == d || !(s->desc().Usage & D3DUSAGE_RENDERTARGET) || s->desc().Pool != D3DPOOL_DEFAULT ||
        d->desc().Pool != D3DPOOL_SYSTEMMEM || s->desc().Format != d->desc().Format ||
        s->desc().Width != d->desc().Width || s->desc().Height != d->desc().Height || d->locked())
        return D3DERR_INVALIDCALL;
    const size_t row = size_t(s->desc().Width) * size_t(s->bytes());
    for (UINT y = 0; y < s->desc().Height; ++y)
        std::memcpy(d->bits() + size_t(y) * d->pitch(), s->bits() + size_t(y) * s->pitch(), row);
    // The state of the unused bits travels with the pixels, since the whole destination has been
    // replaced.
    d->set_x_bits_open(s->x_bits_open());
    d->touch();
    return D3D_OK;
}

HRESULT Device_Impl_::StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                                  const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter)
{
    if (const HRESULT hr = scripted(Call::StretchRect); hr != D3D_OK)
        return hr;
    Surface_Impl_* s = as_surface(source);
    Surface_Impl_* d = as_surface(dest);
    // Source and destination must be two different surfaces, so the copies below need not deal
    // with overlapping rows.
    if (!s || !d || s == d || s->desc().Pool != D3DPOOL_DEFAULT || d->desc().Pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    if (filter != D3DTEXF_NONE && filter != D3DTEXF_POINT && filter != D3DTEXF_LINEAR)
        return D3DERR_INVALIDCALL;
    // The destination is a render target or a plain surface, never a plain texture level.
    if (d->container() && !(d->desc().Usage & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    if (!is_sampled_format(s->desc().Format) || !is_writable_colour_format(d->desc().Format) || s->locked() ||
        d->locked())
        return D3DERR_INVALIDCALL;
    const RECT sr = source_rect ? *source_rect : RECT{0, 0, LONG(s->desc().Width), LONG(s->desc().Height)};
    const RECT dr = dest_rect ? *dest_rect : RECT{0, 0, LONG(d->desc().Width), LONG(d->desc().Height)};
    if (!rect_inside(sr, s->desc()) || !rect_inside(dr, d->desc()))
        return D3DERR_INVALIDCALL;
    // The arguments are checked first, so a wrong call still fails on a lost device, while a
    // correct one reports success and copies nothing.
    if (loss_ != Loss::None)
        return D3D_OK;
    const bool same_size = sr.right - sr.left == dr.right - dr.left && sr.bottom - sr.top == dr.bottom - dr.top;
    // With equal size and format no pixel has to be converted or filtered, and the rows can be
    // copied as bytes.
    if (same_size && s->desc().Format == d->desc().Format) {
        const size_t row = size_t(sr.right - sr.left) * size_t(s->bytes());
        for (LONG y = 0; y < sr.bottom - sr.top; ++y)
            std::memcpy(d->bits() + size_t(dr.top + y) * d->pitch() + size_t(dr.left) * d->bytes(),
                        s->bits() + size_t(sr.top + y) * s->pitch() + size_t(sr.left) * s->bytes(), row);
        // Joined with the old value, because pixels outside the destination rectangle keep their
        // unused bits.
        d->set_x_bits_open(d->x_bits_open() || s->x_bits_open());
    } else {
        uint32_t pal[256];
        uint64_t key = 0;
        // Fetched for every source, although only paletted formats need it, so that one call of
        // view serves them all.
        palette_argb(pal, key);
        const TexLevelView view = s->view(pal, key);
        const TargetView target = d->target();
        // The direct routine returns false when it has not done the job; the general stretch then
        // runs. Other filters go to the general one at once.
        if (filter != D3DTEXF_LINEAR || !stretch_linear_direct(view, sr, target, dr))
            stretch(view, sr, target, dr, filter == D3DTEXF_LINEAR);
    }
    d->touch();
    return D3D_OK;
}

// ---- Targets ----------------------------------------------------------------------------------

HRESULT Device_Impl_::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    if (const HRESULT hr = scripted(Call::SetRenderTarget); hr != D3D_OK)
        return hr;
    Surface_Impl_* s = as_surface(surface);
    // Only target 0 exists, and it cannot be cleared: a null surface is refused, as is one made by
    // another device.
    if (index != 0 || !s || !(s->desc().Usage & D3DUSAGE_RENDERTARGET) || s->owner() != this)
        return D3DERR_INVALIDCALL;
    // The new surface is bound before the old one is released. When both are the same surface, the
    // other order could drop its last reference in between.
    s->bind_ref();
    if (target_)
        target_->unbind_ref();
    target_ = s;
    // A new target resets the viewport and the scissor rectangle to its whole size.
    viewport_ = D3DVIEWPORT9{0, 0, s->desc().Width, s->desc().Height, 0.0f, 1.0f};
    scissor_ = RECT{0, 0, LONG(s->desc().Width), LONG(s->desc().Height)};
    state_changed();
    return D3D_OK;
}

HRESULT Device_Impl_::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // A wrong index is a bad call, whereas a device without a target answers that none was found.
    if (index != 0 || !target_)
        return index != 0 ? D3DERR_INVALIDCALL : D3DERR_NOTFOUND;
    target_->AddRef();
    *surface = target_;
    return D3D_OK;
}

HRESULT Device_Impl_::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    // Unlike the render target, the depth surface may be null, which unbinds it. As there, the new
    // one is bound before the old one is let go.
    Surface_Impl_* s = nullptr;
    if (surface) {
        s = as_surface(surface);
        if (!s || !is_depth_format(s->desc().Format) || s->owner() != this)
            return D3DERR_INVALIDCALL;
        s->bind_ref();
    }
    if (depth_)
        depth_->unbind_ref();
    depth_ = s;
    return D3D_OK;
}

HRESULT Device_Impl_::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (!depth_)
        return D3DERR_NOTFOUND;
    depth_->AddRef();
    *surface = depth_;
    return D3D_OK;
}

// ---- Scenes and drawing -----------------------------------------------------------------------

HRESULT Device_Impl_::BeginScene()
{
    if (const HRESULT hr = scripted(Call::BeginScene); hr != D3D_OK)
        return hr;
    // Scenes do not nest. A second BeginScene fails and leaves the open scene as it is; a
    // successful Reset also closes it.
    if (in_scene_)
        return D3DERR_INVALIDCALL;
    in_scene_ = true;
    return D3D_OK;
}

HRESULT Device_Impl_::EndScene()
{
    if (const HRESULT hr = scripted(Call::EndScene); hr != D3D_OK)
        return hr;
    if (!in_scene_)
        return D3DERR_INVALIDCALL;
    in_scene_ = false;
    return D3D_OK;
}

HRESULT Device_Impl_::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil)
{
    if (const HRESULT hr = scripted(Call::Clear); hr != D3D_OK)
        return hr;
    if ((count > 0 && !rects) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) || !target_)
        return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth_)
        return D3DERR_INVALIDCALL;
    // Bad arguments are still reported while the device is lost; a valid clear succeeds without
    // touching memory.
    if (loss_ != Loss::None)
        return D3D_OK;
    // The area: each rectangle within the viewport (and the scissor rectangle when enabled).
    RECT area{LONG(viewport_.X), LONG(viewport_.Y), LONG(viewport_.X + viewport_.Width),
              LONG(viewport_.Y + viewport_.Height)};
    if (rs_[D3DRS_SCISSORTESTENABLE]) {
        // The overlap of viewport and scissor may be empty, with left at or beyond right. fill
        // drops such a rectangle, so no test is needed here.
        area.left = std::max(area.left, scissor_.left);
        area.top = std::max(area.top, scissor_.top);
        area.right = std::min(area.right, scissor_.right);
        area.bottom = std::min(area.bottom, scissor_.bottom);
    }
    // A single rectangle of the target is put off until its pixels are next needed (a draw that
    // covers it writes them once); others are filled at once.
    auto fill = [](Surface_Impl_* s, RECT r, uint32_t value, bool defer) {
        const D3DSURFACE_DESC& d = s->desc();
        // Clipped to this surface as well, because the area comes from the viewport of the target,
        // and a depth surface may be smaller.
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, LONG(d.Width));
        r.bottom = std::min<LONG>(r.bottom, LONG(d.Height));
        if (r.left >= r.right || r.top >= r.bottom)
            return;
        // A fill of the whole surface replaces all open bits. A partial one leaves the flag, as
        // the pixels around it are unchanged.
        if (r.left == 0 && r.top == 0 && r.right == LONG(d.Width) && r.bottom == LONG(d.Height))
            s->set_x_bits_open(false);
        // A locked surface is filled at once, since the program holds a pointer to its pixels and
        // would not see a fill that is still waiting.
        if (defer && !s->locked()) {
            s->defer_fill(r, value);
            return;
        }
        fill_target(s->target(), r, value);
        s->touch();
    };
    auto each = [&](auto&& f) {
        // No rectangles means the whole area. Otherwise each one is cut to it: x from -10 to 100
        // in a viewport starting at 0 becomes 0 to 100.
        if (count == 0) {
            f(area);
            return;
        }
        for (DWORD i = 0; i < count; ++i) {
            RECT r{std::max(rects[i].x1, area.left), std::max(rects[i].y1, area.top), std::min(rects[i].x2, area.right),
                   std::min(rects[i].y2, area.bottom)};
            f(r);
        }
    };
    if (flags & D3DCLEAR_TARGET) {
        // The colour is turned into the target's pixel format once, and the same value is used for
        // all rectangles.
        const uint32_t v = encode_pixel(target_->desc().Format, colour);
        each([&](const RECT& r) { fill(target_, r, v, count <= 1); });
    }
    if (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) {
        const double zc = std::clamp(double(z), 0.0, 1.0);
        uint32_t v = 0;
        switch (depth_->desc().Format) {
        case D3DFMT_D16:
        // The added 0.5 rounds to the nearest step: z 0.5 gives 32767.5 + 0.5 = 32768, and z 1.0
        // gives 65535.
        case D3DFMT_D16_LOCKABLE: v = uint32_t(zc * 65535.0 + 0.5); break;
        case D3DFMT_D15S1: v = uint32_t(zc * 32767.0 + 0.5) << 1 | (stencil & 1); break;
        case D3DFMT_D32: v = uint32_t(std::min(zc * 4294967295.0 + 0.5, 4294967295.0)); break;
        case D3DFMT_D32F_LOCKABLE: std::memcpy(&v, &z, 4); break;
        default: v = (uint32_t(zc * 16777215.0 + 0.5) << 8) | (stencil & 0xFF); break;
        }
        each([&](const RECT& r) { fill(depth_, r, v, false); });
    }
    return D3D_OK;
}

// Gives the current palette as 256 ARGB values, with peFlags as alpha, and a key naming its
// contents. An unset palette reads as opaque white, so drawing works without one.
void Device_Impl_::palette_argb(uint32_t* out, uint64_t& key) const
{
    if (current_palette_ < palettes_.size() && palette_set_[current_palette_]) {
        const auto& p = palettes_[current_palette_];
        for (int i = 0; i < 256; ++i)
            out[i] = (uint32_t(p[i].peFlags) << 24) | (uint32_t(p[i].peRed) << 16) | (uint32_t(p[i].peGreen) << 8) |
                     p[i].peBlue;
        // Index and version together change the key when another palette is chosen or the same one
        // is rewritten: palette 3 at version 2 gives 0x0000000300000002.
        key = (uint64_t(current_palette_) << 32) | palette_version_[current_palette_];
    } else {
        std::fill(out, out + 256, 0xFFFFFFFFu);
        // Palette indices stay below 65536, so the upper half of a real key cannot reach the
        // all-ones value used here.
        key = ~0ull - 1;
    }
}

// The common end of both draw calls. It checks that the vertices fit the data, refreshes the kept
// draw state and hands everything to the rasterizer. "available" is the number of bytes readable
// from data.
HRESULT Device_Impl_::draw(D3DPRIMITIVETYPE type, UINT count, const uint8_t* data, uint64_t available, UINT stride)
{
    const uint32_t need = fvf_size(fvf_);
    if (need == 0 || stride < need)
        return D3DERR_INVALIDCALL;
    const uint64_t vertices = vertices_for(type, count);
    // The last vertex needs only its own bytes, not a full stride: three vertices of 24 bytes at
    // stride 32 need 2 * 32 + 24 = 88. The zero test must come first, as vertices - 1 would wrap.
    if (vertices == 0 || (vertices - 1) * stride + need > available)
        return D3DERR_INVALIDCALL;
    if (loss_ != Loss::None || !target_)
        return D3D_OK;
    // The state lives from one draw call to the next: what the set-up key covers is resolved
    // again only after a change, the textures' pixels on every call.
    DrawState& st = draw_state_;
    // The tables and matrices are passed as pointers to the members, while viewport and scissor
    // are copies. A setter for a copied value, or for the stage operations counted below, must
    // therefore call state_changed.
    if (setup_key_ == 0) {
        setup_key_ = new_setup_key();
        st.rs = rs_;
        st.tss = tss_;
        st.samp = samp_;
        st.world = &world_;
        st.view = &view_;
        st.projection = &projection_;
        st.texture = texm_;
        st.viewport = viewport_;
        st.scissor = scissor_;
        // The stages up to the first disabled one, the only ones the rasterizer reads.
        drawn_stages_ = 0;
        while (drawn_stages_ < max_stages && tss_[drawn_stages_][D3DTSS_COLOROP] != D3DTOP_DISABLE)
            ++drawn_stages_;
    }
    st.setup_key = setup_key_;
    uint32_t pal[256];
    uint64_t key = 0;
    bool have_pal = false;
    for (int32_t s = 0; s < drawn_stages_; ++s) {
        Texture_Impl_* t = textures_[s];
        // Cleared first because the draw state is kept: a stage whose texture was removed would
        // otherwise still show the views of an earlier draw.
        st.tex[s].levels = 0;
        if (!t || !is_sampled_format(t->format()))
            continue;
        const bool paletted = t->format() == D3DFMT_P8 || t->format() == D3DFMT_A8P8;
        // The palette is built at most once per draw, and only when a drawn stage needs it. As
        // this happens on every draw, the palette setters need no state_changed.
        if (!have_pal && paletted) {
            palette_argb(pal, key);
            have_pal = true;
        }
        // Levels beyond the fixed size of the level array are left out.
        const int32_t n = std::min<int32_t>(int32_t(t->levels()), max_levels);
        for (int32_t i = 0; i < n; ++i) {
            Surface_Impl_* level = t->level(UINT(i));
            st.tex[s].level[i] = paletted ? level->view(pal, key) : level->unpaletted_view();
        }
        st.tex[s].levels = n;
    }
    rasterize(st, target_->draw_target(), type, data, uint32_t(vertices), stride, fvf_);
    target_->touch();
    return D3D_OK;
}

HRESULT Device_Impl_::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count)
{
    if (const HRESULT hr = scripted(Call::DrawPrimitive); hr != D3D_OK)
        return hr;
    // Drawing is allowed only between BeginScene and EndScene. The limit on the count also keeps
    // the byte sums in draw far below 64 bits.
    if (!in_scene_ || primitive_count == 0 || primitive_count > caps_.MaxPrimitiveCount)
        return D3DERR_INVALIDCALL;
    const Stream& s = streams_[0];
    if (!s.buffer || s.stride == 0)
        return D3DERR_INVALIDCALL;
    // Computed in 64 bits, so a large start vertex cannot wrap back into the buffer. Offset 64,
    // start 10 and stride 20 give byte 264; in a buffer of 1000 bytes, 736 are left for draw to
    // check against.
    const uint64_t start = uint64_t(s.offset) + uint64_t(start_vertex) * s.stride;
    if (start >= s.buffer->length())
        return D3DERR_INVALIDCALL;
    return draw(type, primitive_count, s.buffer->data() + start, s.buffer->length() - start, s.stride);
}

HRESULT Device_Impl_::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices, UINT stride)
{
    // Shares the script and the count of DrawPrimitive, so a planned failure can hit either of the
    // two calls.
    if (const HRESULT hr = scripted(Call::DrawPrimitive); hr != D3D_OK)
        return hr;
    if (!in_scene_ || !vertices || primitive_count == 0 || primitive_count > caps_.MaxPrimitiveCount || stride == 0)
        return D3DERR_INVALIDCALL;
    // The caller vouches for count x stride bytes of user memory.
    const uint64_t n = vertices_for(type, primitive_count);
    // With n * stride bytes claimed, the length check in draw holds for any stride that fits the
    // vertex format.
    const HRESULT hr = draw(type, primitive_count, static_cast<const uint8_t*>(vertices), n * stride, stride);
    if (hr == D3D_OK) {
        // Drawing from user memory leaves stream 0 empty.
        if (streams_[0].buffer)
            streams_[0].buffer->unbind();
        // Done only after success, which includes the skipped draw of a lost device; a failed call
        // keeps the stream. The program must set its buffer again before the next DrawPrimitive.
        streams_[0] = Stream{};
    }
    return hr;
}

// ---- Pipeline state ---------------------------------------------------------------------------

HRESULT Device_Impl_::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    // No state_changed is needed to pass a matrix on: the draw state points at these members, so
    // the next draw finds the new values there.
    if (state == D3DTS_WORLD)
        world_ = *matrix;
    else if (state == D3DTS_VIEW)
        view_ = *matrix;
    else if (state == D3DTS_PROJECTION)
        projection_ = *matrix;
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        texm_[state - D3DTS_TEXTURE0] = *matrix;
    else if (state > 511)
        return D3DERR_INVALIDCALL;
    return D3D_OK; // the other world matrices of vertex blending are accepted and not used
}

HRESULT Device_Impl_::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    // World matrices other than the first are not stored, so they read back as identity even after
    // a successful SetTransform. States above 511 are refused, as they are there.
    if (state == D3DTS_WORLD)
        *matrix = world_;
    else if (state == D3DTS_VIEW)
        *matrix = view_;
    else if (state == D3DTS_PROJECTION)
        *matrix = projection_;
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        *matrix = texm_[state - D3DTS_TEXTURE0];
    else if (state <= 511)
        *matrix = identity();
    else
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device_Impl_::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport || !target_)
        return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC& d = target_->desc();
    const D3DVIEWPORT9& v = *viewport;
    // The sums are 64-bit, since X 0xFFFFFFFF plus width 2 would wrap to 1 in 32 bits and pass.
    // The depth test is written as a negated "in range", so that a NaN fails too.
    if (uint64_t(v.X) + v.Width > d.Width || uint64_t(v.Y) + v.Height > d.Height || v.Width == 0 || v.Height == 0 ||
        !(v.MinZ >= 0.0f && v.MinZ <= 1.0f && v.MaxZ >= 0.0f && v.MaxZ <= 1.0f))
        return D3DERR_INVALIDCALL;
    viewport_ = v;
    state_changed();
    return D3D_OK;
}

HRESULT Device_Impl_::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT Device_Impl_::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // Checks only that the index lies in the table. Values are stored as given, even for states
    // that the device does not act on.
    if (uint32_t(state) >= uint32_t(rs_count))
        return D3DERR_INVALIDCALL;
    rs_[state] = value;
    state_changed();
    return D3D_OK;
}

HRESULT Device_Impl_::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!value || uint32_t(state) >= uint32_t(rs_count))
        return D3DERR_INVALIDCALL;
    *value = rs_[state];
    return D3D_OK;
}

HRESULT Device_Impl_::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (stage >= DWORD(max_stages))
        return D3DERR_INVALIDCALL;
    Texture_Impl_* t = nullptr;
    if (texture) {
        t = as_texture(texture);
        // A texture of another device or one made for depth-stencil use is refused before any
        // binding changes.
        if (!t || t->owner() != this || (t->usage() & D3DUSAGE_DEPTHSTENCIL))
            return D3DERR_INVALIDCALL;
        // Bound before the old texture is released, so that setting the same texture again cannot
        // drop its last reference.
        t->bind();
    }
    if (textures_[stage])
        textures_[stage]->unbind();
    textures_[stage] = t;
    state_changed();
    return D3D_OK;
}

HRESULT Device_Impl_::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (!texture || stage >= DWORD(max_stages))
        return D3DERR_INVALIDCALL;
    *texture = textures_[stage];
    // An empty stage is a success with a null pointer; otherwise the caller gets a reference to
    // release.
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

namespace {

// The slot of one per-stage state (texture stage or sampler), null outside the table.
template <size_t N>
DWORD* stage_state(DWORD (&table)[max_stages][N], DWORD stage, uint32_t type)
{
    // N is taken from the table's own type, so the same helper bounds both the stage and the
    // sampler table. The setters and getters below turn its null into D3DERR_INVALIDCALL.
    return stage < DWORD(max_stages) && type < N ? &table[stage][type] : nullptr;
}

template <size_t N>
HRESULT set_stage_state(DWORD (&table)[max_stages][N], DWORD stage, uint32_t type, DWORD value)
{
    DWORD* slot = stage_state(table, stage, type);
    if (!slot)
        return D3DERR_INVALIDCALL;
    *slot = value;
    return D3D_OK;
}

template <size_t N>
HRESULT get_stage_state(DWORD (&table)[max_stages][N], DWORD stage, uint32_t type, DWORD* value)
{
    const DWORD* slot = stage_state(table, stage, type);
    if (!value || !slot)
        return D3DERR_INVALIDCALL;
    *value = *slot;
    return D3D_OK;
}

} // namespace

HRESULT Device_Impl_::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    // Needed because draw derives the number of drawn stages from these states.
    state_changed();
    return set_stage_state(tss_, stage, uint32_t(type), value);
}

HRESULT Device_Impl_::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    return get_stage_state(tss_, stage, uint32_t(type), value);
}

HRESULT Device_Impl_::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    state_changed();
    return set_stage_state(samp_, sampler, uint32_t(type), value);
}

HRESULT Device_Impl_::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    return get_stage_state(samp_, sampler, uint32_t(type), value);
}

HRESULT Device_Impl_::SetScissorRect(const RECT* rect)
{
    // An empty rectangle is allowed, an inverted one is not. It need not lie inside the target,
    // since Clear cuts its area to the surface as well.
    if (!rect || rect->left > rect->right || rect->top > rect->bottom)
        return D3DERR_INVALIDCALL;
    scissor_ = *rect;
    state_changed();
    return D3D_OK;
}

HRESULT Device_Impl_::GetScissorRect(RECT* rect)
{
    if (!rect)
        return D3DERR_INVALIDCALL;
    *rect = scissor_;
    return D3D_OK;
}

HRESULT Device_Impl_::SetSoftwareVertexProcessing(BOOL software)
{
    // Only a mixed device can switch. The others accept the mode they were created with and refuse
    // the opposite one.
    if (behaviour_ & D3DCREATE_MIXED_VERTEXPROCESSING) {
        software_vp_ = software ? 1 : 0;
        return D3D_OK;
    }
    const bool sw_device = (behaviour_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
    return (software != 0) == sw_device ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device_Impl_::SetPaletteEntries(UINT palette, const PALETTEENTRY* entries)
{
    if (!entries || palette >= 65536)
        return D3DERR_INVALIDCALL;
    // The three vectors grow together, so one size test covers them all. Setting palette 5 first
    // makes six entries, of which 0 to 4 stay marked as unset.
    if (palette >= palettes_.size()) {
        palettes_.resize(palette + 1);
        palette_set_.resize(palette + 1, false);
        palette_version_.resize(palette + 1, 0);
    }
    // The caller must supply a full 256 entries, as no count is passed.
    std::copy(entries, entries + 256, palettes_[palette].begin());
    palette_set_[palette] = true;
    // Gives the palette a new key, so that views made with the old colours can be told from the
    // new ones.
    ++palette_version_[palette];
    return D3D_OK;
}

HRESULT Device_Impl_::GetPaletteEntries(UINT palette, PALETTEENTRY* entries)
{
    if (!entries || palette >= palettes_.size() || !palette_set_[palette])
        return D3DERR_INVALIDCALL;
    std::copy(palettes_[palette].begin(), palettes_[palette].end(), entries);
    return D3D_OK;
}

HRESULT Device_Impl_::SetCurrentTexturePalette(UINT palette)
{
    if (palette >= 65536)
        return D3DERR_INVALIDCALL;
    // The palette need not have been set yet; palette_argb deals with that when a draw asks for
    // it.
    current_palette_ = palette;
    return D3D_OK;
}

HRESULT Device_Impl_::GetCurrentTexturePalette(UINT* palette)
{
    if (!palette)
        return D3DERR_INVALIDCALL;
    *palette = current_palette_;
    return D3D_OK;
}

HRESULT Device_Impl_::SetFVF(DWORD fvf)
{
    // Any value is stored. A layout that draw cannot use shows up there, through its vertex size,
    // and since fvf_ is passed on each draw no new set-up key is needed.
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT Device_Impl_::GetFVF(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return D3D_OK;
}

// The device has fixed-function processing only, so the one accepted shader is null, which selects
// just that.
HRESULT Device_Impl_::SetVertexShader(IDirect3DVertexShader9* shader) { return shader ? D3DERR_INVALIDCALL : D3D_OK; }

HRESULT Device_Impl_::SetPixelShader(IDirect3DPixelShader9* shader) { return shader ? D3DERR_INVALIDCALL : D3D_OK; }

HRESULT Device_Impl_::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (stream >= 16)
        return D3DERR_INVALIDCALL;
    VertexBuffer_Impl_* b = nullptr;
    if (buffer) {
        b = dynamic_cast<VertexBuffer_Impl_*>(buffer);
        // The offset must lie inside the buffer, and the buffer must belong to this device.
        // Whether enough vertices follow is left to the draw call.
        if (!b || b->device() != this || offset >= b->length() || stride > caps_.MaxStreamStride)
            return D3DERR_INVALIDCALL;
        b->bind();
    }
    if (streams_[stream].buffer)
        streams_[stream].buffer->unbind();
    // Without a buffer the offset and stride are stored as 0, whatever was passed. Drawing reads
    // stream 0 only; the others are merely kept for GetStreamSource.
    streams_[stream] = Stream{b, b ? offset : 0, b ? stride : 0};
    return D3D_OK;
}

HRESULT Device_Impl_::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    if (stream >= 16 || !buffer || !offset || !stride)
        return D3DERR_INVALIDCALL;
    *buffer = streams_[stream].buffer;
    // An empty stream returns a null buffer with success; a bound one gains a reference for the
    // caller.
    if (*buffer)
        (*buffer)->AddRef();
    *offset = streams_[stream].offset;
    *stride = streams_[stream].stride;
    return D3D_OK;
}

} // namespace d3d9::detail
