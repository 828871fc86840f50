/*
 * Drives one Direct3D 9 device from creation to release and mirrors the state it is given. The
 * setters pass values to the device, when there is one, and store them in shadows, from which
 * create, restore and reapply_states write states and textures back as a whole. Resources register
 * themselves by raw pointer, so that free_all_video_mem can release them before a Reset and free
 * can cut their link to the device. A normal frame runs begin_scene, state and draw calls,
 * end_scene and present, and present starts restore when the device asks for a reset.
 */
#include "d3d/Device.h"

#include <algorithm>
#include <cfenv>
#include <cstring>

#include "d3d/Font.h"
#include "d3d/Shaders.h"
#include "d3d/Surface.h"
#include "d3d/VertexBuffer.h"
#include "d3d/d3d.h"
#include "d3d/excd3d.h"
#include "d3d9/DefaultStates.h"
#include "tovak/Exception.h"
#include "win32/Clock.h"

namespace tovak::g::d3d {

namespace {

// The render, stage and sampler states written back as a whole, in ascending order.
constexpr uint8_t render_state_list[] = {
    7,   8,   9,   14,  15,  16,  19,  20,  22,  23,  24,  25,  26,  27,  28,  29,  34,  35,  36,  37,  38,
    48,  52,  53,  54,  55,  56,  57,  58,  59,  60,  128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 139,
    140, 141, 142, 143, 145, 146, 147, 148, 151, 152, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 165,
    166, 167, 168, 170, 171, 172, 173, 174, 175, 176, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188,
    189, 190, 191, 192, 193, 194, 195, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209};
static_assert(sizeof render_state_list == 103);
constexpr uint8_t stage_state_list[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 22, 23, 24, 26, 27, 28, 32};
static_assert(sizeof stage_state_list == 18);
constexpr uint8_t sampler_state_list[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

D3DMATRIX identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// The shadow slot of a transform type; -1 for the types without one.
int32_t transform_slot(D3DTRANSFORMSTATETYPE type)
{
    if (type == D3DTS_VIEW)
        return 0;
    if (type == D3DTS_PROJECTION)
        return 1;
    if (type == D3DTS_WORLD)
        return 2;
    // Texture stages follow the three fixed slots, so D3DTS_TEXTURE2 lands in slot 5 and
    // D3DTS_TEXTURE7 in slot 10; transforms_ needs room for 11 matrices.
    if (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7)
        return 3 + int32_t(type - D3DTS_TEXTURE0);
    return -1;
}

bool counts_triangles(D3DPRIMITIVETYPE type)
{
    return type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN;
}

void real_sleep(uint32_t ms) { win32::sleep_ms(ms); }

Device::SleepHook& sleep_hook()
{
    static Device::SleepHook hook = real_sleep;
    return hook;
}

void to_palette(PALETTEENTRY out[256], const uint32_t entries[256])
{
    for (int i = 0; i < 256; ++i) {
        // Entries are packed as 0xAARRGGBB: 0x80FF4020 becomes red 0xFF, green 0x40, blue 0x20 and
        // 0x80 in the flags field, where Direct3D 9 keeps a palette's alpha.
        const uint32_t c = entries[i];
        out[i] = PALETTEENTRY{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), BYTE(c >> 24)};
    }
}

} // namespace

struct Device::Impl {
    // Not owned: a Resource adds itself when it gets a device and removes itself in its
    // destructor.
    std::vector<Resource*> resources;
    // Filled by nothing in this system; kept so that free empties them as it logs.
    std::vector<std::shared_ptr<VertexBuffer>> shared_vertex_buffers, shared_index_buffers,
        shared_dynamic_index_buffers;
    std::vector<std::shared_ptr<VertexBuffer>> dynamic_vertex_buffers;
    // palette_used and palettes grow together and share the slot as index; a slot can be unused
    // and still keep its array.
    std::vector<bool> palette_used;
    std::vector<std::unique_ptr<uint32_t[]>> palettes;
    std::function<void()> before_free;
    std::shared_ptr<ShadersProcessor> shaders_processor;
    std::unique_ptr<ShadersDictionary> shaders_dictionary = std::make_unique<ShadersDictionary>();
    std::unique_ptr<Font> font;
};

Device::SleepHook Device::set_sleep_hook(SleepHook hook)
{
    SleepHook old = std::move(sleep_hook());
    // An empty hook selects the real sleep, so restore never calls an empty function.
    sleep_hook() = hook ? std::move(hook) : SleepHook(real_sleep);
    return old;
}

Device::Device() : impl_(std::make_unique<Impl>())
{
    impl_->shaders_processor = std::make_shared<ShadersProcessor>(this);
    // The documented initial states, with the device's own starting points: Z testing on, every
    // stage reading texture coordinates 0, the border colour 0x0000000F and no displacement offset.
    d3d9::default_render_states(render_states_, render_state_count, true);
    for (int32_t s = 0; s < stage_count; ++s) {
        d3d9::default_stage_states(stage_states_[s], stage_state_count, uint32_t(s));
        stage_states_[s][D3DTSS_TEXCOORDINDEX] = 0;
        DWORD* m = sampler_states_[s];
        d3d9::default_sampler_states(m, sampler_state_count);
        m[D3DSAMP_BORDERCOLOR] = 0x0000000Fu;
        m[D3DSAMP_DMAPOFFSET] = 0;
    }
    for (D3DMATRIX& m : transforms_)
        m = identity();
}

Device::~Device() { free(); }

Font* Device::font() const { return impl_->font.get(); }
const std::shared_ptr<ShadersProcessor>& Device::shaders_processor() const { return impl_->shaders_processor; }
ShadersDictionary& Device::shaders_dictionary() const { return *impl_->shaders_dictionary; }

const D3DCAPS9* Device::caps() const { return device_caps_ ? &device_caps_->caps : nullptr; }

// Zero without capabilities, so loops over the stages do nothing then. The upper limit keeps a
// device with more blend stages from running past the shadow arrays.
uint32_t Device::max_stages() const
{
    return device_caps_ ? std::min<uint32_t>(device_caps_->caps.MaxTextureBlendStages, stage_count) : 0;
}

uint32_t Device::max_streams() const
{
    return device_caps_ ? std::min<uint32_t>(device_caps_->caps.MaxStreams, stream_count) : 0;
}

// ---- Life cycle -----------------------------------------------------------------------------

void Device::create(DeviceMode& mode)
{
    log_message("--- begin Device::create() ---");
    window_ = mode.window;
    kind_ = mode.device_kind;
    AdapterCaps* adapter = find_adapter(mode.adapter);

    D3DPRESENT_PARAMETERS& pp = present_parameters_;
    pp = D3DPRESENT_PARAMETERS{};
    // mode is written as well as read: a windowed device takes the desktop format, if the adapter
    // is known, and a refresh rate of 0, which Direct3D 9 requires in a window. The caller finds
    // both in mode afterwards.
    if (!mode.full_screen) {
        log_message("starting in window");
        if (adapter)
            mode.format = adapter->desktop_mode.format;
        mode.refresh_rate = 0;
        pp.BackBufferCount = 1;
    } else {
        log_message("starting in full screen mode");
        pp.BackBufferCount = mode.back_buffer_count;
    }
    if (mode.lockable_back_buffer) {
        log_message("need lockable backbuffer");
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    }
    pp.BackBufferWidth = mode.width;
    pp.BackBufferHeight = mode.height;
    pp.BackBufferFormat = mode.format;
    pp.MultiSampleType = D3DMULTISAMPLE_TYPE(mode.multisample_type);
    pp.MultiSampleQuality = 0;
    pp.SwapEffect = D3DSWAPEFFECT_FLIP;
    pp.hDeviceWindow = mode.window;
    pp.Windowed = mode.full_screen ? 0 : 1;
    pp.EnableAutoDepthStencil = mode.depth_format != D3DFMT_UNKNOWN ? 1 : 0;
    pp.AutoDepthStencilFormat = mode.depth_format;
    pp.FullScreen_RefreshRateInHz = mode.refresh_rate;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    DWORD behaviour = vertex_processing_flag(kind_);
    if (mode.multithreaded)
        behaviour |= D3DCREATE_MULTITHREADED;
    if (mode.pure_device)
        behaviour |= D3DCREATE_PUREDEVICE;

    log_message("calling d3d_p->CreateDevice()...");
    IDirect3D9* d3d = d3d_p();
    if (!d3d)
        check_res(D3DERR_NOTAVAILABLE);
    // CreateDevice may write to the parameters it is given. The first try works on a copy, so that
    // a retry starts from the requested values; on success the adjusted copy becomes
    // present_parameters_, which restore later passes to Reset.
    D3DPRESENT_PARAMETERS first = pp;
    HRESULT hr = d3d->CreateDevice(UINT(mode.adapter), device_type(kind_), mode.window, behaviour, &first, &m_device_p);
    if (FAILED(hr)) {
        m_device_p = nullptr;
        hr = d3d->CreateDevice(UINT(mode.adapter), device_type(kind_), mode.window, behaviour, &pp, &m_device_p);
        if (FAILED(hr))
            m_device_p = nullptr;
        check_res(hr);
    } else {
        pp = first;
    }
    if (!m_device_p)
        return;

    log_message("initializing pointer to adapter capabilities...");
    log_message("initializing pointer to device capabilities...");
    // The capabilities must be in place before the shadows are written: max_stages and max_streams
    // return 0 without them, and the stage, texture and stream loops below would do nothing.
    device_caps_ = adapter ? adapter->find_device(kind_) : nullptr;
    if (!device_caps_)
        device_caps_ = std::make_shared<DeviceCaps>(kind_);
    log_message("initializing pointer to back buffer capabilities...");
    back_buffer_caps_ = device_caps_->find_back_buffer(mode.format);
    check_res(m_device_p->GetDeviceCaps(&device_caps_->caps));
    log_message("calling Device::update_pel_equs()...");
    if (back_buffer_caps_)
        back_buffer_caps_->update_pel_equs();

    log_message("calling Device::update_render_state_vals()...");
    write_render_states();
    log_message("calling Device::update_texture_stage_state_vals()...");
    write_stage_states();
    log_message("calling Device::update_texture_vals()...");
    write_textures();
    for (uint32_t i = 0; i < max_streams(); ++i)
        set_stream_source_if_changed(i, nullptr, 0, 0);
    // Creating a Direct3D 9 device can change the floating-point control state of the calling
    // thread. This puts the default environment back, so a mode the program had set before create
    // is gone as well.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetenv(FE_DFL_ENV);
    log_message("creating the device font...");
    impl_->font = std::make_unique<Font>();
    impl_->font->create(this, "Arial", 11, true, false, 32, 128);
    log_message("--- end Device::create() ---");
}

// Writes to the device directly instead of through set_render_state, which keeps the scene
// statistics unchanged. States outside render_state_list are not written, so a new state that must
// survive a reset belongs in that list.
void Device::write_render_states()
{
    for (uint8_t s : render_state_list)
        check_res(m_device_p->SetRenderState(D3DRENDERSTATETYPE(s), render_states_[s]));
}

void Device::write_stage_states()
{
    for (uint32_t stage = 0; stage < max_stages(); ++stage) {
        for (uint8_t t : stage_state_list)
            check_res(m_device_p->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(t), stage_states_[stage][t]));
        for (uint8_t t : sampler_state_list)
            check_res(m_device_p->SetSamplerState(stage, D3DSAMPLERSTATETYPE(t), sampler_states_[stage][t]));
    }
}

