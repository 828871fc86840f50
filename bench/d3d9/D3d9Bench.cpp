// The frame of a hidden-object scene at 1280x768: an opaque background, 80 alpha sprites of 64x64
// to 192x192 (a quarter of them stretched or rotated), a 1280x150 alpha panel and 400 glyph-sized
// quads, as pre-transformed XYZRHW | DIFFUSE | TEX1 quads with SRCALPHA / INVSRCALPHA blending and
// texture-times-diffuse modulation. Reports frames per second on one core, per rasterizer backend.
// BM_ClearedFrame starts the frame with a clear of the back buffer, as the program starts each
// frame, which the opaque background then covers; its peer, BM_ClearWrittenFrame, has the clear
// written at once (the back buffer locked straight after it). Both frames are checked equal first.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "BenchRandom.h"
#include "d3d9/Control.h"
#include "d3d9/d3d9.h"

namespace {

struct Vertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
constexpr DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

using benchsupport::Rng;

// The parts of the frame, to see what each costs.
enum Part : uint32_t {
    Background = 1,
    Sprites = 2,
    Stretched = 4,
    Panel = 8,
    Glyphs = 16,
    Rotated = 32,
    Everything = 63
};

struct Quad {
    IDirect3DTexture9* texture;
    Vertex v[4];
    bool linear;
    uint32_t part;
};

class Scene {
public:
    Scene()
    {
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 1280;
        pp.BackBufferHeight = 768;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_FLIP;
        pp.Windowed = 1;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev_);

        Rng rng;
        IDirect3DTexture9* background = make(1280, 768, rng, 0);
        IDirect3DTexture9* panel = make(1280, 150, rng, 1);
        IDirect3DTexture9* glyphs = make(256, 256, rng, 3);
        IDirect3DTexture9* sprites[3] = {make(64, 64, rng, 2), make(128, 128, rng, 2), make(192, 192, rng, 2)};

        part_ = Background;
        add(background, 0, 0, 1280, 768, 0, 0, 1, 1, 0xFFFFFFFFu);
        for (int i = 0; i < 80; ++i) {
            const int k = i % 3;
            const float size = float(64 * (k + 1)); // 64, 128 and 192, as their textures
            const float x = std::floor(rng.unit() * (1280 - 192)), y = std::floor(rng.unit() * (768 - 192));
            const uint32_t colour = (i % 5 == 0) ? 0xC0FFFFFFu : 0xFFFFFFFFu;
            part_ = i % 8 == 3 ? Stretched : i % 4 == 3 ? Rotated : Sprites;
            if (i % 4 == 3) {
                if (i % 8 == 3) {
                    add(sprites[k], x, y, size * 1.37f, size * 1.37f, 0, 0, 1, 1, colour, true); // stretched
                } else {
                    rotated(sprites[k], x + size, y + size, size, 0.3f + rng.unit(), colour);
                }
            } else {
                add(sprites[k], x, y, size, size, 0, 0, 1, 1, colour);
            }
        }
        part_ = Panel;
        add(panel, 0, 768 - 150, 1280, 150, 0, 0, 1, 1, 0xFFFFFFFFu);
        part_ = Glyphs;
        for (int i = 0; i < 400; ++i) {
            const float gx = float((i * 7) % 16) * 16, gy = float((i * 3) % 16) * 16;
            const float x = float(20 + (i % 80) * 15), y = float(640 + (i / 80) * 24);
            add(glyphs, x, y, 11, 16, gx / 256, gy / 256, (gx + 11) / 256, (gy + 16) / 256, 0xFFFFE0A0u);
        }
        for (IDirect3DTexture9* t : {background, panel, glyphs, sprites[0], sprites[1], sprites[2]})
            t->Release(); // the quads keep their own references
    }

    ~Scene()
    {
        for (Quad& q : quads_)
            q.texture->Release();
        dev_->Release();
        d3d_->Release();
    }

    // How a frame starts: on what the last one left, or cleared (the clear put off until the
    // background covers it, or written at once).
    enum class Start { drawn_over, cleared, cleared_written };

    void frame(uint32_t parts = Everything, Start start = Start::drawn_over, bool present = true)
    {
        dev_->BeginScene();
        if (start != Start::drawn_over) {
            dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
            if (start == Start::cleared_written)
                lock_back_buffer();
        }
        // The renderer's default state of a frame.
        dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        dev_->SetRenderState(D3DRS_LIGHTING, 0);
        dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev_->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        dev_->SetRenderState(D3DRS_ALPHAREF, 0);
        dev_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        dev_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        dev_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        dev_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        dev_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        dev_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        dev_->SetFVF(fvf);
        for (const Quad& q : quads_) {
            if (!(q.part & parts))
                continue;
            dev_->SetTexture(0, q.texture);
            const DWORD f = q.linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
            dev_->SetSamplerState(0, D3DSAMP_MINFILTER, f);
            dev_->SetSamplerState(0, D3DSAMP_MAGFILTER, f);
            dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q.v, sizeof(Vertex));
        }
        dev_->EndScene();
        if (present)
            dev_->Present(nullptr, nullptr, nullptr, nullptr);
    }

    // A lock of the back buffer and nothing read: a clear put off is written.
    void lock_back_buffer()
    {
        IDirect3DSurface9* bb = nullptr;
        dev_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
        D3DLOCKED_RECT lr{};
        if (bb && bb->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK)
            bb->UnlockRect();
        if (bb)
            bb->Release();
    }

    // The back buffer's pixels, read through a lock (which writes a clear put off).
    std::vector<uint32_t> back_buffer()
    {
        std::vector<uint32_t> px(1280 * 768);
        IDirect3DSurface9* bb = nullptr;
        dev_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
        D3DLOCKED_RECT lr{};
        if (bb && bb->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            for (int y = 0; y < 768; ++y)
                std::memcpy(px.data() + y * 1280, static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, 1280 * 4);
            bb->UnlockRect();
        }
        if (bb)
            bb->Release();
        return px;
    }

