// The frame of a hidden-object scene at 1280x768: an opaque background, 80 alpha sprites of 64x64
// to 192x192 (a quarter of them stretched or rotated), a 1280x150 alpha panel and 400 glyph-sized
// quads. Drawn through Graphics -> renderer -> device -> rasterizer -> back buffer and presented;
// the same draw list composited by pixman and by SDL2's software renderer (the same rotations,
// destination sizes and bilinear filtering), each peer's picture checked against ours before it
// is timed. Then the program's whole frame at 1920x1080: the application's update, its draw and
// the scaled present of the 1280x768 screen, empty as the program draws it today and with the
// scene on it. Frames per second are the items per second.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "d3d/d3d.h"
#include "d3d9/Control.h"
#include "media/D3DAppRenderer.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "sexy/SexyAppBase.h"
#include "sexy/WindowDriver.h"

#include "BackBuffer.h"

namespace {

constexpr int W = 1280, H = 768;

struct Rng {
    uint64_t s = 0x9E3779B97F4A7C15ull;
    uint32_t next()
    {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(s >> 33);
    }
    float unit() { return float(next() & 0xFFFFFF) / float(0x1000000); }
};

// Pixels: 0 opaque noise, 1 panel (alpha 200 body, soft top edge), 2 sprite (round, soft edge),
// 3 glyph atlas (alpha shapes).
std::vector<uint32_t> make_pixels(int w, int h, Rng& rng, int kind)
{
    std::vector<uint32_t> p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t rgb = rng.next() & 0xFFFFFF;
            uint32_t a = 255;
            if (kind == 1)
                a = y < 20 ? uint32_t(y * 10) : 200;
            else if (kind == 2) {
                const float d = std::hypot(x - w / 2.0f, y - h / 2.0f) / (w / 2.0f);
                a = d >= 1 ? 0 : d > 0.8f ? uint32_t((1 - d) * 5 * 255) : 255;
            } else if (kind == 3)
                a = ((x / 3 + y / 4) % 3) ? 255 : 0;
            p[size_t(y) * w + x] = a << 24 | rgb;
        }
    return p;
}

enum Op { Plain, Stretched, Rotated, Glyph };
struct Draw {
    int image; // 0 background, 1 panel, 2..4 sprites, 5 glyph atlas
    Op op;
    float x, y, w, h; // destination (stretched) or position
    float angle;
    int sx, sy, sw, sh; // source rectangle
    uint8_t alpha;
};

struct Scene {
    std::vector<std::vector<uint32_t>> pixels;
    std::vector<int> widths, heights;
    std::vector<Draw> draws;

    Scene()
    {
        Rng rng;
        add(W, H, rng, 0);
        add(W, 150, rng, 1);
        add(64, 64, rng, 2);
        add(128, 128, rng, 2);
        add(192, 192, rng, 2);
        add(256, 256, rng, 3);
        draws.push_back({0, Plain, 0, 0, W, H, 0, 0, 0, W, H, 255});
        for (int i = 0; i < 80; ++i) {
            const int k = i % 3, size = 64 * (k + 1);
            const float x = std::floor(rng.unit() * (W - 192)), y = std::floor(rng.unit() * (H - 192));
            const uint8_t alpha = i % 5 == 0 ? 192 : 255;
            Draw d{2 + k, Plain, x, y, float(size), float(size), 0, 0, 0, size, size, alpha};
            if (i % 4 == 3) {
                if (i % 8 == 3) {
                    d.op = Stretched;
                    d.w = d.h = size * 1.37f;
                } else {
                    d.op = Rotated;
                    d.angle = 0.3f + rng.unit();
                }
            }
            draws.push_back(d);
        }
        draws.push_back({1, Plain, 0, H - 150, W, 150, 0, 0, 0, W, 150, 255});
        for (int i = 0; i < 400; ++i) {
            const int gx = (i % 16) * 16, gy = (i / 16 % 16) * 16;
            draws.push_back(
                {5, Glyph, float(40 + (i % 50) * 24), float(H - 130 + (i / 50) * 16), 12, 16, 0, gx, gy, 12, 16, 255});
        }
    }
    void add(int w, int h, Rng& rng, int kind)
    {
        pixels.push_back(make_pixels(w, h, rng, kind));
        widths.push_back(w);
        heights.push_back(h);
    }
};

