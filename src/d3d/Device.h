#pragma once
// One Direct3D 9 device with shadow copies of the whole pipeline state (written back after every
// reset), the registered device resources, pooled dynamic vertex buffers, 8-bit texture palettes
// and lost-device handling. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "d3d/DeviceMode.h"
#include "d3d9/d3d9.h"

namespace tovak::g::d3d {

class AdapterCaps;
class Font;
class ShadersDictionary;
class ShadersProcessor;
class BackBufferCaps;
class DeviceCaps;
class Resource;
class Surface;
class VertexBuffer;

// Counts of one scene (zeroed by begin_scene).
struct SceneStatistics {
    int32_t triangles = 0, draw_calls = 0, render_states = 0, stage_states = 0, sampler_states = 0, textures = 0,
            stream_sources = 0;
};

class Device {
public:
    static constexpr int32_t render_state_count = 210; // D3DRENDERSTATETYPE 0-209
    static constexpr int32_t stage_count = 8;
    static constexpr int32_t stage_state_count = 33;   // D3DTEXTURESTAGESTATETYPE 0-32
    static constexpr int32_t sampler_state_count = 14; // D3DSAMPLERSTATETYPE 0-13
    static constexpr int32_t stream_count = 16;
    static constexpr int32_t transform_count = 16; // view, projection, world, texture 0-7
    static constexpr uint32_t max_palettes = 16384;
    // restore gives up when Direct3D still refuses the reset after this long.
    static constexpr int64_t restore_timeout_ms = 10000;

    struct StreamSource {
        IDirect3DVertexBuffer9* buffer = nullptr; // not owned
        uint32_t stride = 0, offset = 0;
    };

    // The wait between reset attempts; tests replace it so that nothing sleeps. Returns the old one.
    using SleepHook = std::function<void(uint32_t ms)>;
    static SleepHook set_sleep_hook(SleepHook hook);

    Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    virtual ~Device();

    // ---- Life cycle ----
    // Creates the device for the mode (windowed: the mode takes the desktop format, refresh 0) and
    // writes the whole shadow state to it. A failure other than the tolerated ones raises ExcD3d.
    void create(DeviceMode& mode);
    // Resets a device that may be reset; false when the reset cannot succeed.
    bool restore();
    void free();
    void free_all_video_mem();
    // Presents; restores a lost device when Direct3D allows. False: no device, or restoring failed.
    bool present(const RECT* source, const RECT* dest, HWND override_window);
    void set_before_free_callback(std::function<void()> callback);

    IDirect3DDevice9* device_p() const { return m_device_p; }
    // The text font made by create ("Arial", 11 points, bold, characters 32-128), null before.
    Font* font() const;
    // The shader parameters and the (empty) shader dictionary, made with the device.
    const std::shared_ptr<ShadersProcessor>& shaders_processor() const;
    ShadersDictionary& shaders_dictionary() const;
    bool lost() const { return lost_; }
    bool in_scene() const { return in_scene_; }
    int32_t kind() const { return kind_; }
    HWND window() const { return window_; }
    const D3DPRESENT_PARAMETERS& present_parameters() const { return present_parameters_; }
    const D3DCAPS9* caps() const; // null without a created device
    const BackBufferCaps* back_buffer_caps() const { return back_buffer_caps_.get(); }
    const SceneStatistics& statistics() const { return statistics_; }