// In restore, free_all_video_mem has already set the stages in use to null, so this clears
// bindings there rather than bringing old textures back.
void Device::write_textures()
{
    for (uint32_t stage = 0; stage < max_stages(); ++stage)
        check_res(m_device_p->SetTexture(stage, textures_[stage]));
}

// Lets go of what stands in the way of a Reset: Direct3D 9 refuses one while resources in
// D3DPOOL_DEFAULT exist. It goes from the bindings to the callback, then to the registered
// resources and last to the shaders; the device itself stays.
void Device::free_all_video_mem()
{
    if (device_caps_) {
        for (uint32_t i = 0; i < max_streams(); ++i)
            set_stream_source(i, nullptr, 0, 0);
        for (uint32_t i = 0; i < max_stages(); ++i)
            set_texture(i, nullptr);
    }
    if (impl_->before_free)
        impl_->before_free();
    // A release may end in the destruction of other resources; walk a copy and skip the gone ones.
    const std::vector<Resource*> list = impl_->resources;
    for (Resource* r : list)
        if (std::find(impl_->resources.begin(), impl_->resources.end(), r) != impl_->resources.end())
            r->release();
    if (m_device_p) {
        fvf_ = 0;
        // A version without a shader also counts: passing 0 returns a mixed device to hardware
        // processing.
        if (vertex_shader_ || vertex_shader_version_)
            set_vertex_shader(nullptr, 0);
        if (pixel_shader_ || pixel_shader_value_)
            set_pixel_shader(nullptr, 0);
    }
}

