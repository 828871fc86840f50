// The rasterizer against hand-computed pixels: coverage under the top-left rule, culling,
// scissor, sampling, texture stages, blending and alpha test.
#include <cmath>

#include "D3d9TestUtil.h"

using namespace d3d9test;

namespace {

// Gives a test its own 8 x 8 device. On this target a clear to 0 reads back as 0xFF000000, so
// tests pass that value as the background. Tests that compare or blend with stored alpha first
// reopen the device with D3DFMT_A8R8G8B8.
class RasterTest : public DeviceTest {
protected:
    void SetUp() override { open(8, 8); }

    // Draws one flat triangle from vertices already in target pixels (z 0, the fourth field 1), so
    // no matrix takes part. The ASSERT inside ends only this helper: after a failed draw the
    // calling test goes on and compares its pixels.
    void triangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t colour)
    {
        const TlVertex v[3] = {{x0, y0, 0, 1, colour, 0, 0, 0, 0, 0},
                               {x1, y1, 0, 1, colour, 0, 0, 0, 0, 0},
                               {x2, y2, 0, 1, colour, 0, 0, 0, 0, 0}};
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(TlVertex)), D3D_OK);
    }

    // Makes the target sum what is drawn onto it, so a pixel covered twice holds twice the colour
    // and overlaps can be counted.
    void additive()
    {
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    }
};

// Pixel centres lie on whole coordinates. In the first case the pixels with x >= 0, y >= 0 and x +
// y < 4 are drawn: row 0 holds x = 0 to 3, while (4, 0) lies on the hypotenuse, a right edge, and
// stays out.
TEST_F(RasterTest, TriangleCoverageFollowsTheTopLeftRule)
{
    struct Case {
        float v[6];
        const char* picture;
    };
    // A picture is eight rows of eight characters, '#' where the pixel differs from the
    // background. In the fourth case the slanted edge passes through the centre (4, 2); it is a
    // left edge there, so row 2 starts at x = 4.
    const Case cases[] = {
        // Edges through pixel centres: left and top edges draw them, the hypotenuse does not.
        {{0, 0, 4, 0, 0, 4}, "####....\n###.....\n##......\n#.......\n........\n........\n........\n........\n"},
        // The same triangle in the other winding covers the same pixels.
        {{0, 0, 0, 4, 4, 0}, "####....\n###.....\n##......\n#.......\n........\n........\n........\n........\n"},
        // Half a pixel off: only centres strictly inside.
        {{0.5f, 0.5f, 4.5f, 0.5f, 0.5f, 4.5f},
         "........\n.###....\n.##.....\n.#......\n........\n........\n........\n........\n"},
        // A right edge through centres (x = 6) leaves them out; the bottom edge y = 3 too.
        {{2, 1, 6, 1, 6, 3}, "........\n..####..\n....##..\n........\n........\n........\n........\n........\n"},
        // Smaller than a pixel and between centres: nothing.
        {{2.1f, 2.1f, 2.9f, 2.1f, 2.1f, 2.9f},
         "........\n........\n........\n........\n........\n........\n........\n........\n"},
    };
    for (const Case& c : cases) {
        clear(0);
        triangle(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5], 0xFFFFFFFFu);
        EXPECT_EQ(coverage(read(), 0xFF000000u), c.picture)
            << c.v[0] << "," << c.v[1] << " " << c.v[2] << "," << c.v[3] << " " << c.v[4] << "," << c.v[5];
    }
}