    // ---- State (each setter writes through, checks, keeps the shadow and counts) ----
    void set_render_state(D3DRENDERSTATETYPE state, DWORD value);
    void set_texture_stage_state(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    void set_sampler_state(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    void set_texture(DWORD stage, IDirect3DBaseTexture9* texture);
    void set_stream_source(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride, UINT offset);
    void set_stream_source_if_changed(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride, UINT offset);
    void set_transform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix);
    void set_viewport(const D3DVIEWPORT9& viewport);
    void get_viewport(D3DVIEWPORT9& viewport) const;
    void set_scissor_rect(const RECT& rect);
    void set_fvf(DWORD fvf);
    void set_vertex_shader(IDirect3DVertexShader9* shader, DWORD required_version);
    void set_pixel_shader(IDirect3DPixelShader9* shader, DWORD value);
    void set_render_target(IDirect3DSurface9* color, IDirect3DSurface9* depth);
    void set_render_target(Surface* color, Surface* depth);
    std::shared_ptr<Surface> get_render_target(DWORD index);
    std::shared_ptr<Surface> get_depth_stencil_surface();
    // Writes every stage, sampler, texture and render state back and empties the stream sources.
    void reapply_states();

    // Shadows (0 or empty for an index out of range).
    // (Defined here: every drawing call reads a few dozen of them to skip unchanged writes.)
    DWORD render_state(D3DRENDERSTATETYPE state) const
    {
        return uint32_t(state) < uint32_t(render_state_count) ? render_states_[state] : 0;
    }
    DWORD texture_stage_state(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const
    {
        return stage < uint32_t(stage_count) && uint32_t(type) < uint32_t(stage_state_count)
                   ? stage_states_[stage][type]
                   : 0;
    }
    DWORD sampler_state(DWORD sampler, D3DSAMPLERSTATETYPE type) const
    {
        return sampler < uint32_t(stage_count) && uint32_t(type) < uint32_t(sampler_state_count)
                   ? sampler_states_[sampler][type]
                   : 0;
    }
    IDirect3DBaseTexture9* texture(DWORD stage) const
    {
        return stage < uint32_t(stage_count) ? textures_[stage] : nullptr;
    }
    StreamSource stream_source(UINT stream) const;
    DWORD fvf() const { return fvf_; }
    const D3DMATRIX* transform(D3DTRANSFORMSTATETYPE type) const; // null for an unshadowed type

    // ---- Scenes and drawing ----
    void begin_scene();
    void end_scene();
    void clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, DWORD stencil, float z);
    void draw_primitive(D3DPRIMITIVETYPE type, UINT start, UINT count);
    void draw_primitive_up(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride);

    // ---- Resources ----
    // A new texture (the caller owns its reference); null without a device or when refused.
    IDirect3DTexture9* create_direct3d_texture(UINT width, UINT height, D3DFORMAT format, UINT levels, DWORD usage,
                                               D3DPOOL pool);
    IDirect3DVertexBuffer9* create_vertex_buffer(UINT size, DWORD usage, DWORD fvf, D3DPOOL pool);
    // An unlocked pooled buffer of at least stride x max(count, 2000) bytes; the pool keeps it too.
    std::shared_ptr<VertexBuffer> get_dynamic_vertex_buffer(uint32_t stride, uint32_t count, DWORD usage);
    const std::vector<std::shared_ptr<VertexBuffer>>& dynamic_vertex_buffers() const;
    size_t resource_count() const;

    // A texture size the device can make (zero sizes become 4).
    void clamp_texture_size(uint32_t& width, uint32_t& height) const;
    // The substitute of a format for a usage from the back buffer's maps; 0 when none.
    D3DFORMAT find_pel_equ(D3DFORMAT format, DWORD usage) const;

    // ---- Palettes (256 entries of 0xAARRGGBB each) ----
    uint32_t pal_add(const uint32_t entries[256]);
    void pal_free(uint32_t slot);
    void set_palette_entries(uint32_t slot, const uint32_t entries[256]);
    void set_current_texture_palette(uint32_t slot);

private:
    friend class Resource;
    struct Impl;

    void register_resource(Resource* resource);
    void unregister_resource(Resource* resource);
    void write_render_states();
    void write_stage_states();
    void write_textures();
    uint32_t max_stages() const;
    uint32_t max_streams() const;

    IDirect3DDevice9* m_device_p = nullptr;
    std::unique_ptr<Impl> impl_;
    HWND window_ = nullptr;
    int32_t kind_ = 0;
    D3DPRESENT_PARAMETERS present_parameters_{};
    std::shared_ptr<DeviceCaps> device_caps_;
    std::shared_ptr<BackBufferCaps> back_buffer_caps_;

    DWORD render_states_[render_state_count];
    DWORD stage_states_[stage_count][stage_state_count];
    DWORD sampler_states_[stage_count][sampler_state_count];
    IDirect3DBaseTexture9* textures_[stage_count] = {};
    StreamSource streams_[stream_count] = {};
    uint32_t bound_streams_ = 0; // bit i: streams_[i] holds a buffer, stride or offset
    D3DMATRIX transforms_[transform_count];
    D3DVIEWPORT9 viewport_{};
    RECT scissor_{};
    bool scissor_cached_ = false;
    DWORD fvf_ = 0;
    IDirect3DVertexShader9* vertex_shader_ = nullptr;
    DWORD vertex_shader_version_ = 0;
    IDirect3DPixelShader9* pixel_shader_ = nullptr;
    DWORD pixel_shader_value_ = 0;

    SceneStatistics statistics_;
    bool in_scene_ = false;
    bool lost_ = false;
};

} // namespace tovak::g::d3d