bool Device::restore()
{
    // True means success, or that the device is still lost and nothing was done, so true alone
    // does not mean that drawing works again. False means no device, a refused Reset or the time
    // limit.
    log_message("--- begin Device::restore() ---");
    if (!m_device_p)
        return false;
    if (m_device_p->TestCooperativeLevel() == D3DERR_DEVICELOST)
        return true;
    log_message("caling Device::free_all_video_mem()...");
    free_all_video_mem();
    log_message("caling m_device_p->Reset()...");
    const int64_t start = win32::now_ns();
    for (;;) {
        // Reset may change the structure, so each try gets a new copy of the stored parameters.
        D3DPRESENT_PARAMETERS pp = present_parameters_;
        const HRESULT hr = m_device_p->Reset(&pp);
        // Waiting does not help against an invalid call; a typical cause is a default-pool
        // resource that is still alive, for instance one that never registered.
        if (hr == D3DERR_INVALIDCALL) {
            log_message("--- end Device::restore(): reset refused ---");
            return false;
        }
        check_res(hr);
        log_message("--- Waiting result %d ---", int(hr));
        // The pause comes before the result is judged, so a Reset that works at once also costs
        // 100 ms.
        sleep_hook()(100);
        if (hr != D3DERR_DEVICENOTRESET && hr != D3DERR_DEVICELOST)
            break;
        // The limit is measured with now_ns, not by adding up pauses. A hook that returns at once
        // makes the loop try more often but not give up sooner.
        if ((win32::now_ns() - start) / 1000000 >= restore_timeout_ms) {
            log_message("--- end Device::restore(): device still not reset, giving up ---");
            return false;
        }
    }
    // Reset puts the device's states back to their defaults, which is why stages, textures and
    // render states are written again from the shadows.
    log_message("caling Device::update_texture_stage_state_vals()...");
    write_stage_states();
    log_message("caling Device::update_texture_vals()...");
    write_textures();
    log_message("update render states...");
    write_render_states();
    log_message("restoring palettes...");
    // A slot freed with pal_free still has its array and is loaded too.
    for (size_t i = 0; i < impl_->palettes.size(); ++i)
        if (impl_->palettes[i])
            set_palette_entries(uint32_t(i), impl_->palettes[i].get());
    lost_ = false;
    // Reset also sets the scissor rectangle to the full target, so the next set_scissor_rect must
    // reach the device even with the old values.
    scissor_cached_ = false;
    log_message("--- end Device::restore() ---");
    return true;
}