TEST_F(RasterTest, TrianglesSharingEdgesCoverEachPixelOnce)
{
    // The fan needs more room than 8 x 8. Its radius stays below 15 around (15.3, 16.7), so the
    // centres it covers all lie on the 32 x 32 target and no pixel is missing from the counts
    // through clipping.
    close();
    open(32, 32);
    additive();
    Rng rng(7);
    // A fan of random triangles around one centre, each edge shared by two triangles.
    const float cx = 15.3f, cy = 16.7f;
    std::vector<TlVertex> fan;
    // One step in each channel per layer: a pixel drawn once reads 0x010101 and one drawn twice
    // 0x020202, far from saturating, so the sum tells exactly how many triangles covered it.
    fan.push_back({cx, cy, 0, 1, 0x01010101u, 0, 0, 0, 0, 0});
    const int n = 17;
    // Runs to n inclusive: 17 fan triangles need the centre and 18 rim points. The last has the
    // first one's angle (17 % 17 = 0) but draws another random radius.
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * 3.14159265358979 * (i % n) / n;
        const double r = 6 + rng.below(900) / 100.0;
        fan.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a)), 0, 1, 0x01010101u, 0, 0, 0, 0, 0});
    }
    // Closes the fan by making the last rim point identical to the first. With the two radii left
    // different, the last triangle and the first would not share an edge.
    fan.back() = fan[1];
    clear(0);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, n, fan.data(), sizeof(TlVertex)), D3D_OK);
    const Pixels p = read();
    int covered = 0;
    for (uint32_t v : p.argb) {
        EXPECT_TRUE((v & 0xFFFFFF) == 0 || (v & 0xFFFFFF) == 0x010101) << std::hex << v;
        covered += (v & 0xFFFFFF) == 0x010101;
    }
    // No pixel is lost either: the triangles one by one cover as many pixels in total.
    int separate = 0;
    // Triangle i of a fan is the centre with rim points i and i + 1, here fan[i + 1] and fan[i +
    // 2]. A pixel counts once for each triangle that draws it, so an overlap would raise this sum
    // above the fan's own count.
    for (int i = 0; i < n; ++i) {
        clear(0);
        const TlVertex t[3] = {fan[0], fan[size_t(i) + 1], fan[size_t(i) + 2]};
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, t, sizeof(TlVertex)), D3D_OK);
        for (uint32_t v : read().argb)
            separate += (v & 0xFFFFFF) != 0;
    }
    EXPECT_EQ(covered, separate);
    // Keeps the comparison from passing on an empty target, where both counts would be 0.
    EXPECT_GT(covered, 300);
}

TEST_F(RasterTest, CullModesDropOneWinding)
{
    struct Case {
        DWORD mode;
        bool clockwise_drawn, counter_clockwise_drawn;
    };
    // The mode names the winding that is dropped: D3DCULL_CCW leaves clockwise triangles standing,
    // D3DCULL_CW the others.
    const Case cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}};
    for (const Case& c : cases) {
        dev->SetRenderState(D3DRS_CULLMODE, c.mode);
        clear(0);
        triangle(0, 0, 8, 0, 0, 8, 0xFFFFFFFFu); // clockwise on screen
        EXPECT_EQ(read().at(1, 1) != 0xFF000000u, c.clockwise_drawn) << c.mode;
        clear(0);
        // The same corners with the last two swapped, which turns the winding round. Pixel (1, 1)
        // lies well inside the triangle either way, so only culling decides whether it is drawn.
        triangle(0, 0, 0, 8, 8, 0, 0xFFFFFFFFu);
        EXPECT_EQ(read().at(1, 1) != 0xFF000000u, c.counter_clockwise_drawn) << c.mode;
    }
}