private:
    // kind 0: opaque; 1: translucent panel; 2: sprite with a soft round edge; 3: glyph atlas.
    IDirect3DTexture9* make(UINT w, UINT h, Rng& rng, int kind)
    {
        IDirect3DTexture9* t = nullptr;
        dev_->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
        D3DLOCKED_RECT lr{};
        t->LockRect(0, &lr, nullptr, 0);
        for (UINT y = 0; y < h; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch);
            for (UINT x = 0; x < w; ++x) {
                uint32_t a = 255;
                if (kind == 1)
                    a = 160 + (x + y) % 64;
                else if (kind == 2) {
                    const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
                    const float r = std::sqrt(dx * dx + dy * dy) * 2;
                    a = r >= 1 ? 0 : r > 0.8f ? uint32_t((1 - r) * 5 * 255) : 255;
                } else if (kind == 3) {
                    a = ((x % 16) < 11 && (y % 16) < 14 && ((x * 7 + y * 3) % 5) < 2) ? 255 : 0;
                }
                row[x] = (a << 24) | (rng.next() & 0xFFFFFF);
            }
        }
        t->UnlockRect(0);
        return t;
    }

    void add(IDirect3DTexture9* t, float x, float y, float w, float h, float u0, float v0, float u1, float v1,
             uint32_t colour, bool linear = false)
    {
        Quad q{t, {}, linear, part_};
        const float l = x - 0.5f, tp = y - 0.5f;
        q.v[0] = {l, tp, 0, 1, colour, u0, v0};
        q.v[1] = {l + w, tp, 0, 1, colour, u1, v0};
        q.v[2] = {l, tp + h, 0, 1, colour, u0, v1};
        q.v[3] = {l + w, tp + h, 0, 1, colour, u1, v1};
        t->AddRef();
        quads_.push_back(q);
    }

    void rotated(IDirect3DTexture9* t, float cx, float cy, float size, float angle, uint32_t colour)
    {
        Quad q{t, {}, true, part_};
        const float c = std::cos(angle), s = std::sin(angle), h = size / 2;
        const float corners[4][4] = {{-h, -h, 0, 0}, {h, -h, 1, 0}, {-h, h, 0, 1}, {h, h, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            const float x = corners[i][0], y = corners[i][1];
            q.v[i] = {cx + x * c - y * s - 0.5f, cy + x * s + y * c - 0.5f, 0, 1, colour, corners[i][2], corners[i][3]};
        }
        t->AddRef();
        quads_.push_back(q);
    }

    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* dev_ = nullptr;
    std::vector<Quad> quads_;
    uint32_t part_ = Everything;
};

void frame_with(benchmark::State& state, const char* backend, uint32_t parts = Everything)
{
    if (!d3d9::set_raster_backend(backend)) {
        state.SkipWithError("backend not available");
        return;
    }
    Scene scene;
    for (auto _ : state)
        scene.frame(parts);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HiddenObjectFrame_Best(benchmark::State& state) { frame_with(state, d3d9::raster_backends().front().c_str()); }

// The frame cleared first, the clear put off (start cleared) or written at once; both frames
// checked equal before timing.
void cleared_frame(benchmark::State& state, Scene::Start start)
{
    Scene scene;
    scene.frame(Everything, Scene::Start::cleared, false);
    const std::vector<uint32_t> put_off = scene.back_buffer();
    scene.frame(Everything, Scene::Start::cleared_written, false);
    if (scene.back_buffer() != put_off) {
        state.SkipWithError("the frame differs with its clear written at once");
        return;
    }
    for (auto _ : state)
        scene.frame(Everything, start);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_ClearedFrame(benchmark::State& state) { cleared_frame(state, Scene::Start::cleared); }
void BM_ClearWrittenFrame(benchmark::State& state) { cleared_frame(state, Scene::Start::cleared_written); }
void BM_HiddenObjectFrame_Plain(benchmark::State& state) { frame_with(state, "plain"); }
void BM_FramePart(benchmark::State& state)
{
    frame_with(state, d3d9::raster_backends().front().c_str(), uint32_t(state.range(0)));
}

} // namespace

BENCHMARK(BM_HiddenObjectFrame_Best)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HiddenObjectFrame_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClearedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClearWrittenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
// One part at a time: background, 1:1 sprites, stretched sprites, rotated sprites, panel, glyphs.
BENCHMARK(BM_FramePart)
    ->Arg(Background)
    ->Arg(Sprites)
    ->Arg(Stretched)
    ->Arg(Rotated)
    ->Arg(Panel)
    ->Arg(Glyphs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
