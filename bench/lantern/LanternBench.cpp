// The lantern's pictures. The ultra-violet sign of 512 x 512 under a 256 x 256 ray, recomposed for a
// pointer that moves by a pixel each time, beside a plain composition that computes every pixel of
// the picture (the two must give the same pixels). A 1024 x 1024 darkness lit at the pointer through
// the renderer's second texture, one frame each, beside the same darkness drawn as a plain picture
// (far from the light both frames must agree).
#include <benchmark/benchmark.h>

#include "BackBuffer.h"
#include "d3d/d3d.h"
#include "game/engine/support/LanternRenderables.h"
#include "game/logic/BaseInputHandler.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using tovak::popcap_game::kr_engine::DarknessSceneObjectRenderable;
using tovak::popcap_game::kr_engine::UltraVioletSceneObjectRenderable;
using P = tovak::math::Point2<int>;

// Times two renderables that follow a pointer, each beside a plain peer, and checks their pixels
// before trusting the comparison. The pictures are computed by picture from a function of x and y,
// so no files are needed. The pointer is an input handler moved by hand: a benchmark or check
// moves it, and the renderable given it as pointer source takes it into account when updated or
// drawn. main checks the ultra-violet composition before any benchmark and ends the program on a
// difference. The darkness check needs a device, so it runs inside DarknessFrame and skips that
// benchmark when it fails.
class Pointer : public tovak::popcap_game::logic::BaseInputHandler {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    const char* class_name() const override { return "Pointer"; }
    void mouse_move(bool) override {}
    void mouse_down(bool) override {}
    void mouse_up(bool) override {}
    void move(int x, int y) { set_cursor_position(P(x, y), false); }
};

// Calls pixel(x, y) row by row and stores the result unchanged, so it must return alpha in the top
// byte and the colour in the lower three.
template <class F>
std::shared_ptr<Sexy::ExtendedMemoryImage> picture(int w, int h, F pixel)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    uint32_t* bits = image->get_bits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * w + x] = pixel(x, y);
    image->bits_changed();
    return image;
}

uint32_t disc(int x, int y, int side, bool clear_middle)
{
    // The distance is taken from the pixel's middle, hence the 0.5, which keeps the disc symmetric
    // for an even side.
    const float r = float(side) / 2, d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r);
    // Alpha is full up to a third of the radius and falls to 0 at the edge; the clamp also clears
    // the corners. With side 256 and d = 64 it is 0.5 * 1.5 = 0.75, stored as 191, or as 64 with
    // clear_middle.
    const float a = std::fmin(1.0f, std::fmax(0.0f, (r - d) / r * 1.5f));
    const uint32_t alpha = uint32_t(std::lround((clear_middle ? 1 - a : a) * 255));
    return alpha << 24 | 0xFFFFFFu;
}

std::shared_ptr<Sexy::ExtendedMemoryImage> sign()
{
    // Alpha runs from 128 to 255, so no pixel is clear, and side neighbours always differ: x = 5,
    // y = 3 gives 6 | 128 = 134.
    return picture(512, 512, [](int x, int y) { return uint32_t(((x ^ y) & 0xFF) | 0x80) << 24 | 0x9040F0u; });
}
std::shared_ptr<Sexy::ExtendedMemoryImage> ray()
{
    return picture(256, 256, [](int x, int y) { return disc(x, y, 256, false); });
}