TEST_F(RasterTest, ScissorAndViewportCutDrawingAndClearing)
{
    // Right and bottom are exclusive: columns 2 to 4 and rows 1 to 2 remain.
    const RECT sc{2, 1, 5, 3};
    ASSERT_EQ(dev->SetScissorRect(&sc), D3D_OK);
    clear(0);
    dev->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
    draw_quad(0, 0, 8, 8, 0xFFFFFFFFu);
    const char* inside = "........\n..###...\n..###...\n........\n........\n........\n........\n........\n";
    EXPECT_EQ(coverage(read(), 0xFF000000u), inside);
    // A clear obeys the scissor as well, so the test has to be off to blacken the whole target,
    // then on again for the clear that is being checked.
    dev->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
    clear(0);
    dev->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
    clear(0xFFFFFFFFu);
    EXPECT_EQ(coverage(read(), 0xFF000000u), inside);

    dev->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
    // Columns 4 to 7 and rows 4 to 5. The quad's vertices are already in target pixels, so the
    // viewport does not move or scale them, it only cuts them: (5, 5) is drawn and (3, 4), one
    // column to the left, is not.
    const D3DVIEWPORT9 vp{4, 4, 4, 2, 0, 1};
    ASSERT_EQ(dev->SetViewport(&vp), D3D_OK);
    clear(0xFF000000u); // clears only the viewport
    draw_quad(0, 0, 8, 8, 0xFFFFFFFFu);
    const Pixels p = read();
    EXPECT_EQ(p.at(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(p.at(3, 4), 0xFF000000u);
    EXPECT_EQ(p.at(2, 1), 0xFFFFFFFFu); // drawn before, outside the viewport now
    EXPECT_EQ(p.at(0, 0), 0xFF000000u);
    // Columns 6 to 9 would run past the target's width of 8, so the call has to refuse it.
    const D3DVIEWPORT9 bad{6, 0, 4, 4, 0, 1};
    EXPECT_EQ(dev->SetViewport(&bad), D3DERR_INVALIDCALL);
}

TEST_F(RasterTest, BilinearSamplingOfATwoByTwoTexture)
{
    // Black and white in a checker: 4x4 pixels show it magnified twice.
    IDirect3DTexture9* t = texture(2, 2, {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u});
    dev->SetTexture(0, t);
    // With the default wrapping, the samples at s = -1/4 would mix in a quarter of the texel from
    // the opposite edge, and the corners would no longer be pure black or white.
    dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    clear(0);
    draw_quad(0, 0, 4, 4, 0xFFFFFFFFu);
    const Pixels p = read();
    // Texel space s = x / 2 - 1/4: weights 0 (clamped), 64, 192 and 0 (clamped) of 256.
    auto grey = [](uint32_t g) { return 0xFF000000u | g << 16 | g << 8 | g; };
    // The corner pixels show their own texel unmixed. At x = 2 the weight 192 gives (255 * 192 +
    // 128) >> 8 = 191; row 1 then mixes the two rows a second time, (64 * 192 + 191 * 64 + 128) >>
    // 8 = 96, so each direction rounds by itself.
    EXPECT_EQ(p.at(0, 0), grey(0));
    EXPECT_EQ(p.at(3, 0), grey(255));
    EXPECT_EQ(p.at(1, 0), grey(64));  // (255 * 64 + 128) >> 8
    EXPECT_EQ(p.at(1, 1), grey(96));  // rows 64 and 191, mixed at 64
    EXPECT_EQ(p.at(2, 1), grey(159)); // rows 191 and 64, mixed at 64
    EXPECT_EQ(p.at(0, 3), grey(255));
    t->Release();
}

TEST_F(RasterTest, AddressModesWrapClampAndMirror)
{
    IDirect3DTexture9* t = texture(2, 1, {0xFF0000FFu, 0xFF00FF00u});
    dev->SetTexture(0, t);
    struct Case {
        DWORD mode;
        uint32_t px[8];
    };
    const uint32_t b = 0xFF0000FFu, g = 0xFF00FF00u;
    const Case cases[] = {{D3DTADDRESS_WRAP, {b, g, b, g, b, g, b, g}},
                          {D3DTADDRESS_CLAMP, {b, g, g, g, g, g, g, g}},
                          {D3DTADDRESS_MIRROR, {b, g, g, b, b, g, g, b}}};
    for (const Case& c : cases) {
        dev->SetSamplerState(0, D3DSAMP_ADDRESSU, c.mode);
        clear(0);
        // Pixel x samples u = (x + 0.5) / 2, the middle of a texel. Pixel 2 has u = 1.25: wrapping
        // takes 0.25, the blue texel; clamping stays on the last, green; mirroring takes 0.75,
        // green as well.
        draw_quad(0, 0, 8, 1, 0xFFFFFFFFu, 0, 0, 4, 1); // u from 0 to 4: eight texels
        const Pixels p = read();
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(p.at(x, 0), c.px[x]) << "mode " << c.mode << " x " << x;
    }
    t->Release();
}

TEST_F(RasterTest, BlendFactorsAndOperations)
{
    // The target must store alpha: the DESTALPHA factors read it and the expected values include
    // it.
    close();
    open(8, 8, D3DFMT_A8R8G8B8);
    const uint32_t src = 0x80FF4000u, dst = 0xC02040C0u;
    struct Case {
        DWORD src, dst, op;
        uint32_t expected;
    };
    // The two products are added or subtracted first and divided by 255 once, rounding to nearest.
    // First row, red: (255 * 128 + 32 * 127) / 255 = 143.9, so 0x90. Reverse subtraction, alpha:
    // (192 * 127 - 128 * 128) / 255 = 31.4, so 0x1F; rounding the products apart would give 96 -
    // 64 = 0x20. Results are clamped: ONE with ONE saturates red at 0xFF, and reverse subtraction
    // stops red at 0.
    const Case cases[] = {
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 0xA0904060u},
        {D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0x80FF4000u},
        {D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLENDOP_ADD, 0xC02040C0u},
        {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, 0xFFFF80C0u},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, 0xFFA060C0u},
        {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD, 0x60201000u},
        {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 0xE0FF6060u},
        {D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DBLENDOP_ADD, 0x90C8402Fu},
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_REVSUBTRACT, 0x1F000060u},
        {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MAX, 0xC0FF40C0u},
    };
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    for (const Case& c : cases) {
        dev->SetRenderState(D3DRS_SRCBLEND, c.src);
        dev->SetRenderState(D3DRS_DESTBLEND, c.dst);
        dev->SetRenderState(D3DRS_BLENDOP, c.op);
        // Drawing blends with what the target holds, so the destination colour has to be laid down
        // again for each case.
        clear(dst);
        draw_quad(0, 0, 8, 8, src);
        EXPECT_EQ(read().at(3, 3), c.expected) << c.src << "/" << c.dst << " op " << c.op;
    }
    // Separate alpha, as render targets draw: colour by source alpha, alpha accumulating.
    dev->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Alpha now has factors of its own: 128 + 192 * 127 / 255 = 223.6, so 0xE0. The colour
    // channels keep the result of the table's first case, 0x904060.
    dev->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, 1);
    dev->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    dev->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_INVSRCALPHA);
    clear(dst);
    draw_quad(0, 0, 8, 8, src);
    EXPECT_EQ(read().at(3, 3), 0xE0904060u);
    // The blend factor colour.
    dev->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, 0);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BLENDFACTOR);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVBLENDFACTOR);
    // The factor 0x40 weighs source against target as 64 to 191. Red: (255 * 64 + 32 * 191) / 255
    // = 88, or 0x58. With separate alpha off, the alpha channel uses the same pair: (128 * 64 +
    // 192 * 191) / 255 = 175.9, or 0xB0.
    dev->SetRenderState(D3DRS_BLENDFACTOR, 0x40404040u);
    clear(dst);
    draw_quad(0, 0, 8, 8, src);
    EXPECT_EQ(read().at(3, 3), 0xB0584090u);
}

