/*
 * Declares the private classes behind IDirect3D9 and IDirect3DDevice9. The runtime object holds
 * the adapter configuration and supplies the lookups and checks on which its adapter and format
 * queries can rest; CreateDevice is the way from it to a device. The device keeps the bound state
 * in plain arrays and pointers, and its draw set-up is cached under a key that state changes set
 * to zero. It also keeps a locked list of its resources and a loss state beside the rendering
 * state.
 */
#pragma once
// Private to platform/d3d9/: the runtime object and the device.
#include <array>
#include <mutex>
#include <vector>

#include "d3d9/Control.h"
#include "d3d9/Objects_local.h"
#include "d3d9/d3d9.h"

namespace d3d9::detail {

// The interface's AddRef and Release are forwarded to RefCounted, so references taken through
// either base share one count.
class Runtime_Impl_ final : public IDirect3D9, public RefCounted {
public:
    explicit Runtime_Impl_(Config config) : config_(std::move(config)) {}

    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release_ref(); }
    UINT GetAdapterCount() override { return UINT(config_.adapters.size()); }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, D3DFORMAT back_buffer_format,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                              D3DRESOURCETYPE resource_type, D3DFORMAT check_format) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surface_format, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE samples, DWORD* quality_levels) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                   D3DFORMAT render_target_format, D3DFORMAT depth_format) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HMONITOR GetAdapterMonitor(UINT adapter) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD behaviour_flags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;

    // Returns null when the index is out of range, so the result must be tested before use. With
    // two adapters configured, 0 and 1 give an entry and 2 gives null; with none, even 0 gives
    // null. The pointer refers into config_ and must not outlive the runtime.
    const AdapterConfig* adapter(UINT i) const { return i < config_.adapters.size() ? &config_.adapters[i] : nullptr; }
    // The bool reports the outcome and the caps come back through the reference, so caps should be
    // read only after a true result.
    bool caps_of(UINT adapter, D3DDEVTYPE type, D3DCAPS9& caps) const;
    bool format_ok(UINT adapter, DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) const;
    // Checks and completes present parameters for the adapter (windowed formats filled in).
    HRESULT check_parameters(UINT adapter, D3DPRESENT_PARAMETERS& p) const;

private:
    Config config_;
};

// Bound objects are held as raw pointers, so no destructor of a member releases them: whatever
// references they carry have to be balanced by hand when a binding is replaced or the device goes
// away.
class Device_Impl_ final : public IDirect3DDevice9, public RefCounted {
public:
    // The parameters arrive as a const reference, so defaults have to be filled in beforehand. A
    // constructor has no HRESULT to return; failure shows through created().
    Device_Impl_(Runtime_Impl_* runtime, UINT adapter, D3DDEVTYPE type, DWORD behaviour, HWND focus,
                 const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps);
    ~Device_Impl_() override;
    // True once a back buffer exists. The pointer starts null, so a device whose swap chain could
    // not be made is recognised here and must not be handed out.
    bool created() const { return back_buffer_ != nullptr; }

    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release_ref(); }
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDirect3D(IDirect3D9** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swap_chain, D3DDISPLAYMODE* mode) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND dest_window_override, const RGNDATA* dirty) override;
    HRESULT GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* shared) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                        const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices, UINT stride) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;
    HRESULT SetSoftwareVertexProcessing(BOOL software) override;
    BOOL GetSoftwareVertexProcessing() override { return software_vp_; }
    HRESULT SetPaletteEntries(UINT palette, const PALETTEENTRY* entries) override;
    HRESULT GetPaletteEntries(UINT palette, PALETTEENTRY* entries) override;
    HRESULT SetCurrentTexturePalette(UINT palette) override;
    HRESULT GetCurrentTexturePalette(UINT* palette) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override;

    // Resource registry; locked, so that loader threads may create and free resources.
    void add_resource(ResourceBase* r)
    {
        // std::mutex is not recursive: a thread that already holds this lock, for instance while
        // walking the list, must not register a resource.
        std::lock_guard<std::mutex> g(resources_lock_);
        // Stores the bare pointer without taking a reference or looking for duplicates, so listing
        // a resource does not keep it alive. Its entry has to go before the object is freed, or
        // the list would dangle.
        resources_.push_back(r);
    }
    void remove_resource(ResourceBase* r);
    // Refers to the device's own copy, valid for as long as the device lives.
    const D3DCAPS9& caps() const { return caps_; }

    // Loss control.
    void lose(int32_t polls);
    void allow_reset();