const Scene& scene()
{
    static Scene s;
    return s;
}

// Where a draw lands: its destination rectangle, for a rotated sprite the box around the turned
// square.
struct Box {
    int x, y, w, h;
};

Box box_of(const Draw& d)
{
    if (d.op == Stretched)
        return {int(d.x), int(d.y), int(d.w), int(d.h)};
    if (d.op != Rotated)
        return {int(d.x), int(d.y), d.sw, d.sh};
    const float r = (d.w / 2) * (std::fabs(std::cos(d.angle)) + std::fabs(std::sin(d.angle))) + 1;
    const float cx = d.x + d.w / 2, cy = d.y + d.h / 2;
    const int x0 = int(std::floor(cx - r)), y0 = int(std::floor(cy - r));
    return {x0, y0, int(std::ceil(cx + r)) - x0, int(std::ceil(cy + r)) - y0};
}

// The scene's images as renderer images.
std::vector<std::unique_ptr<Sexy::ExtendedMemoryImage>> make_images(const Scene& s)
{
    std::vector<std::unique_ptr<Sexy::ExtendedMemoryImage>> images;
    for (size_t i = 0; i < s.pixels.size(); ++i) {
        auto image = std::make_unique<Sexy::ExtendedMemoryImage>();
        image->Create(s.widths[i], s.heights[i]);
        std::copy(s.pixels[i].begin(), s.pixels[i].end(), image->get_bits());
        image->bits_changed();
        image->analyze_pixels();
        images.push_back(std::move(image));
    }
    return images;
}

void draw_scene(Sexy::Graphics3D& g, const Scene& s,
                const std::vector<std::unique_ptr<Sexy::ExtendedMemoryImage>>& images)
{
    for (const Draw& d : s.draws) {
        Sexy::Image* image = images[size_t(d.image)].get();
        g.SetColorizeImages(d.alpha != 255);
        g.SetColor(Sexy::Color(255, 255, 255, d.alpha));
        const Sexy::Rect src(d.sx, d.sy, d.sw, d.sh);
        switch (d.op) {
        case Plain:
        case Glyph: g.DrawImage(image, int(d.x), int(d.y), src); break;
        case Stretched: g.DrawImage(image, Sexy::Rect(int(d.x), int(d.y), int(d.w), int(d.h)), src); break;
        case Rotated: g.DrawImageRotatedF(image, d.x, d.y, d.angle, d.w / 2, d.h / 2, &src); break;
        }
    }
    g.SetColorizeImages(false);
}

// The back buffer as 0x00RRGGBB values.
std::vector<uint32_t> read_back_buffer(Sexy::D3DInterface& r)
{
    int width = 0, height = 0;
    std::vector<uint32_t> out = rendertest::back_buffer(r, width, height);
    for (uint32_t& pixel : out)
        pixel &= 0xFFFFFFu;
    return out;
}

// Our frame of the scene, drawn once, for the peers' pictures to be held against.
const std::vector<uint32_t>& our_picture();

// How far a peer's picture is from ours: the mean channel difference and the share of pixels
// with a channel off by more than 24 (edges of rotated sprites, where the filters differ most).
struct Difference {
    double mean = 0, far = 0;
};

Difference difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    Difference d;
    if (a.size() != b.size() || a.empty()) {
        d.mean = d.far = 1e9;
        return d;
    }
    uint64_t sum = 0, far = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int most = 0;
        for (int sh = 0; sh < 24; sh += 8) {
            const int x = std::abs(int((a[i] >> sh) & 255) - int((b[i] >> sh) & 255));
            sum += uint64_t(x);
            most = std::max(most, x);
        }
        far += most > 24 ? 1 : 0;
    }
    d.mean = double(sum) / double(a.size() * 3);
    d.far = double(far) / double(a.size());
    return d;
}

// A peer draws the same picture when its mean channel difference stays below 1.5 levels (the
// background's 16-bit texture and the premultiplied rounding) and under 1 % of its pixels are far off.
bool same_picture(benchmark::State& state, const std::vector<uint32_t>& peer)
{
    const Difference d = difference(our_picture(), peer);
    state.counters["mean_diff"] = d.mean;
    state.counters["far_pixels_pct"] = d.far * 100;
    if (d.mean < 1.5 && d.far < 0.01)
        return true;
    char text[96];
    std::snprintf(text, sizeof text, "picture differs from ours: mean %.2f, %.2f %% far off", d.mean, d.far * 100);
    state.SkipWithError(text);
    return false;
}

