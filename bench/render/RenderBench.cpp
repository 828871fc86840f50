// The frame of a hidden-object scene at 1280x768: an opaque background, 80 alpha sprites of 64x64
// to 192x192 (a quarter of them stretched or rotated), a 1280x150 alpha panel and 400 glyph-sized
// quads. Drawn through Graphics -> renderer -> device -> rasterizer -> back buffer and presented;
// the same draw list composited by pixman and by SDL2's software renderer, for comparison.
// Frames per second are the items per second.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <pixman.h>

#include <cmath>
#include <memory>
#include <vector>

#include "d3d/d3d.h"
#include "d3d9/Control.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"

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
            draws.push_back({5, Glyph, float(40 + (i % 50) * 24), float(H - 130 + (i / 50) * 16), 12, 16, 0, gx, gy, 12,
                             16, 255});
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

void BM_RendererFrame(benchmark::State& state)
{
    const Scene& s = scene();
    tovak::g::d3d::init();
    auto renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
    if (!renderer->init(nullptr, true, W, H)) {
        state.SkipWithError("no device");
        return;
    }
    std::vector<std::unique_ptr<Sexy::ExtendedMemoryImage>> images;
    for (size_t i = 0; i < s.pixels.size(); ++i) {
        auto image = std::make_unique<Sexy::ExtendedMemoryImage>();
        image->Create(s.widths[i], s.heights[i]);
        std::copy(s.pixels[i].begin(), s.pixels[i].end(), image->get_bits());
        image->bits_changed();
        image->analyze_pixels();
        images.push_back(std::move(image));
    }
    Sexy::D3dScreenImage* screen = renderer->screen_image();
    for (auto _ : state) {
        Sexy::Graphics3D g(screen);
        screen->begin_draw(&g);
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
        screen->end_draw();
        renderer->present();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(d3d9::raster_backend());
    images.clear();
    renderer.reset();
}
BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

pixman_transform_t transform_for(const Draw& d, int sw, int sh)
{
    // Destination -> source: the inverse of scale / rotation about the centre.
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    if (d.op == Stretched) {
        pixman_transform_init_scale(&t, pixman_double_to_fixed(sw / d.w), pixman_double_to_fixed(sh / d.h));
    } else if (d.op == Rotated) {
        pixman_transform_init_translate(&t, pixman_double_to_fixed(-d.w / 2), pixman_double_to_fixed(-d.h / 2));
        pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(std::cos(-d.angle)),
                                pixman_double_to_fixed(std::sin(-d.angle)));
        pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(d.w / 2), pixman_double_to_fixed(d.h / 2));
    }
    return t;
}

void BM_PixmanFrame(benchmark::State& state)
{
    const Scene& s = scene();
    std::vector<uint32_t> target(size_t(W) * H);
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, W, H, target.data(), W * 4);
    std::vector<std::vector<uint32_t>> premultiplied = s.pixels;
    std::vector<pixman_image_t*> images;
    for (size_t i = 0; i < premultiplied.size(); ++i) {
        for (uint32_t& p : premultiplied[i]) {
            const uint32_t a = p >> 24;
            p = a << 24 | (((p >> 16) & 0xFF) * a / 255) << 16 | (((p >> 8) & 0xFF) * a / 255) << 8 | ((p & 0xFF) * a / 255);
        }
        images.push_back(pixman_image_create_bits(i == 0 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, s.widths[i], s.heights[i],
                                                  premultiplied[i].data(), s.widths[i] * 4));
    }
    pixman_color_t half{0, 0, 0, 0xC0C0};
    pixman_image_t* mask = pixman_image_create_solid_fill(&half);
    for (auto _ : state) {
        for (const Draw& d : s.draws) {
            pixman_image_t* src = images[size_t(d.image)];
            pixman_image_t* m = d.alpha != 255 ? mask : nullptr;
            const pixman_op_t op = d.image == 0 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
            if (d.op == Plain || d.op == Glyph) {
                pixman_image_composite32(op, src, m, dest, d.sx, d.sy, 0, 0, int(d.x), int(d.y), d.sw, d.sh);
                continue;
            }
            pixman_transform_t t = transform_for(d, d.sw, d.sh);
            pixman_image_set_transform(src, &t);
            pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            pixman_image_composite32(op, src, m, dest, 0, 0, 0, 0, int(d.x), int(d.y), int(d.w), int(d.h));
            pixman_image_set_transform(src, nullptr);
            pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
        }
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(state.iterations());
    for (pixman_image_t* i : images)
        pixman_image_unref(i);
    pixman_image_unref(mask);
    pixman_image_unref(dest);
}
BENCHMARK(BM_PixmanFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SdlSoftwareFrame(benchmark::State& state)
{
    const Scene& s = scene();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    std::vector<SDL_Texture*> textures;
    for (size_t i = 0; i < s.pixels.size(); ++i) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, s.widths[i], s.heights[i]);
        SDL_UpdateTexture(t, nullptr, s.pixels[i].data(), s.widths[i] * 4);
        SDL_SetTextureBlendMode(t, i == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        textures.push_back(t);
    }
    std::vector<SDL_Vertex> glyphs;
    std::vector<int> indices;
    for (const Draw& d : s.draws) {
        if (d.op != Glyph)
            continue;
        const int base = int(glyphs.size());
        const float u1 = d.sx / 256.0f, v1 = d.sy / 256.0f, u2 = (d.sx + d.sw) / 256.0f, v2 = (d.sy + d.sh) / 256.0f;
        const SDL_Color c{255, 255, 255, 255};
        glyphs.push_back({{d.x, d.y}, c, {u1, v1}});
        glyphs.push_back({{d.x + d.w, d.y}, c, {u2, v1}});
        glyphs.push_back({{d.x, d.y + d.h}, c, {u1, v2}});
        glyphs.push_back({{d.x + d.w, d.y + d.h}, c, {u2, v2}});
        for (int k : {0, 1, 2, 1, 3, 2})
            indices.push_back(base + k);
    }
    for (auto _ : state) {
        for (const Draw& d : s.draws) {
            if (d.op == Glyph)
                continue;
            SDL_Texture* t = textures[size_t(d.image)];
            SDL_SetTextureAlphaMod(t, d.alpha);
            const SDL_Rect src{d.sx, d.sy, d.sw, d.sh};
            const SDL_FRect dst{d.x, d.y, d.w, d.h};
            SDL_RenderCopyExF(renderer, t, &src, &dst, d.op == Rotated ? d.angle * 57.29578 : 0.0, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderGeometry(renderer, textures[5], glyphs.data(), int(glyphs.size()), indices.data(), int(indices.size()));
        SDL_RenderPresent(renderer);
        benchmark::DoNotOptimize(surface->pixels);
    }
    state.SetItemsProcessed(state.iterations());
    for (SDL_Texture* t : textures)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_SdlSoftwareFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