TEST_F(RasterTest, AlphaTestKeepsOnlyPassingPixels)
{
    // Alpha 0x40, 0x80, 0x81 and 0xFF across four texels.
    IDirect3DTexture9* t = texture(4, 1, {0x40FFFFFFu, 0x80FFFFFFu, 0x81FFFFFFu, 0xFFFFFFFFu});
    dev->SetTexture(0, t);
    // Takes alpha from the texture alone, so the four texel values reach the test unchanged.
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    dev->SetRenderState(D3DRS_ALPHAREF, 0x80);
    struct Case {
        DWORD func;
        const char* row;
    };
    // Against the reference 0x80, the second texel is the equal one and the third only one step
    // above, which separates GREATER from GREATEREQUAL. The comparison is pixel alpha against
    // reference, in that order: LESS keeps 0x40.
    const Case cases[] = {{D3DCMP_GREATER, "..##"}, {D3DCMP_GREATEREQUAL, ".###"}, {D3DCMP_LESS, "#..."},
                          {D3DCMP_EQUAL, ".#.."},   {D3DCMP_NEVER, "...."},        {D3DCMP_ALWAYS, "####"}};
    for (const Case& c : cases) {
        dev->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        clear(0);
        draw_quad(0, 0, 4, 1, 0xFFFFFFFFu);
        const Pixels p = read();
        std::string row;
        for (int x = 0; x < 4; ++x)
            row += p.at(x, 0) == 0xFF000000u ? '.' : '#';
        EXPECT_EQ(row, c.row) << "func " << c.func;
    }
    t->Release();
}