// Shows the frame and deals with a lost device on the way. While the device stays lost it returns
// true without waiting; once a reset is possible, the result is that of restore.
bool Device::present(const RECT* source, const RECT* dest, HWND override_window)
{
    if (!m_device_p)
        return false;
    RECT s{}, d{};
    if (source)
        s = *source;
    if (dest)
        d = *dest;
    HRESULT hr = m_device_p->Present(source ? &s : nullptr, dest ? &d : nullptr, override_window, nullptr);
    if (hr == D3DERR_DEVICELOST) {
        lost_ = true;
        log_message("WARNING: Device lost!");
        hr = m_device_p->TestCooperativeLevel();
        if (hr == D3DERR_DEVICELOST)
            return true;
        if (hr == D3DERR_DEVICENOTRESET) {
            log_message("WARNING: Device cannot reset!");
            return restore();
        }
    }
    // After a loss hr holds the answer of TestCooperativeLevel, not that of Present.
    check_res(hr);
    for (const auto& b : impl_->dynamic_vertex_buffers)
        b->reset_position();
    return hr != D3DERR_DRIVERINTERNALERROR;
}

// Takes everything down while the device still exists: buffers and font go before the final
// Release. The render, stage and sampler shadows keep their values, so a later create writes them
// to the new device.
void Device::free()
{
    log_message("--- begin Device::free() ---");
    free_all_video_mem();
    log_message("deleting shared index buffers...");
    impl_->shared_index_buffers.clear();
    log_message("deleting shared vertex buffers...");
    impl_->shared_vertex_buffers.clear();
    log_message("deleting shared dynamic index buffers...");
    impl_->shared_dynamic_index_buffers.clear();
    log_message("deleting shared dynamic vertex buffers...");
    impl_->dynamic_vertex_buffers.clear();
    log_message("deleting the device font...");
    impl_->font.reset();
    log_message("deleting palettes...");
    // Only the arrays go. The slots keep their numbers and used flags, and restore and pal_add
    // both accept a slot without an array.
    for (auto& p : impl_->palettes)
        p.reset();
    log_message("deleting state blocks...");
    if (m_device_p) {
        log_message("caling m_device_p->Release()...");
        m_device_p->Release();
        m_device_p = nullptr;
    }
    // The shader setters also record values when there is no device, and free_all_video_mem leaves
    // those alone, so they are cleared here.
    vertex_shader_ = nullptr;
    vertex_shader_version_ = 0;
    pixel_shader_ = nullptr;
    pixel_shader_value_ = 0;
    // The resources are not told; they only forget this device so that none points at it later.
    for (Resource* r : impl_->resources)
        r->device_ = nullptr;
    impl_->resources.clear();
    device_caps_.reset();
    log_message("--- end Device::free() ---");
}