// Every pixel of the sign: its alpha times the ray's where the ray centred on the pointer falls,
// clear elsewhere.
void plain_composition(const Sexy::ExtendedMemoryImage& object, const Sexy::ExtendedMemoryImage& light, P at, P pointer,
                       std::vector<uint32_t>& out)
{
    const int w = object.mWidth, h = object.mHeight, rw = light.mWidth, rh = light.mHeight;
    // The casts are there to call get_bits on const images; the pixels are only read.
    const uint32_t* s = const_cast<Sexy::ExtendedMemoryImage&>(object).get_bits();
    const uint32_t* r = const_cast<Sexy::ExtendedMemoryImage&>(light).get_bits();
    // The ray's top left corner in the sign's own coordinates: with the pointer at 300 and the
    // sign at 100 it is 300 - 128 - 100 = 72, so the ray covers 72 to 327.
    const int rx = pointer.x() - rw / 2 - at.x(), ry = pointer.y() - rh / 2 - at.y();
    // Clears what an earlier call left in the vector, since pixels outside the ray are skipped
    // below.
    out.assign(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int lx = x - rx, ly = y - ry;
            if (lx < 0 || ly < 0 || lx >= rw || ly >= rh)
                continue;
            const uint32_t p = s[y * w + x];
            const float ray_alpha = float(r[ly * rw + lx] >> 24) / 255.0f;
            // Adding 0.5 rounds to nearest: alpha 134 under a ray alpha of 191 gives 100.4, stored
            // as 100. The sign's colour is kept even where alpha becomes 0, and the byte
            // comparison sees that too.
            out[size_t(y) * w + x] = uint32_t(float(p >> 24) * ray_alpha + 0.5f) << 24 | (p & 0xFFFFFFu);
        }
}

struct UltraViolet {
    UltraViolet() : object(sign()), light(ray())
    {
        // The same place is passed to plain_composition by its callers; change them together.
        r.set_position(P(100, 100));
        r.set_pointer_source(pointer);
        r.set_ray_picture(light);
        r.set_enabled(true);
    }
    std::shared_ptr<Sexy::ExtendedMemoryImage> object, light;
    std::shared_ptr<Pointer> pointer = std::make_shared<Pointer>();
    // Built from object, so it must stay declared after it.
    UltraVioletSceneObjectRenderable r{object, 0};
};

void check_same_composition()
{
    UltraViolet uv;
    std::vector<uint32_t> plain;
    // In turn: the ray wholly on the sign, cut at the left and bottom, cut at the right and top,
    // wholly off it, and back on it a pixel away from the first place. Off the sign the plain
    // picture is all zero, and a composed picture is still required.
    for (P pointer : {P(300, 300), P(120, 500), P(612, 140), P(1000, 1000), P(301, 299)}) {
        uv.pointer->move(pointer.x(), pointer.y());
        // The picture is recomposed here, so the update has to come between the move and the
        // comparison.
        uv.r.update(0);
        plain_composition(*uv.object, *uv.light, P(100, 100), pointer, plain);
        if (!uv.r.composed() || std::memcmp(uv.r.composed()->GetBits(), plain.data(), plain.size() * 4) != 0) {
            std::fprintf(stderr, "the ultra-violet composition and the plain one differ at %d, %d\n", pointer.x(),
                         pointer.y());
            std::exit(1);
        }
    }
}

void UltraVioletPerPointerMove(benchmark::State& state)
{
    UltraViolet uv;
    int step = 0;
    for (auto _ : state) {
        // Alternates between x = 300 and 301, so every update finds the pointer moved and has a
        // new picture to make.
        uv.pointer->move(300 + (step & 1), 300);
        ++step;
        uv.r.update(0);
        benchmark::DoNotOptimize(uv.r.composed()->GetBits());
    }
}
BENCHMARK(UltraVioletPerPointerMove)->Unit(benchmark::kMillisecond);