TEST_F(RasterTest, TextureStagesModulateSelectAndChain)
{
    close();
    open(8, 8, D3DFMT_A8R8G8B8);
    // Textures of a single texel give the same sample at any coordinate, so the numbers below
    // depend on the stage operations alone.
    IDirect3DTexture9* t0 = texture(1, 1, {0xFF808080u});
    IDirect3DTexture9* t1 = texture(1, 1, {0x80FFFFFFu});
    dev->SetTexture(0, t0);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    clear(0);
    draw_quad(0, 0, 2, 2, 0x80FF8040u);
    // Channel products rounded: 128*255/255, 128*255, 128*128 = 64.25, 128*64 = 32.1.
    EXPECT_EQ(read().at(0, 0), 0x80804020u);

    // Stage 1 keeps the colour and multiplies the alpha by its texture's, as the renderer's
    // second texture does.
    dev->SetTexture(1, t1);
    dev->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    // SELECTARG2 hands on the colour that stage 0 produced; the texture named as the first
    // argument does not enter the colour.
    dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    dev->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    dev->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    dev->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    clear(0);
    draw_quad(0, 0, 2, 2, 0x80FF8040u);
    EXPECT_EQ(read().at(0, 0), 0x40804020u); // alpha 128 * 128 / 255 = 64.25

    // Selecting the diffuse colour, and a complemented texture argument.
    dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // Disabling stage 1's colour operation ends the chain before that stage, so its alpha
    // multiplication drops out too. The complement of 128 is 255 - 128 = 127, or 0x7F, and the
    // alpha 0x80 now comes from the diffuse argument.
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    clear(0);
    draw_quad(0, 0, 2, 2, 0x80FF8040u);
    EXPECT_EQ(read().at(0, 0), 0x807F7F7Fu);
    t0->Release();
    t1->Release();
}

TEST_F(RasterTest, UntexturedStagesShowTheDiffuseColour)
{
    // No texture on stage 0 with the default MODULATE: the texture reads as opaque white.
    clear(0);
    // Width 3 and height 2 from (1, 1) cover columns 1 to 3 and rows 1 to 2. The checks take two
    // opposite corner pixels and the neighbours just outside the right and bottom edges.
    draw_quad(1, 1, 3, 2, 0xFF336699u);
    const Pixels p = read();
    EXPECT_EQ(p.at(1, 1), 0xFF336699u);
    EXPECT_EQ(p.at(3, 2), 0xFF336699u);
    EXPECT_EQ(p.at(4, 2), 0xFF000000u);
    EXPECT_EQ(p.at(3, 3), 0xFF000000u);
}

TEST_F(RasterTest, UntransformedVerticesGoThroughTheMatrices)
{
    // Mesh vertices under a 2-D orthographic set-up of 8 x 8 units.
    use_mesh_matrices(8, 8);
    // One unit becomes one pixel and whole units land on pixel centres, so the top-left rule
    // applies as for target coordinates: row 2 holds x = 2 to 5 and leaves out x = 6.
    const MeshVertex tri[3] = {{2, 2, 0, 0xFFFF0000u, 0, 0, 0, 0, 0},
                               {6, 2, 0, 0xFFFF0000u, 0, 0, 0, 0, 0},
                               {2, 6, 0, 0xFFFF0000u, 0, 0, 0, 0, 0}};
    clear(0);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(MeshVertex)), D3D_OK);
    EXPECT_EQ(coverage(read(), 0xFF000000u),
              "........\n........\n..####..\n..###...\n..##....\n..#.....\n........\n........\n");

    // A texture transform moves stage 0's coordinates: (u, v, 1) times the matrix.
    MeshVertex white[3];
    // The colour is modulated with the texture, so white vertices let the texel through unchanged.
    // All their coordinates stay 0, and the whole triangle samples one point.
    for (int i = 0; i < 3; ++i) {
        white[i] = tri[i];
        white[i].diffuse = 0xFFFFFFFFu;
    }
    IDirect3DTexture9* t = texture(2, 1, {0xFF0000FFu, 0xFF00FF00u});
    dev->SetTexture(0, t);
    D3DMATRIX shift{};
    shift._11 = shift._22 = shift._33 = shift._44 = 1;
    // The third row is added through the 1 in (u, v, 1). It moves u from 0 to 0.5, where the green
    // texel of two begins.
    shift._31 = 0.5f; // u + 0.5: the second texel
    dev->SetTransform(D3DTS_TEXTURE0, &shift);
    dev->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
    clear(0);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, white, sizeof(MeshVertex)), D3D_OK);
    EXPECT_EQ(read().at(2, 2), 0xFF00FF00u);
    // Turning the flag off is enough to sample the blue texel again, though the shifted matrix is
    // still set.
    dev->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    clear(0);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, white, sizeof(MeshVertex)), D3D_OK);
    EXPECT_EQ(read().at(2, 2), 0xFF0000FFu);
    t->Release();
}