// The callback stays installed and runs in each free_all_video_mem: before a Reset, in free, and
// once more when the destructor calls free again.
void Device::set_before_free_callback(std::function<void()> callback) { impl_->before_free = std::move(callback); }

// ---- State ----------------------------------------------------------------------------------

void Device::set_render_state(D3DRENDERSTATETYPE state, DWORD value)
{
    // An index outside the shadow is dropped without a message, even where the device would take
    // it.
    if (uint32_t(state) >= uint32_t(render_state_count))
        return;
    // Without a device the value is only remembered, and create writes it if the state is in
    // render_state_list.
    if (m_device_p)
        check_res(m_device_p->SetRenderState(state, value));
    render_states_[state] = value;
    ++statistics_.render_states;
}

void Device::set_texture_stage_state(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= uint32_t(stage_count) || uint32_t(type) >= uint32_t(stage_state_count))
        return;
    if (m_device_p)
        check_res(m_device_p->SetTextureStageState(stage, type, value));
    stage_states_[stage][type] = value;
    ++statistics_.stage_states;
}

void Device::set_sampler_state(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= uint32_t(stage_count) || uint32_t(type) >= uint32_t(sampler_state_count))
        return;
    if (m_device_p)
        check_res(m_device_p->SetSamplerState(sampler, type, value));
    sampler_states_[sampler][type] = value;
    ++statistics_.sampler_states;
}

void Device::set_texture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (stage >= uint32_t(stage_count))
        return;
    if (m_device_p)
        check_res(m_device_p->SetTexture(stage, texture));
    textures_[stage] = texture;
    ++statistics_.textures;
}

void Device::set_stream_source(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride, UINT offset)
{
    if (stream >= uint32_t(stream_count))
        return;
    if (m_device_p)
        check_res(m_device_p->SetStreamSource(stream, buffer, offset, stride));
    streams_[stream] = StreamSource{buffer, stride, offset};
    // Bit n of bound_streams_ stands for stream n, so binding stream 2 sets 0x4. Any nonzero part
    // counts as bound, and only the form with null, 0 and 0 clears the bit.
    if (buffer || stride || offset)
        bound_streams_ |= 1u << stream;
    else
        bound_streams_ &= ~(1u << stream);
    ++statistics_.stream_sources;
}

// Relies on the shadow matching the device, so stream sources must not be set on the device
// directly.
void Device::set_stream_source_if_changed(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride, UINT offset)
{
    if (stream >= uint32_t(stream_count))
        return;
    const StreamSource& s = streams_[stream];
    if (s.buffer != buffer || s.stride != stride || s.offset != offset)
        set_stream_source(stream, buffer, stride, offset);
}

void Device::set_transform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix)
{
    if (m_device_p)
        check_res(m_device_p->SetTransform(type, &matrix));
    // A type without a slot reaches the device but is not remembered, and transform returns null
    // for it.
    const int32_t slot = transform_slot(type);
    if (slot >= 0)
        transforms_[slot] = matrix;
}

// Keeps only the rectangle in viewport_; the depth range goes to the device alone. get_viewport
// asks the device, not this copy, and without a device leaves its argument unchanged.
void Device::set_viewport(const D3DVIEWPORT9& viewport)
{
    if (m_device_p)
        check_res(m_device_p->SetViewport(&viewport));
    viewport_.X = viewport.X;
    viewport_.Y = viewport.Y;
    viewport_.Width = viewport.Width;
    viewport_.Height = viewport.Height;
}

void Device::get_viewport(D3DVIEWPORT9& viewport) const
{
    if (m_device_p)
        check_res(m_device_p->GetViewport(&viewport));
}

void Device::set_scissor_rect(const RECT& rect)
{
    // Skips a call that would repeat the current rectangle. Code that makes the device change its
    // rectangle by itself has to clear scissor_cached_, as set_render_target and restore do.
    if (scissor_cached_ && rect.left == scissor_.left && rect.top == scissor_.top && rect.right == scissor_.right &&
        rect.bottom == scissor_.bottom)
        return;
    if (m_device_p)
        check_res(m_device_p->SetScissorRect(&rect));
    scissor_ = rect;
    scissor_cached_ = true;
}