private:
    // Lost and NotReset are separate because Direct3D 9 tells an application first that the device
    // is lost, and only later that it may call Reset.
    enum class Loss { None, Lost, NotReset };

    bool make_swap_chain();
    void drop_swap_chain();
    void default_states();
    void unbind_all();
    // available is 64 bits wide because vertex count times stride can pass the range of UINT:
    // 100,000,000 vertices of 64 bytes take 6,400,000,000 bytes.
    HRESULT draw(D3DPRIMITIVETYPE type, UINT count, const uint8_t* data, uint64_t available, UINT stride);
    // PALETTEENTRY stores red, green, blue, flags in byte order, so entries cannot simply be
    // copied as ARGB. The bytes 11 22 33 44 (hex) read as 0x44332211 on a little-endian machine,
    // where ARGB with the same channels is 0x44112233.
    void palette_argb(uint32_t* out, uint64_t& key) const;
    // Called by every change of what the rasterizer sets a draw call up from (render, stage and
    // sampler states, textures, viewport, scissor rectangle, target): the next draw call takes a
    // new set-up key.
    void state_changed() { setup_key_ = 0; }

    // This and the next four fields have no default initialiser, so the constructor must set them.
    Runtime_Impl_* runtime_;
    UINT adapter_;
    D3DDEVTYPE type_;
    DWORD behaviour_;
    HWND focus_;
    D3DPRESENT_PARAMETERS pp_{};
    D3DCAPS9 caps_{};

    // Guards resources_; it is no general lock for the device's state.
    std::mutex resources_lock_;
    std::vector<ResourceBase*> resources_;
    Surface_Impl_* back_buffer_ = nullptr;
    Surface_Impl_* auto_depth_ = nullptr;
    Surface_Impl_* target_ = nullptr;
    Surface_Impl_* depth_ = nullptr;

    // Zero filling is only a starting point, not the Direct3D defaults: comparison functions, for
    // example, begin at 1, so 0 is not a valid one.
    DWORD rs_[rs_count]{};
    DWORD tss_[max_stages][tss_count]{};
    DWORD samp_[max_stages][samp_count]{};
    Texture_Impl_* textures_[max_stages]{};
    struct Stream {
        VertexBuffer_Impl_* buffer = nullptr;
        UINT offset = 0, stride = 0;
    } streams_[16];
    DWORD fvf_ = 0;
    // These start as all-zero matrices, not identity, and would collapse every vertex if used
    // before being set.
    D3DMATRIX world_{}, view_{}, projection_{}, texm_[max_stages]{};
    D3DVIEWPORT9 viewport_{};
    RECT scissor_{};
    BOOL software_vp_ = 0;
    std::vector<std::array<PALETTEENTRY, 256>> palettes_;
    std::vector<bool> palette_set_;
    std::vector<uint32_t> palette_version_;
    // Starts at 0xFFFF while palettes_ is empty, so it must be checked against the vector's size
    // before it is used as an index.
    UINT current_palette_ = 0xFFFF;

    // Zero is reserved, so a real key must never be 0. A setter that changes rasterizer state
    // without clearing this would leave the next draw call using a stale draw_state_.
    uint64_t setup_key_ = 0;   // 0: changed since the last draw call
    DrawState draw_state_;     // the last draw call's, resolved again as its parts change
    // With stages 0 and 1 enabled and stage 2 disabled this is 2, whatever the later stages hold.
    // It is meaningful only while setup_key_ is non-zero.
    int32_t drawn_stages_ = 0; // the stages before the first disabled one, at setup_key_

    bool in_scene_ = false;
    Loss loss_ = Loss::None;
    int32_t lost_polls_ = 0;
    uint64_t frames_ = 0;
};

} // namespace d3d9::detail