TEST_F(RasterTest, GouraudColoursAreInterpolatedAtPixelCentres)
{
    TlVertex v[4];
    quad(v, 0, 0, 8, 1, 0xFF000000u);
    // Corners 1 and 3 are the right-hand ones, so the colour runs from black on the left to white
    // on the right.
    v[1].diffuse = v[3].diffuse = 0xFFFFFFFFu;
    clear(0);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
    const Pixels p = read();
    // 255 (x + 0.5) / 8, rounded: 15.9, 111.6, 239.1.
    EXPECT_EQ(p.at(0, 0), 0xFF101010u);
    EXPECT_EQ(p.at(3, 0), 0xFF707070u);
    EXPECT_EQ(p.at(7, 0), 0xFFEFEFEFu);
    // Flat shading takes the first vertex of each triangle.
    dev->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    clear(0);
    // The strip's first triangle starts at corner 0, which is black, and pixel (0, 0) belongs to
    // it.
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
    EXPECT_EQ(read().at(0, 0), 0xFF000000u);
}

TEST_F(RasterTest, MipLevelsFollowTheTexelsPerPixel)
{
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    const uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (UINT level = 0; level < 3; ++level) {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(t->LockRect(level, &lr, nullptr, 0), D3D_OK);
        // Levels are 4, 2 and 1 texels wide. Rows are stepped by the pitch the lock returned,
        // divided by 4 because it counts bytes.
        const UINT n = 4 >> level;
        for (UINT y = 0; y < n; ++y)
            for (UINT x = 0; x < n; ++x)
                static_cast<uint32_t*>(lr.pBits)[y * (lr.Pitch / 4) + x] = colours[level];
        t->UnlockRect(level);
    }
    dev->SetTexture(0, t);
    struct Case {
        float size;
        DWORD mip;
        uint32_t expected;
    };
    // The whole texture is squeezed into the given size. At 2 pixels that is two texels per pixel,
    // level 1; at 1 pixel it is four, level 2. Without a mip filter the full-size level is used
    // however small the quad.
    const Case cases[] = {{4, D3DTEXF_POINT, 0xFFFF0000u},
                          {2, D3DTEXF_POINT, 0xFF00FF00u},
                          {1, D3DTEXF_POINT, 0xFF0000FFu},
                          {1, D3DTEXF_NONE, 0xFFFF0000u}};
    for (const Case& c : cases) {
        dev->SetSamplerState(0, D3DSAMP_MIPFILTER, c.mip);
        clear(0);
        draw_quad(0, 0, c.size, c.size, 0xFFFFFFFFu);
        EXPECT_EQ(read().at(0, 0), c.expected) << c.size << " mip " << c.mip;
    }
    dev->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    // The setting names the most detailed level that may be used, so a quad at one texel per
    // pixel, which would take level 0, shows level 1.
    dev->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 1);
    clear(0);
    draw_quad(0, 0, 4, 4, 0xFFFFFFFFu);
    EXPECT_EQ(read().at(0, 0), 0xFF00FF00u);
    dev->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(RasterTest, LinesAndPoints)
{
    const TlVertex line[2] = {{1, 2, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0}, {5, 2, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0}};
    clear(0);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_LINESTRIP, 1, line, sizeof(TlVertex)), D3D_OK);
    Pixels p = read();
    // A row of the picture is nine characters with its line break, so row 2 starts at 18. The line
    // includes its end pixel, x = 5.
    EXPECT_EQ(coverage(p, 0xFF000000u).substr(18, 8), ".#####..");
    // Leaves out the end point of a line: x = 1 to 4 remain.
    dev->SetRenderState(D3DRS_LASTPIXEL, 0);
    clear(0);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(TlVertex)), D3D_OK);
    EXPECT_EQ(coverage(read(), 0xFF000000u).substr(18, 8), ".####...");
    const TlVertex pt[1] = {{6.2f, 6.9f, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0}};
    clear(0);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_POINTLIST, 1, pt, sizeof(TlVertex)), D3D_OK);
    p = read();
    EXPECT_EQ(p.at(6, 7), 0xFFFFFFFFu);
    // The first mark in reading order is row 7, column 6, the centre nearest to (6.2, 6.9), so
    // nothing was drawn ahead of it.
    EXPECT_EQ(coverage(p, 0xFF000000u).find('#'), size_t(7 * 9 + 6));
}