void Device::set_fvf(DWORD fvf)
{
    if (m_device_p)
        check_res(m_device_p->SetFVF(fvf));
    fvf_ = fvf;
}

// On a mixed device the shader's version decides where vertices are processed. With hardware
// version 2.0 a shader that needs 3.0 switches to software, while a required version of 0, as used
// for no shader, goes back to hardware. Other kinds of device keep their mode.
void Device::set_vertex_shader(IDirect3DVertexShader9* shader, DWORD required_version)
{
    if (m_device_p && kind_ == kind_hal_mixed_vp && device_caps_) {
        const DWORD version = device_caps_->caps.VertexShaderVersion;
        const BOOL software = version < required_version ? 1 : 0;
        // The test avoids needless switches, since reapply_states writes all listed states and
        // leaves the stream sources empty. Callers must therefore bind streams after the vertex
        // shader, not before.
        if (m_device_p->GetSoftwareVertexProcessing() != software) {
            check_res(m_device_p->SetSoftwareVertexProcessing(software));
            reapply_states();
        }
    }
    vertex_shader_ = shader;
    vertex_shader_version_ = required_version;
    if (m_device_p)
        check_res(m_device_p->SetVertexShader(shader));
}

void Device::set_pixel_shader(IDirect3DPixelShader9* shader, DWORD value)
{
    if (m_device_p)
        check_res(m_device_p->SetPixelShader(shader));
    pixel_shader_ = shader;
    pixel_shader_value_ = value;
}

void Device::set_render_target(IDirect3DSurface9* color, IDirect3DSurface9* depth)
{
    if (!m_device_p)
        return;
    check_res(m_device_p->SetRenderTarget(0, color));
    check_res(m_device_p->SetDepthStencilSurface(depth));
    scissor_cached_ = false; // a new target sets the device's scissor rectangle to its whole size
    // Without a depth surface there is nothing to test or write, so both states go off. They stay
    // off in the shadow too: after a later change to a target with depth the caller has to set
    // them again.
    if (!depth) {
        if (render_states_[D3DRS_ZENABLE])
            set_render_state(D3DRS_ZENABLE, 0);
        if (render_states_[D3DRS_ZWRITEENABLE])
            set_render_state(D3DRS_ZWRITEENABLE, 0);
    }
}

void Device::set_render_target(Surface* color, Surface* depth)
{
    set_render_target(color ? color->surface() : nullptr, depth ? depth->surface() : nullptr);
}

std::shared_ptr<Surface> Device::get_render_target(DWORD index)
{
    if (!m_device_p)
        return nullptr;
    IDirect3DSurface9* s = nullptr;
    check_res(m_device_p->GetRenderTarget(index, &s));
    return s ? std::make_shared<Surface>(s, nullptr) : nullptr;
}

std::shared_ptr<Surface> Device::get_depth_stencil_surface()
{
    if (!m_device_p)
        return nullptr;
    IDirect3DSurface9* s = nullptr;
    check_res(m_device_p->GetDepthStencilSurface(&s));
    return s ? std::make_shared<Surface>(s, nullptr) : nullptr;
}

// Sends the shadows through the public setters, so the values stay the same but the writes count
// in the statistics. Stream sources are the exception: they are emptied, in the device and in the
// shadow.
void Device::reapply_states()
{
    for (uint32_t stage = 0; stage < max_stages(); ++stage) {
        for (uint8_t t : stage_state_list)
            set_texture_stage_state(stage, D3DTEXTURESTAGESTATETYPE(t), stage_states_[stage][t]);
        for (uint8_t t : sampler_state_list)
            set_sampler_state(stage, D3DSAMPLERSTATETYPE(t), sampler_states_[stage][t]);
        set_texture(stage, textures_[stage]);
    }
    for (uint8_t s : render_state_list)
        set_render_state(D3DRENDERSTATETYPE(s), render_states_[s]);
    for (uint32_t i = 0; i < max_streams(); ++i)
        set_stream_source(i, nullptr, 0, 0);
}

Device::StreamSource Device::stream_source(UINT stream) const
{
    return stream < uint32_t(stream_count) ? streams_[stream] : StreamSource{};
}

const D3DMATRIX* Device::transform(D3DTRANSFORMSTATETYPE type) const
{
    const int32_t slot = transform_slot(type);
    return slot >= 0 ? &transforms_[slot] : nullptr;
}

// ---- Scenes and drawing ---------------------------------------------------------------------

void Device::begin_scene()
{
    // The counters start again here and not in end_scene, so the figures of a finished scene can
    // be read until the next one begins.
    statistics_ = SceneStatistics{};
    in_scene_ = true;
    if (m_device_p)
        check_res(m_device_p->BeginScene());
}