void PlainCompositionPeer(benchmark::State& state)
{
    UltraViolet uv;
    std::vector<uint32_t> out;
    int step = 0;
    for (auto _ : state) {
        plain_composition(*uv.object, *uv.light, P(100, 100), P(300 + (step & 1), 300), out);
        ++step;
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(PlainCompositionPeer)->Unit(benchmark::kMillisecond);

// The size of both the screen and the darkness, so that the darkness covers the whole frame.
constexpr int W = 1024, H = 1024;

struct Screen {
    Screen()
    {
        tovak::g::d3d::init();
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        ok = renderer->init(nullptr, true, W, H);
    }
    template <class Draw>
    void frame(Draw&& draw)
    {
        Sexy::D3dScreenImage* screen = renderer->screen_image();
        Sexy::Graphics3D g(screen);
        screen->begin_draw(&g);
        // A flat floor is painted first: it wipes the last frame and gives the light something to
        // reveal.
        g.SetColor(Sexy::Color(120, 90, 60));
        g.FillRect(0, 0, W, H);
        draw(g);
        screen->end_draw();
        renderer->present();
    }
    std::unique_ptr<Sexy::D3DInterface> renderer;
    bool ok = false;
};

std::shared_ptr<Sexy::ExtendedMemoryImage> darkness_picture()
{
    // Squares of 64 pixels in two colours, both with alpha 224, so about an eighth of the floor
    // shows through.
    return picture(W, H, [](int x, int y) { return ((x / 64 + y / 64) % 2 ? 0xE0101830u : 0xE0202040u); });
}

struct Darkness {
    Darkness() : r(darkness_picture(), 0)
    {
        // This light is clear in its middle and opaque from 128 pixels out, the reverse of the
        // ray.
        r.set_light(picture(256, 256, [](int x, int y) { return disc(x, y, 256, true); }), 1.0f);
        r.set_pointer_source(pointer);
        pointer->move(400, 300);
        r.set_enabled(true);
    }
    std::shared_ptr<Pointer> pointer = std::make_shared<Pointer>();
    DarknessSceneObjectRenderable r;
};

bool check_darkness_agrees_far_from_the_light(Screen& s)
{
    Darkness lit;
    // Gets neither light nor pointer and is not enabled, so it draws as a plain picture.
    DarknessSceneObjectRenderable plain(darkness_picture(), 0);
    s.frame([&](Sexy::Graphics3D& g) { lit.r.draw(g); });
    int w = 0, h = 0;
    // Must be read before the next frame, which draws over the same screen.
    const std::vector<uint32_t> a = rendertest::back_buffer(*s.renderer, w, h);
    s.frame([&](Sexy::Graphics3D& g) { plain.draw(g); });
    const std::vector<uint32_t> b = rendertest::back_buffer(*s.renderer, w, h);
    // An empty read counts as a failure; otherwise the loops would have nothing to compare.
    if (a.size() != b.size() || a.empty())
        return false;
    // Every seventh pixel of every seventh row is enough, about one in 49.
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 7) {
            // The light's square reaches 181 pixels from the pointer at its corners, so 200 leaves
            // a margin.
            if (std::hypot(float(x - 400), float(y - 300)) < 200)
                continue; // the light's own area
            const uint32_t p = a[size_t(y) * w + x], q = b[size_t(y) * w + x];
            // Compares the three colour bytes and leaves alpha out; a difference of up to 2 passes
            // as rounding.
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)) > 2)
                    return false;
        }
    // At the pointer the lit frame shows the floor, the plain one the darkness.
    return a[size_t(300) * w + 400] != b[size_t(300) * w + 400];
}

void DarknessFrame(benchmark::State& state)
{
    Screen s;
    if (!s.ok) {
        state.SkipWithError("no device");
        return;
    }
    if (!check_darkness_agrees_far_from_the_light(s)) {
        state.SkipWithError("the lit darkness and the plain one differ far from the light");
        return;
    }
    // Made after the check, outside the timed loop; the check used a darkness of its own.
    Darkness d;
    for (auto _ : state)
        s.frame([&](Sexy::Graphics3D& g) { d.r.draw(g); });
}
// Wall-clock time, so that waiting during a frame counts as well as processor time.
BENCHMARK(DarknessFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlainDarknessPeer(benchmark::State& state)
{
    Screen s;
    if (!s.ok) {
        state.SkipWithError("no device");
        return;
    }
    DarknessSceneObjectRenderable plain(darkness_picture(), 0);
    for (auto _ : state)
        s.frame([&](Sexy::Graphics3D& g) { plain.draw(g); });
}
BENCHMARK(PlainDarknessPeer)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Runs ahead of the argument parsing, so no benchmark filter can leave it out.
    check_same_composition();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