TEST_F(RasterTest, HostileCoordinatesDrawNothingWrong)
{
    const float inf = INFINITY, nan = NAN;
    // Not a number and minus infinity as a position, then 0, -1 and not a number in the fourth
    // field. The draw has to return D3D_OK with them.
    const TlVertex bad[][3] = {
        {{nan, 0, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
         {8, 0, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
         {0, 8, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0}},
        {{-inf, 0, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
         {8, 0, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
         {0, 8, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0}},
        {{0, 0, 0, 0, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
         {8, 0, 0, -1, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
         {0, 8, 0, nan, 0xFFFFFFFFu, 0, 0, 0, 0, 0}},
    };
    for (const auto& t : bad) {
        clear(0);
        EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, t, sizeof(TlVertex)), D3D_OK);
    }
    // Far outside the guard band: clipped, and the visible part still drawn.
    const TlVertex far[3] = {{-1e7f, -1e7f, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
                             {3e7f, -1e7f, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
                             {-1e7f, 3e7f, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0}};
    clear(0);
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, far, sizeof(TlVertex)), D3D_OK);
    // The triangle encloses the target, so clipping must leave no background pixel at all.
    EXPECT_EQ(coverage(read(), 0xFF000000u).find('.'), std::string::npos);
    // Beyond what doubles can clip exactly: no crash, nothing outside the target.
    const TlVertex huge[3] = {{-1e30f, -1e30f, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
                              {3e30f, -1e30f, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
                              {-1e30f, 3e30f, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0}};
    // The corners fit a float, but products of two of them, around 1e60, need far more digits than
    // a double holds. The call must still succeed.
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, huge, sizeof(TlVertex)), D3D_OK);
}

// A draw call keeps the set-up of the one before only while no state changed in between: each
// change between two draws of the same quad shows in the second one as on a device that had it
// from the start.
TEST_F(RasterTest, EveryStateChangeBetweenDrawsTakesEffect)
{
    // A change is a plain function, so the same one can be applied before the first draw or
    // between two. `other` is a second texture for the changes that need one; the rest ignore it.
    struct Change {
        const char* name;
        void (*apply)(IDirect3DDevice9* d, IDirect3DTexture9* other);
    };
    const Change changes[] = {
        {"source blend",
         [](IDirect3DDevice9* d, IDirect3DTexture9*) { d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE); }},
        {"blending off", [](IDirect3DDevice9* d, IDirect3DTexture9*) { d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0); }},
        {"alpha test",
         [](IDirect3DDevice9* d, IDirect3DTexture9*) {
             d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
             d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
             d->SetRenderState(D3DRS_ALPHAREF, 0x80);
         }},
        {"colour operation", [](IDirect3DDevice9* d,
                                IDirect3DTexture9*) { d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2); }},
        {"filter",
         [](IDirect3DDevice9* d, IDirect3DTexture9*) {
             d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
             d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
         }},
        {"texture", [](IDirect3DDevice9* d, IDirect3DTexture9* other) { d->SetTexture(0, other); }},
        {"no texture", [](IDirect3DDevice9* d, IDirect3DTexture9*) { d->SetTexture(0, nullptr); }},
        {"scissor rectangle",
         [](IDirect3DDevice9* d, IDirect3DTexture9*) {
             // The scissor test is already on with a rectangle of the whole target, so this entry
             // alters the rectangle and nothing else.
             const RECT r{1, 2, 6, 5};
             d->SetScissorRect(&r);
         }},
        {"culling", [](IDirect3DDevice9* d, IDirect3DTexture9*) { d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW); }},
        {"viewport",
         [](IDirect3DDevice9* d, IDirect3DTexture9*) {
             const D3DVIEWPORT9 vp{2, 3, 4, 4, 0, 1};
             d->SetViewport(&vp);
         }},
        {"second stage",
         [](IDirect3DDevice9* d, IDirect3DTexture9* other) {
             // The second stage replaces the colour with the other texture's, so a set-up kept
             // from the one-stage draw would show the wrong picture.
             d->SetTexture(1, other);
             d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
         }},
    };
    // Each picture on a device of its own: the quad (a 4x4 texture over 8x8 pixels) drawn once,
    // or drawn, changed and drawn again, on the whole target cleared before the change.
    auto picture = [&](const Change* before, const Change* after) {
        // A new device keeps state from one picture out of the next, and the fixed seed gives the
        // same texels each time. Pictures can then differ only through the change and its place in
        // the order.
        close();
        open(8, 8);
        Rng rng(7);
        IDirect3DTexture9* t = blended_noise(rng, 4, 4);
        std::vector<uint32_t> px(16);
        // The second texture's alpha is at least 0x40, so it never vanishes completely when
        // blended.
        for (uint32_t& p : px)
            p = rng.next() | 0x40000000u;
        IDirect3DTexture9* other = texture(4, 4, px);
        const RECT all{0, 0, 8, 8};
        dev->SetScissorRect(&all);
        dev->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        clear(0xFF204060u);
        // Applied after the clear: a narrowed viewport or scissor would otherwise cut the clear
        // too, and the border would differ from the other order's.
        if (before)
            before->apply(dev, other);
        draw_quad(0, 0, 8, 8, 0xFFFFFFFFu);
        // The first draw makes the device set itself up for the old state. The clear then removes
        // its pixels, so any difference left must come from that set-up being kept.
        if (after) {
            clear(0xFF204060u);
            after->apply(dev, other);
            draw_quad(0, 0, 8, 8, 0xFFFFFFFFu);
        }
        Pixels p = read();
        dev->SetTexture(0, nullptr);
        t->Release();
        other->Release();
        return p.argb;
    };
    const std::vector<uint32_t> unchanged = picture(nullptr, nullptr);
    for (const Change& c : changes) {
        const std::vector<uint32_t> expected = picture(&c, nullptr);
        // A change without visible effect would make the comparison below pass whether or not the
        // device noticed it.
        EXPECT_NE(expected, unchanged) << c.name << " changes nothing to see";
        EXPECT_EQ(picture(nullptr, &c), expected) << c.name;
    }
}