void Device::end_scene()
{
    if (m_device_p)
        check_res(m_device_p->EndScene());
    in_scene_ = false;
}

// The stencil value comes before z here and after it in the Direct3D call. Without rectangles the
// count is forced to 0, since Direct3D refuses a count with a null list, and the whole viewport is
// cleared.
void Device::clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, DWORD stencil, float z)
{
    if (!m_device_p)
        return;
    std::vector<D3DRECT> r;
    if (rects) {
        r.reserve(count);
        for (DWORD i = 0; i < count; ++i)
            r.push_back(D3DRECT{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
    }
    check_res(m_device_p->Clear(rects ? count : 0, rects ? r.data() : nullptr, flags, color, z, stencil));
}

// Statistics go up even without a device. Lists, strips and fans add their primitive count to the
// triangles, so a strip of 10 adds 10; points and lines count only as a draw call.
void Device::draw_primitive(D3DPRIMITIVETYPE type, UINT start, UINT count)
{
    if (m_device_p)
        check_res(m_device_p->DrawPrimitive(type, start, count));
    ++statistics_.draw_calls;
    if (counts_triangles(type))
        statistics_.triangles += int32_t(count);
}

// DrawPrimitiveUP itself empties stream 0 in the device; the loop at the end brings the shadow in
// line and empties the other bound streams. With bits 0 and 2 set it clears those two and then
// stops, since the mask has become 0.
void Device::draw_primitive_up(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride)
{
    if (m_device_p)
        check_res(m_device_p->DrawPrimitiveUP(type, count, data, stride));
    ++statistics_.draw_calls;
    if (counts_triangles(type))
        statistics_.triangles += int32_t(count);
    // Drawing from memory leaves the device without stream sources (after most such draws there
    // are none to empty).
    for (uint32_t i = 0; bound_streams_ != 0 && i < uint32_t(stream_count); ++i)
        if (bound_streams_ & (1u << i))
            set_stream_source(i, nullptr, 0, 0);
}

// ---- Resources ------------------------------------------------------------------------------

IDirect3DTexture9* Device::create_direct3d_texture(UINT width, UINT height, D3DFORMAT format, UINT levels, DWORD usage,
                                                   D3DPOOL pool)
{
    // Null stands for no device or a failed creation; otherwise the caller owns the reference that
    // comes with the new texture.
    if (!m_device_p)
        return nullptr;
    log_message("--- Device::create_direct3d_texture(%d, %d, %s, %d, %d)", int(width), int(height), format_name(format),
                int(pool), int(usage));
    IDirect3DTexture9* t = nullptr;
    if (FAILED(check_res(m_device_p->CreateTexture(width, height, levels, usage, format, pool, &t, nullptr))))
        t = nullptr;
    log_message("--- end Device::create_direct3d_texture() ---");
    return t;
}

IDirect3DVertexBuffer9* Device::create_vertex_buffer(UINT size, DWORD usage, DWORD fvf, D3DPOOL pool)
{
    if (!m_device_p)
        return nullptr;
    log_message("--- begin Device::create_vertex_buffer() ---");
    log_message("calling m_device_p->CreateVertexBuffer()");
    log_message("size  = %d", int(size));
    log_message("usage = 0x0%08X", unsigned(usage));
    log_message("fvf   = 0x0%08X", unsigned(fvf));
    log_message("pool  = 0x0%08X", unsigned(pool));
    IDirect3DVertexBuffer9* b = nullptr;
    if (FAILED(check_res(m_device_p->CreateVertexBuffer(size, usage, fvf, pool, &b, nullptr))))
        b = nullptr;
    log_message("--- end Device::create_vertex_buffer() ---");
    return b;
}

std::shared_ptr<VertexBuffer> Device::get_dynamic_vertex_buffer(uint32_t stride, uint32_t count, DWORD usage)
{
    // 100 vertices of 24 bytes are raised to 2000, which makes 48000 bytes, and a new pool entry
    // gets 48500.
    count = std::max<uint32_t>(count, 2000);
    const uint64_t wide = uint64_t(stride) * count;
    // A request beyond what one buffer can hold is refused rather than wrapped.
    if (wide > 0x7FFFFFFFu - 532u)
        return nullptr;
    const uint32_t needed = uint32_t(wide);
    const DWORD buffer_usage = usage | D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
    auto& pool = impl_->dynamic_vertex_buffers;
    auto log_summary = [&] {
        uint64_t total = 0;
        for (const auto& b : pool)
            total += b->size();
        log_message("Summary size of dynamic vertex buffers = %d in %d buffers", int(total), int(pool.size()));
    };
    // Takes the first buffer that is not locked. If it is too small it is replaced by a larger
    // one, even when a later entry would fit. The buffer can be handed out again until it is
    // locked, and usage matters only when one is created.
    for (auto& entry : pool) {
        if (entry->lock_count() != 0)
            continue;
        if (entry->size() < needed) {
            auto b = std::make_shared<VertexBuffer>(this);
            b->allocate(needed, buffer_usage, D3DPOOL_DEFAULT);
            entry = std::move(b);
            log_summary();
        }
        return entry;
    }
    auto b = std::make_shared<VertexBuffer>(this);
    b->allocate(needed + 500, buffer_usage, D3DPOOL_DEFAULT);
    pool.push_back(b);
    log_summary();
    return b;
}

const std::vector<std::shared_ptr<VertexBuffer>>& Device::dynamic_vertex_buffers() const
{
    return impl_->dynamic_vertex_buffers;
}

size_t Device::resource_count() const { return impl_->resources.size(); }

void Device::register_resource(Resource* resource) { impl_->resources.push_back(resource); }

void Device::unregister_resource(Resource* resource)
{
    auto& list = impl_->resources;
    list.erase(std::remove(list.begin(), list.end(), resource), list.end());
}

// ---- Palettes -------------------------------------------------------------------------------

uint32_t Device::pal_add(const uint32_t entries[256])
{
    auto& used = impl_->palette_used;
    auto& arrays = impl_->palettes;
    uint32_t slot = 0;
    // The lowest unused slot is taken: with slots 0 and 2 in use the result is 1. The lists grow
    // by one only when all slots are in use, up to max_palettes.
    while (slot < used.size() && used[slot])
        ++slot;
    if (slot == used.size()) {
        if (used.size() >= max_palettes)
            TOVAK_RAISE("tovak::g::d3d::Device::pal_add",
                        tovak::Exception("d3d::TextureContext::pal_add. No more space for palette."));
        used.push_back(false);
        arrays.emplace_back();
    }
    if (!arrays[slot])
        arrays[slot] = std::make_unique<uint32_t[]>(256);
    used[slot] = true;
    // A copy is kept so that restore can load the palette again after a Reset; the caller's array
    // is no longer needed.
    std::memcpy(arrays[slot].get(), entries, 256 * sizeof(uint32_t));
    set_palette_entries(slot, arrays[slot].get());
    return slot;
}

// Only marks the slot; its array stays for the next pal_add, and the device keeps the old colours
// until then. Unknown slots are ignored.
void Device::pal_free(uint32_t slot)
{
    if (slot < impl_->palette_used.size())
        impl_->palette_used[slot] = false;
}

// Sends the entries without storing them, so colours passed here directly, not through pal_add,
// are not loaded again by restore.
void Device::set_palette_entries(uint32_t slot, const uint32_t entries[256])
{
    if (!m_device_p)
        return;
    PALETTEENTRY p[256];
    to_palette(p, entries);
    check_res(m_device_p->SetPaletteEntries(slot, p));
}

void Device::set_current_texture_palette(uint32_t slot)
{
    if (m_device_p)
        check_res(m_device_p->SetCurrentTexturePalette(slot));
}

// ---- Resource -------------------------------------------------------------------------------

Resource::Resource(Device* device)
{
    // attached is not called here, as a derived class is not yet built at this point and an
    // override in it could not run; set_device does call it.
    if (device) {
        device_ = device;
        device->register_resource(this);
    }
}

Resource::~Resource()
{
    // free sets device_ to null in resources that outlive the device, so they skip this step.
    if (device_)
        device_->unregister_resource(this);
}

// Moves the resource between devices; null only detaches it. release and the unregistering must
// happen while device_ still points at the old device, and attached runs once the new one is in
// place.
void Resource::set_device(Device* device)
{
    if (device == device_)
        return;
    if (device_) {
        release();
        device_->unregister_resource(this);
    }
    device_ = device;
    if (device_) {
        device_->register_resource(this);
        attached();
    }
}

ResourceD3D::~ResourceD3D() { release_d3d_resource(); }

// Takes over the caller's reference: the old object is released, and the new one gets no AddRef.
void ResourceD3D::set_d3d_resource(IDirect3DResource9* resource)
{
    if (resource_)
        resource_->Release();
    resource_ = resource;
}

} // namespace tovak::g::d3d