struct OurRenderer {
    OurRenderer() : scene_(scene())
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        ok = renderer->init(nullptr, true, W, H);
        if (ok)
            images = make_images(scene_);
    }
    ~OurRenderer()
    {
        images.clear();
        renderer.reset();
    }
    void draw()
    {
        Sexy::D3dScreenImage* screen = renderer->screen_image();
        Sexy::Graphics3D g(screen);
        screen->begin_draw(&g);
        draw_scene(g, scene_, images);
        screen->end_draw();
    }
    const Scene& scene_;
    std::unique_ptr<Sexy::D3DInterface> renderer;
    std::vector<std::unique_ptr<Sexy::ExtendedMemoryImage>> images;
    bool ok = false;
};

const std::vector<uint32_t>& our_picture()
{
    static const std::vector<uint32_t> picture = [] {
        OurRenderer ours;
        if (!ours.ok)
            return std::vector<uint32_t>{};
        ours.draw();
        std::vector<uint32_t> p = read_back_buffer(*ours.renderer);
        ours.renderer->present();
        return p;
    }();
    return picture;
}

void BM_RendererFrame(benchmark::State& state)
{
    OurRenderer ours;
    if (!ours.ok) {
        state.SkipWithError("no device");
        return;
    }
    // One frame before the clock, as the peers draw theirs for the picture check: the images
    // get their textures.
    ours.draw();
    ours.renderer->present();
    for (auto _ : state) {
        ours.draw();
        ours.renderer->present();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(d3d9::raster_backend());
}
BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scene's 400 glyph quads alone: the set-up cost of small draws. Items are quads.
void BM_GlyphQuads(benchmark::State& state)
{
    OurRenderer ours;
    if (!ours.ok) {
        state.SkipWithError("no device");
        return;
    }
    Sexy::D3dScreenImage* screen = ours.renderer->screen_image();
    Sexy::Image* atlas = ours.images[5].get();
    int64_t quads = 0;
    for (auto _ : state) {
        Sexy::Graphics3D g(screen);
        screen->begin_draw(&g);
        for (const Draw& d : ours.scene_.draws)
            if (d.op == Glyph) {
                g.DrawImage(atlas, int(d.x), int(d.y), Sexy::Rect(d.sx, d.sy, d.sw, d.sh));
                ++quads;
            }
        screen->end_draw();
    }
    ours.renderer->present();
    state.SetItemsProcessed(quads);
}
BENCHMARK(BM_GlyphQuads)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Destination -> source for pixman, from the box's corner: the inverse of the renderer's scale to
// the whole-pixel destination size, or of its turn about the sprite's centre (x' = x cos a + y sin a,
// y' = y cos a - x sin a on screen).
pixman_transform_t transform_for(const Draw& d, const Box& b)
{
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    if (d.op == Stretched) {
        pixman_transform_init_scale(&t, pixman_double_to_fixed(double(d.sw) / b.w),
                                    pixman_double_to_fixed(double(d.sh) / b.h));
    } else if (d.op == Rotated) {
        const double cx = d.w / 2, cy = d.h / 2;
        pixman_transform_init_translate(&t, pixman_double_to_fixed(b.x - d.x - cx),
                                        pixman_double_to_fixed(b.y - d.y - cy));
        pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(std::cos(d.angle)),
                                pixman_double_to_fixed(std::sin(d.angle)));
        pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(cx), pixman_double_to_fixed(cy));
    }
    return t;
}