// The texels of the bound texture rewritten between two draws, no state changed: the second draw
// reads them as a first draw would, their opacity included.
TEST_F(RasterTest, RewrittenTexelsBetweenDrawsTakeEffect)
{
    // The two sets share their colours and differ only in alpha, 0xFF against 0x60, so what is
    // tested is whether the texture's opacity is judged anew.
    Rng rng(9);
    std::vector<uint32_t> opaque(16), translucent(16);
    for (size_t i = 0; i < 16; ++i) {
        const uint32_t c = rng.next();
        opaque[i] = c | 0xFF000000u;
        translucent[i] = (c & 0x00FFFFFFu) | 0x60000000u;
    }
    // Returns the picture of `last`, either from a texture created with it or, when `first` is
    // given, from one created and drawn with `first` and then rewritten in place.
    auto picture = [&](const std::vector<uint32_t>* first, const std::vector<uint32_t>& last) {
        close();
        open(8, 8);
        IDirect3DTexture9* t = texture(4, 4, first ? *first : last);
        dev->SetTexture(0, t);
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        if (first) {
            clear(0xFF204060u);
            draw_quad(0, 0, 8, 8, 0xFFFFFFFFu);
            D3DLOCKED_RECT locked{};
            // The same texture stays bound and no state call follows, so the lock and unlock are
            // the device's only notice that the texels changed.
            EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    static_cast<uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x] = last[size_t(y * 4 + x)];
            EXPECT_EQ(t->UnlockRect(0), D3D_OK);
        }
        clear(0xFF204060u);
        draw_quad(0, 0, 8, 8, 0xFFFFFFFFu);
        Pixels p = read();
        dev->SetTexture(0, nullptr);
        t->Release();
        return p.argb;
    };
    // Both directions matter. A texel channel of 255 at alpha 0x60 over 0x20 blends to (255 * 96 +
    // 32 * 159) / 255 = 116; drawn as if still opaque it would be 255.
    EXPECT_EQ(picture(&opaque, translucent), picture(nullptr, translucent)) << "opaque, then translucent";
    EXPECT_EQ(picture(&translucent, opaque), picture(nullptr, opaque)) << "translucent, then opaque";
}

} // namespace