struct PixmanPeer {
    PixmanPeer() : target(size_t(W) * H), premultiplied(scene().pixels)
    {
        const Scene& s = scene();
        dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, W, H, target.data(), W * 4);
        for (size_t i = 0; i < premultiplied.size(); ++i) {
            for (uint32_t& p : premultiplied[i]) {
                const uint32_t a = p >> 24;
                p = a << 24 | (((p >> 16) & 0xFF) * a / 255) << 16 | (((p >> 8) & 0xFF) * a / 255) << 8 |
                    ((p & 0xFF) * a / 255);
            }
            images.push_back(pixman_image_create_bits(i == 0 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, s.widths[i],
                                                      s.heights[i], premultiplied[i].data(), s.widths[i] * 4));
        }
        pixman_color_t alpha{0, 0, 0, 0xC0C0};
        mask = pixman_image_create_solid_fill(&alpha);
    }
    ~PixmanPeer()
    {
        for (pixman_image_t* i : images)
            pixman_image_unref(i);
        pixman_image_unref(mask);
        pixman_image_unref(dest);
    }
    void draw()
    {
        for (const Draw& d : scene().draws) {
            pixman_image_t* src = images[size_t(d.image)];
            pixman_image_t* m = d.alpha != 255 ? mask : nullptr;
            const pixman_op_t op = d.image == 0 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
            if (d.op == Plain || d.op == Glyph) {
                pixman_image_composite32(op, src, m, dest, d.sx, d.sy, 0, 0, int(d.x), int(d.y), d.sw, d.sh);
                continue;
            }
            const Box b = box_of(d);
            pixman_transform_t t = transform_for(d, b);
            pixman_image_set_transform(src, &t);
            pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            pixman_image_composite32(op, src, m, dest, 0, 0, 0, 0, b.x, b.y, b.w, b.h);
            pixman_image_set_transform(src, nullptr);
            pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
        }
    }
    std::vector<uint32_t> picture() const
    {
        std::vector<uint32_t> p(target);
        for (uint32_t& v : p)
            v &= 0xFFFFFFu;
        return p;
    }
    std::vector<uint32_t> target;
    std::vector<std::vector<uint32_t>> premultiplied;
    pixman_image_t* dest = nullptr;
    pixman_image_t* mask = nullptr;
    std::vector<pixman_image_t*> images;
};

void BM_PixmanFrame(benchmark::State& state)
{
    PixmanPeer peer;
    peer.draw();
    if (!same_picture(state, peer.picture()))
        return;
    for (auto _ : state) {
        peer.draw();
        benchmark::DoNotOptimize(peer.target.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PixmanFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// out[j] |= in[j], eight pixels a step where it can: a read and a write of each pixel in vectors
// (the two never overlap). A loop of one pixel a step ran a third slower or not by where the linker
// happened to place it.
void or_into(uint32_t* __restrict out, const uint32_t* __restrict in, int n)
{
    int j = 0;
    for (; j + 8 <= n; j += 8)
        for (int k = 0; k < 8; ++k)
            out[j + k] |= in[j + k];
    for (; j < n; ++j)
        out[j] |= in[j];
}

// The least pass over the frame's pixels, beside the peers: the background copied, then every
// other draw's destination pixels read and written once with one source pixel each (a rotated
// sprite as many pixels as it covers), with no blending or filtering at all. What no compositor of
// this picture can go below on this core.
void BM_LeastPass(benchmark::State& state)
{
    const Scene& s = scene();
    std::vector<uint32_t> target(size_t(W) * H);
    auto pass = [&] {
        for (const Draw& d : s.draws) {
            const std::vector<uint32_t>& src = s.pixels[size_t(d.image)];
            const int iw = s.widths[size_t(d.image)];
            Box b = d.op == Rotated ? Box{int(d.x), int(d.y), int(d.w), int(d.h)} : box_of(d);
            const int x0 = std::max(b.x, 0), y0 = std::max(b.y, 0);
            const int x1 = std::min(b.x + b.w, W), y1 = std::min(b.y + b.h, H);
            for (int y = y0; y < y1; ++y) {
                uint32_t* out = target.data() + size_t(y) * W;
                const int sy = d.sy + (y - b.y) % d.sh;
                const uint32_t* in = src.data() + size_t(sy) * iw + d.sx;
                const int n = x1 - x0;
                if (d.image == 0) {
                    std::copy(in, in + n, out + x0);
                    continue;
                }
                for (int i = 0; i < n; i += d.sw)
                    or_into(out + x0 + i, in, std::min(d.sw, n - i));
            }
        }
        benchmark::DoNotOptimize(target.data());
    };
    pass();
    for (auto _ : state)
        pass();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LeastPass)->Unit(benchmark::kMillisecond)->UseRealTime();

struct SdlPeer {
    SdlPeer()
    {
        const Scene& s = scene();
        surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer)
            return;
        for (size_t i = 0; i < s.pixels.size(); ++i) {
            SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                               s.widths[i], s.heights[i]);
            SDL_UpdateTexture(t, nullptr, s.pixels[i].data(), s.widths[i] * 4);
            SDL_SetTextureBlendMode(t, i == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            // Bilinear, as the renderer filters stretched and rotated sprites.
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            textures.push_back(t);
        }
    }
    ~SdlPeer()
    {
        for (SDL_Texture* t : textures)
            SDL_DestroyTexture(t);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (surface)
            SDL_FreeSurface(surface);
    }
    void draw()
    {
        // Glyphs too as 1:1 copies: SDL's geometry path steps its texture coordinates unevenly.
        for (const Draw& d : scene().draws) {
            SDL_Texture* t = textures[size_t(d.image)];
            SDL_SetTextureAlphaMod(t, d.alpha);
            const SDL_Rect src{d.sx, d.sy, d.sw, d.sh};
            const Box b = box_of(d);
            // SDL turns clockwise on screen for positive degrees; the renderer the other way.
            const SDL_FRect dst{d.x, d.y, d.op == Stretched ? float(b.w) : d.w, d.op == Stretched ? float(b.h) : d.h};
            SDL_RenderCopyExF(renderer, t, &src, &dst, d.op == Rotated ? -d.angle * 57.29577951308232 : 0.0, nullptr,
                              SDL_FLIP_NONE);
        }
        SDL_RenderPresent(renderer);
    }
    std::vector<uint32_t> picture() const
    {
        std::vector<uint32_t> p(size_t(W) * H);
        for (int y = 0; y < H; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                                size_t(y) * surface->pitch);
            for (int x = 0; x < W; ++x)
                p[size_t(y) * W + x] = row[x] & 0xFFFFFFu;
        }
        return p;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> textures;
};

void BM_SdlSoftwareFrame(benchmark::State& state)
{
    SdlPeer peer;
    if (!peer.renderer) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    peer.draw();
    if (!same_picture(state, peer.picture()))
        return;
    for (auto _ : state) {
        peer.draw();
        benchmark::DoNotOptimize(peer.surface->pixels);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SdlSoftwareFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The program's frame at 1920x1080 ----------------------------------------------------------

// The framework application as the program runs it headless on a 1920x1080 desktop in full
// screen: a 1280x768 game screen, drawn through the renderer and presented scaled into the
// desktop, letter-boxed. With the scene, an overlay draws it over the (cleared) screen.
class ProgramApp : public Sexy::SexyAppBase {
public:
    explicit ProgramApp(bool with_scene) : with_scene_(with_scene) {}
    void DrawOverlay(Sexy::Graphics* g) override
    {
        if (!with_scene_ || !g)
            return;
        if (images_.empty())
            images_ = make_images(scene());
        Sexy::Graphics3D g3(g->mDestImage);
        draw_scene(g3, scene(), images_);
    }
    // The renderer owns the images' textures: they go before it does.
    void drop_images() { images_.clear(); }

private:
    bool with_scene_;
    std::vector<std::unique_ptr<Sexy::ExtendedMemoryImage>> images_;
};

void program_frame(benchmark::State& state, bool with_scene)
{
    Sexy::SetHeadlessDisplay(Sexy::Rect(0, 0, 1920, 1080), Sexy::Rect(0, 0, 1920, 1080));
    tovak::g::d3d::init();
    ProgramApp app(with_scene);
    app.mWindowDriverName = "headless";
    app.mWidth = W;
    app.mHeight = H;
    app.mIsWindowed = false;
    app.Init();
    {
        Sexy::D3DAppRenderer screen(app);
        if (!screen.device_ready() || screen.renderer().client_width() != 1920) {
            state.SkipWithError("no 1920x1080 device");
            return;
        }
        for (auto _ : state) {
            app.UpdateFrames();
            app.DrawFrame();
        }
        state.SetItemsProcessed(state.iterations());
        state.SetLabel(std::string(d3d9::raster_backend()) + " " + std::to_string(screen.frames_presented()) +
                       " presented");
        app.drop_images();
    }
}

void BM_ProgramFrame1920(benchmark::State& state) { program_frame(state, false); }
BENCHMARK(BM_ProgramFrame1920)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProgramFrame1920WithScene(benchmark::State& state) { program_frame(state, true); }
BENCHMARK(BM_ProgramFrame1920WithScene)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
