/*
 * Owns the Direct3D device and turns blits, fills, lines and triangles into device calls. A
 * drawing path calls pre_draw, which sets states and opens the scene on the frame's first draw,
 * then fetches textures, sets blending and draws. end_frame adds the cursor and calls present,
 * which copies the screen image to the back buffer and shows it. Textures are made on demand,
 * renewed when an image changes, and dropped when long unused or before the device is freed. init
 * must succeed before drawing; mLock is recursive because its holders call one another.
 */
#include "media/D3DInterface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "d3d/CheckDXError.h"
#include "d3d/DeviceMode.h"
#include "d3d/ImageTextures.h"
#include "d3d/d3d.h"
#include "media/BaseCursorDrawer.h"
#include "media/CursorImageDrawer.h"
#include "media/D3dScreenImage.h"
#include "media/ExactCast_local.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/PolygonClip.h"
#include "media/RTImage.h"
#include "media/RenderStates_local.h"
#include "media/TextureDrawing.h"
#include "sexy/SexyAppBase.h"
#include "tovak/Exception.h"
#include "tovak/MemoryUsageScope.h"
#include "tovak/Timer.h"

namespace Sexy {

using namespace detail;
using tovak::g::d3d::Device;

namespace {

// The renderer that D3DImage takes when it is given none. A constructor saves the previous value,
// and the destructor puts it back if its own renderer is still the current one.
D3DInterface* gCurrent = nullptr;
// Set when a draw is given up because the second texture's size is not a power of two; it stays
// set until clear_second_texture_unusable is called.
bool gSecondTextureUnusable = false;

uint32_t argb(const Color& c) { return c.ToInt(); }

// Row-vector order: a point goes through a first and then through b, so multiply(view, placement)
// applies the view before the placement.
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// M = M x T and M = M x S in the row-vector convention, without the products by T's and S's
// zeros and ones: each row's w times the translation added to its x, y and z, each column
// times its scale.
void matrix_post_translate(D3DMATRIX& m, float x, float y, float z)
{
    for (int i = 0; i < 4; ++i) {
        m.m[i][0] += m.m[i][3] * x;
        m.m[i][1] += m.m[i][3] * y;
        m.m[i][2] += m.m[i][3] * z;
    }
}

void matrix_post_scale(D3DMATRIX& m, float x, float y, float z, float w)
{
    for (int i = 0; i < 4; ++i) {
        m.m[i][0] *= x;
        m.m[i][1] *= y;
        m.m[i][2] *= z;
        m.m[i][3] *= w;
    }
}

// Restores the source blend factor however a drawing path ends.
class SourceBlendScope {
public:
    // Has to be built after set_blend_mode: it saves the factor in force at that moment, and the
    // destructor writes that one back.
    SourceBlendScope(Device& device, bool one) : device_(device), saved_(device.render_state(D3DRS_SRCBLEND))
    {
        if (one)
            rs(device_, D3DRS_SRCBLEND, D3DBLEND_ONE);
    }
    ~SourceBlendScope() { rs(device_, D3DRS_SRCBLEND, saved_); }

private:
    Device& device_;
    DWORD saved_;
};

Image* root_of(Image* image)
{
    // The depth limit also ends the walk on a parent chain that loops; the image reached by then
    // is returned.
    for (int depth = 0; image && image->mParent && depth < Image::MAX_PARENT_DEPTH; ++depth)
        image = image->mParent;
    return image;
}

tovak::Timer& cursor_timer()
{
    // One timer for all renderers, made when a cursor is first drawn.
    static tovak::Timer timer;
    return timer;
}

} // namespace

D3DMATRIX identity_matrix()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1;
    return m;
}

// A power of two has a single bit set, which n & (n - 1) clears: 64 & 63 is 0, while 96 & 95 is
// 64. Zero and negative sizes do not count.
bool is_power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Makes no device yet, only looks up or starts the shared Direct3D object. A failed start is
// swallowed here and shows later as InitD3D returning false. The callback lets the textures go
// before the device does. The renderer also becomes the default image owner and the current
// renderer, and keeps the earlier ones for the destructor.
D3DInterface::D3DInterface(SexyAppBase* app) : mApp(app), mDevice(std::make_unique<Device>())
{
    if (!tovak::g::d3d::d3d_p()) {
        try {
            tovak::g::d3d::init();
        } catch (const std::exception&) {
        }
    }
    mD3D = tovak::g::d3d::d3d_p();
    mBatch = std::make_unique<tovak::g::d3d::BatchRenderer<_D3DTLVERTEX>>();
    mDevice->set_before_free_callback([this] { on_device_lost(); });
    mPreviousOwner = set_default_image_owner(this);
    mPreviousCurrent = gCurrent;
    gCurrent = this;
}

// The order matters. The scene is closed while the device still exists, and free() comes before
// the screen image and the image sets are dropped, because on_device_lost, which it runs, still
// works on them.
D3DInterface::~D3DInterface()
{
    end_open_scene();
    mDevice->free();
    mBatch.reset();
    mScreenImage.reset();
    mDevice.reset();
    tovak::g::d3d::exit();
    mCursorDrawer.reset();
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        for (ExtendedMemoryImage* image : mImages) {
            delete image->mTextures;
            image->mTextures = nullptr;
        }
        // Images outliving the renderer (held by a screen torn down after it) must not call back.
        for (ExtendedMemoryImage* image : mOwnedImages)
            image->forget_owner();
        mOwnedImages.clear();
        mPlainCopies.clear(); // their records are gone with the others
        mImages.clear();
        mRenderTargets.clear();
    }
    // Put back only when still ours; a renderer made later may have taken the place, and its value
    // must not be overwritten.
    if (default_image_owner() == this)
        set_default_image_owner(mPreviousOwner);
    if (gCurrent == this)
        gCurrent = mPreviousCurrent;
}

D3DInterface* D3DInterface::current() { return gCurrent; }

bool D3DInterface::second_texture_unusable() { return gSecondTextureUnusable; }
void D3DInterface::clear_second_texture_unusable() { gSecondTextureUnusable = false; }

// ---- Life cycle ----------------------------------------------------------------------------

bool D3DInterface::init(HWND window, bool windowed, int client_width, int client_height)
{
    clear_last_dx_error();
    mWindow = window;
    if (mApp) {
        mVirtualWidth = mApp->mWidth;
        mVirtualHeight = mApp->mHeight;
    }
    Rect client;
    // The client size comes from the application's window, else from the arguments, else from the
    // game size. An 800 x 600 game in a 1280 x 720 window keeps 800 x 600 as its virtual size and
    // gets a 1280 x 720 client area.
    if (mApp && mApp->GetClientRect(client) && client.mWidth > 0 && client.mHeight > 0) {
        mClientWidth = client.mWidth;
        mClientHeight = client.mHeight;
    } else if (client_width > 0 && client_height > 0) {
        mClientWidth = client_width;
        mClientHeight = client_height;
    } else {
        mClientWidth = mVirtualWidth;
        mClientHeight = mVirtualHeight;
    }
    if (!mApp && client_width > 0 && client_height > 0) {
        // Without an application the game is the client area.
        mVirtualWidth = mClientWidth = client_width;
        mVirtualHeight = mClientHeight = client_height;
    }
    mWindowed = windowed;
    return InitD3D();
}

// Creates the device for the window and client size, reads its limits and builds the screen image.
// A failed step returns false at once and skips the later ones, so the caller must not draw after
// false; D3DAppRenderer leaves mReady false in that case.
bool D3DInterface::InitD3D()
{
    tovak::MemoryUsageScope scope("D3DInterface::InitD3D");
    mD3D = tovak::g::d3d::d3d_p();
    if (!mD3D)
        return false;
    try {
        tovak::g::d3d::DeviceModeRequest rq;
        rq.window = mWindow;
        // At least one pixel each way is requested, even when the client and game sizes are 0.
        rq.width = static_cast<uint32_t>(std::max(mClientWidth, 1));
        rq.height = static_cast<uint32_t>(std::max(mClientHeight, 1));
        rq.pixel_format_class = 3;
        rq.refresh_class = 0;
        rq.full_screen = mWindowed ? 0 : 1;
        rq.device_type = 0;
        rq.back_buffer_count = 2;
        rq.lockable_back_buffer = 0;
        rq.multisample = 0;
        rq.depth_class = 0;
        rq.stencil_class = 0;
        rq.pure_device = false;
        tovak::g::d3d::DeviceMode mode;
        mode.create(rq);
        mode.multithreaded = 1;
        mode.adapter = 0;
        mDevice->create(mode);
    } catch (const tovak::Exception&) {
        return false;
    }
    IDirect3DDevice9* d = mDevice->device_p();
    if (!d)
        return false;

    D3DDISPLAYMODE dm{};
    // A refresh rate of 0 is refused, which also keeps the division below valid; 60 Hz gives 16 ms
    // per frame, the fraction being dropped.
    if (CheckDXError(mD3D->GetAdapterDisplayMode(0, &dm), "") || dm.RefreshRate == 0)
        return false;
    mRefreshRate = static_cast<int>(dm.RefreshRate);
    mMsPerFrame = 1000 / mRefreshRate;

    D3DCAPS9 caps{};
    if (CheckDXError(d->GetDeviceCaps(&caps), ""))
        return false;
    TextureLimits& limits = texture_limits();
    // A device that reports no maximum width is taken to handle only 64 x 64 textures. Otherwise
    // the maximum is capped at 2048, even where the device offers 8192, and an aspect ratio
    // reported as 0 becomes 65536.
    if (caps.MaxTextureWidth == 0) {
        limits.max_width = limits.max_height = limits.min_width = limits.min_height = 64;
        limits.max_aspect_ratio = 1;
    } else {
        limits.max_width = static_cast<int>(std::min<DWORD>(caps.MaxTextureWidth, 2048));
        limits.max_height = static_cast<int>(std::min<DWORD>(caps.MaxTextureHeight, 2048));
        limits.min_width = limits.min_height = 2;
        limits.max_aspect_ratio =
            caps.MaxTextureAspectRatio ? static_cast<int>(std::min<DWORD>(caps.MaxTextureAspectRatio, 1 << 30)) : 65536;
    }
    // Either flag is enough, so a device that supports other sizes only under conditions is
    // treated like one that does not support them.
    limits.power_of_two = (caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL)) != 0;
    limits.supported_formats = piece_format_8888 | piece_format_4444 | piece_format_565;
    limits.linear_filter = false;

    update_viewport();
    mDevice->clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);

    const bool stretch = mWindowed || mAppState.stretch_full_screen;
    mScreenImage = std::make_unique<D3dScreenImage>(this, stretch);
    mScreenImage->set_size(mVirtualWidth, mVirtualHeight);
    // Read after set_size, and kept because present() paints the bars around this rectangle and
    // the mouse is mapped through it.
    const RECT& p = mScreenImage->presentation();
    mPresentationRect = Rect(p.left, p.top, p.right - p.left, p.bottom - p.top);
    return true;
}

void D3DInterface::end_open_scene()
{
    if (mSceneDepth > 0) {
        // Drops all nesting at once: from depth 3 the count goes to 1, and the single end_scene
        // below flushes the batch and closes the scene.
        mSceneDepth = 1;
        end_scene();
    }
}

void D3DInterface::release_device()
{
    end_open_scene();
    // Cleared so that the first pre_draw on the next device opens a scene and writes the
    // start-of-frame states again.
    mFrameBegun = false;
    mDevice->free();
}

void D3DInterface::recreate_direct3d()
{
    // Leaves no device behind, so init has to run again before the next draw. If the restart
    // fails, mD3D may be null, which InitD3D answers with false.
    release_device();
    try {
        tovak::g::d3d::init();
    } catch (const std::exception&) {
    }
    mD3D = tovak::g::d3d::d3d_p();
}

void D3DInterface::update_viewport()
{
    D3DVIEWPORT9 vp{
        0,    0,   static_cast<DWORD>(std::max(mClientWidth, 0)), static_cast<DWORD>(std::max(mClientHeight, 0)),
        0.0f, 1.0f};
    mDevice->set_viewport(vp);
}

bool D3DInterface::has_device() const { return mDevice && mDevice->device_p(); }

// ---- Frames --------------------------------------------------------------------------------

void D3DInterface::begin_scene()
{
    // Calls nest: the outermost begin starts the device's scene and the batch, and the end that
    // matches it closes them. An end without a begin is ignored.
    if (mSceneDepth == 0) {
        mDevice->begin_scene();
        mBatch->begin(*mDevice, 2);
    }
    ++mSceneDepth;
}

void D3DInterface::end_scene()
{
    if (mSceneDepth <= 0)
        return;
    if (--mSceneDepth == 0) {
        // Flushed before the scene ends, since Direct3D takes draw calls only between the scene's
        // begin and end.
        mBatch->flush();
        mDevice->end_scene();
    }
}

// Writes the states that depend on the graphics, and does so for each draw because consecutive
// draws may use different ones. Without a graphics it sets normal alpha blending, no culling, no
// scissor and clamped textures. On false the draw has to be dropped: the application is minimised,
// or the second texture cannot be used.
bool D3DInterface::setup_draw_state(Graphics3D* g)
{
    if (mApp && mApp->mMinimized)
        return false;
    Device& d = *mDevice;
    rs(d, D3DRS_CLIPPING, DWORD(1));
    if (g && g->mFogEnabled) {
        rs(d, D3DRS_FOGENABLE, DWORD(1));
        rs(d, D3DRS_FOGVERTEXMODE, D3DFOG_EXP);
        rs(d, D3DRS_FOGTABLEMODE, D3DFOG_EXP);
        rs(d, D3DRS_FOGCOLOR, argb(g->mFogColor));
        rs(d, D3DRS_FOGDENSITY, fbits(g->mFogDensity));
        rs(d, D3DRS_RANGEFOGENABLE, DWORD(1));
    } else {
        rs(d, D3DRS_FOGENABLE, DWORD(0));
    }

    if (g && g->mSecondTexture) {
        Image* second = g->mSecondTexture;
        if (!is_power_of_two(second->mWidth) || !is_power_of_two(second->mHeight)) {
            gSecondTextureUnusable = true;
            return false;
        }
        auto* memory = dynamic_cast<ExtendedMemoryImage*>(second);
        if (!memory || !create_image_texture(*memory) || memory->mTextures->pieces.empty())
            return false;
        // Stage 1 passes on the colour of stage 0 and multiplies the alpha by the second
        // texture's, so 0.5 and 0.5 give 0.25. It binds the first piece alone and reads it with
        // the vertices' second coordinate set.
        tex(d, 1, memory->mTextures->pieces[0].texture);
        tss(d, 1, D3DTSS_TEXCOORDINDEX, 1);
        tss(d, 1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        tss(d, 1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        tss(d, 1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        tss(d, 1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        tss(d, 1, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    } else {
        // Switched off explicitly, because a second texture from an earlier draw would otherwise
        // go on changing the alpha.
        tss(d, 1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        tss(d, 1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        tex(d, 1, nullptr);
    }

    auto address = [](bool wrap) { return static_cast<DWORD>(wrap ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP); };
    if (g) {
        tss(d, 0, D3DTSS_COLOROP, g->mColorOp);
        tss(d, 0, D3DTSS_ALPHAOP, g->mAlphaOp);
        rs(d, D3DRS_SRCBLEND, g->mSrcBlend);
        rs(d, D3DRS_DESTBLEND, g->mDestBlend);
        const Rect& c = g->mClipRect;
        // A RECT holds edges, not a size: a clip at x = 10 that is 20 wide has its right edge at
        // 30.
        RECT scissor{c.mX, c.mY, c.mX + c.mWidth, c.mY + c.mHeight};
        d.set_scissor_rect(scissor);
        rs(d, D3DRS_SCISSORTESTENABLE, DWORD(1));
        rs(d, D3DRS_CULLMODE, g->mTwoSided ? D3DCULL_NONE : D3DCULL_CCW);
        ss(d, 0, D3DSAMP_ADDRESSU, address(g->mWrapU0));
        ss(d, 0, D3DSAMP_ADDRESSV, address(g->mWrapV0));
        ss(d, 1, D3DSAMP_ADDRESSU, address(g->mWrapU1));
        ss(d, 1, D3DSAMP_ADDRESSV, address(g->mWrapV1));
        if (g->mAlphaTest) {
            rs(d, D3DRS_ALPHATESTENABLE, DWORD(1));
            rs(d, D3DRS_ALPHAREF, g->mAlphaRef);
            rs(d, D3DRS_ALPHAFUNC, g->mAlphaFunc);
        } else {
            rs(d, D3DRS_ALPHATESTENABLE, DWORD(0));
        }
    } else {
        rs(d, D3DRS_CULLMODE, D3DCULL_NONE);
        tss(d, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        tss(d, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        rs(d, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        rs(d, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        rs(d, D3DRS_ALPHATESTENABLE, DWORD(0));
        for (DWORD s = 0; s < 2; ++s) {
            ss(d, s, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
            ss(d, s, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        }
        rs(d, D3DRS_SCISSORTESTENABLE, DWORD(0));
    }
    return true;
}

// Has to succeed before a drawing path goes on. The first successful call after a present or a
// device release also opens the scene, which then stays open until present(), and sets the states
// shared by the frame's draws.
bool D3DInterface::pre_draw(Graphics3D* g)
{
    if (!has_device())
        return false;
    // Counts attempts: a draw that setup_draw_state refuses is included. present() sets the count
    // back to 0.
    ++mAppState.frame_draw_count;
    if (!setup_draw_state(g))
        return false;
    if (mFrameBegun)
        return true;
    begin_scene();
    Device& d = *mDevice;
    rs(d, D3DRS_ALPHABLENDENABLE, DWORD(1));
    rs(d, D3DRS_LIGHTING, DWORD(0));
    ss(d, 0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    ss(d, 0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    ss(d, 0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    tss(d, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    tss(d, 0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    tss(d, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    tss(d, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    tss(d, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    ss(d, 0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    ss(d, 0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    rs(d, D3DRS_DITHERENABLE, DWORD(1));
    rs(d, D3DRS_SPECULARENABLE, DWORD(0));
    rs(d, D3DRS_ZWRITEENABLE, DWORD(0));
    rs(d, D3DRS_ZENABLE, DWORD(0));
    rs(d, D3DRS_FILLMODE, D3DFILL_SOLID);
    rs(d, D3DRS_ALPHATESTENABLE, DWORD(1));
    rs(d, D3DRS_ALPHAREF, 0);
    rs(d, D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    mFrameBegun = true;
    // The record is reset along with the sampler states; if the two disagreed, set_linear_filter
    // would skip a change that is needed.
    texture_limits().linear_filter = false;
    ss(d, 0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    return true;
}

void D3DInterface::set_linear_filter(bool on)
{
    TextureLimits& limits = texture_limits();
    // Saves three state changes when the filter is already right, which relies on the record
    // matching what the device was last told.
    if (limits.linear_filter == on)
        return;
    const DWORD f = on ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    ss(*mDevice, 0, D3DSAMP_MINFILTER, f);
    ss(*mDevice, 0, D3DSAMP_MAGFILTER, f);
    ss(*mDevice, 0, D3DSAMP_MIPFILTER, f);
    limits.linear_filter = on;
}

// Mode 0 uses the graphics' own factors or normal alpha blending, mode 1 adds the alpha-weighted
// source to the target, and mode 2 multiplies the target by the source colour, so 200 under a
// source channel of 128 becomes about 100. Other values leave the factors set by setup_draw_state.
void D3DInterface::set_blend_mode(int draw_mode, const Color&, Image* image, Graphics3D* g)
{
    Device& d = *mDevice;
    switch (draw_mode) {
    case 0:
        rs(d, D3DRS_SRCBLEND, g ? g->mSrcBlend : DWORD(D3DBLEND_SRCALPHA));
        rs(d, D3DRS_DESTBLEND, g ? g->mDestBlend : DWORD(D3DBLEND_INVSRCALPHA));
        break;
    case 1:
        rs(d, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        rs(d, D3DRS_DESTBLEND, D3DBLEND_ONE);
        break;
    case 2:
        rs(d, D3DRS_SRCBLEND, D3DBLEND_ZERO);
        rs(d, D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
        break;
    default: break;
    }
    // Wrapping takes a power-of-two image and a graphics that asks for it; a 100 x 64 image is
    // clamped even with mWrapU0 set. This image's size decides for stage 1 as well.
    const bool pow2 = image && is_power_of_two(image->mWidth) && is_power_of_two(image->mHeight);
    auto address = [&](bool wrap) {
        return static_cast<DWORD>(pow2 && g && wrap ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
    };
    ss(d, 0, D3DSAMP_ADDRESSU, address(g && g->mWrapU0));
    ss(d, 0, D3DSAMP_ADDRESSV, address(g && g->mWrapV0));
    ss(d, 1, D3DSAMP_ADDRESSU, address(g && g->mWrapU1));
    ss(d, 1, D3DSAMP_ADDRESSV, address(g && g->mWrapV1));
}

bool D3DInterface::end_frame()
{
    // Held through the cursor drawing and present(), so set_cursor_drawer waits on another thread
    // until the frame is out. release_stale_textures locks it again further down.
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (has_device() && mCursorDrawer && mScreenImage) {
        tovak::Timer& timer = cursor_timer();
        // The drawer's animation advances by real time, not by frames: 16 ms since the last
        // restart is passed as 0.016.
        const float seconds = static_cast<float>(timer.elapsed_ms()) / 1000.0f;
        mCursorDrawer->update(seconds);
        timer.restart();
        Graphics3D g(mScreenImage.get());
        int x = 0, y = 0;
        cursor_position(x, y);
        // Drawn last on the screen image and before present() copies it, so the cursor lies above
        // the rest of the frame.
        mScreenImage->begin_draw(&g);
        mCursorDrawer->draw(&g, x, y);
        mScreenImage->end_draw();
    }
    return present();
}

// Shows the frame. On failure the device is freed and false returned, and init has to succeed
// before anything can be drawn again.
bool D3DInterface::present()
{
    mAppState.frame_draw_count = 0;
    // When nothing was drawn since the last present, there is no scene to close and the copy is
    // skipped. Otherwise the copy is made while the scene is still open.
    if (mFrameBegun) {
        if (mScreenImage)
            mScreenImage->copy_to_back_buffer();
        end_open_scene();
        mFrameBegun = false;
        clear_last_dx_error();
    }
    if (!mDevice->present(nullptr, nullptr, nullptr)) {
        release_device();
        return false;
    }
    // Up to four bars surround the picture. A 960 x 720 picture at x = 160 in a 1280 x 720 client
    // area gives two, from 0 to 160 and from 1120 to 1280; a picture that fills the area gives
    // none.
    const int x = mPresentationRect.mX, y = mPresentationRect.mY;
    const int w = mPresentationRect.mWidth, h = mPresentationRect.mHeight;
    const int W = mClientWidth, H = mClientHeight;
    RECT bars[4];
    DWORD count = 0;
    if (x >= 1)
        bars[count++] = RECT{0, 0, x, H};
    if (x + w < W)
        bars[count++] = RECT{x + w, 0, W, H};
    if (y > 0)
        bars[count++] = RECT{0, 0, W, y};
    if (y + h < H)
        bars[count++] = RECT{0, y + h, W, H};
    // Only the bars: a frame that covers the client area is drawn over whole (the application
    // clears its screen at the start of every frame).
    if (has_device() && count)
        mDevice->clear(count, bars, D3DCLEAR_TARGET, 0, 0, 1.0f);
    ++mFrameCounter;
    if (mFrameCounter % 50 == 0)
        release_stale_textures();
    return true;
}

// ---- Images and textures -------------------------------------------------------------------

void D3DInterface::add_memory_image(ExtendedMemoryImage& image)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mOwnedImages.insert(&image);
}

void D3DInterface::remove_memory_image(ExtendedMemoryImage& image)
{
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        mOwnedImages.erase(&image);
    }
    if (auto* target = dynamic_cast<RTImage*>(&image))
        remove_render_target(*target);
    remove_image_textures(image);
}

// Makes sure that the image has textures for its present pixels and marks them as used in this
// frame. A render target gets a one-piece record around the texture it already has. Other images
// are uploaded again when size, change count or flags differ from the record. Returns false
// without a device, for a non-target image owned by another renderer, and when the upload ends
// without a format.
bool D3DInterface::create_image_texture(ExtendedMemoryImage& image)
{
    if (!has_device())
        return false;
    if (IDirect3DTexture9* texture = image.target_texture()) {
        if (!image.mTextures) {
            auto* record = new ImageTextures;
            TexturePiece piece;
            piece.texture = texture;
            // The record counts as a holder of its own, beside the target, so that letting the
            // record go does not take the target's texture away.
            piece.texture->AddRef();
            piece.width = image.mWidth;
            piece.height = image.mHeight;
            record->pieces.push_back(piece);
            record->width = image.mWidth;
            record->height = image.mHeight;
            record->format = piece_format_8888;
            record->columns = record->rows = 1;
            record->piece_width = image.mWidth;
            record->piece_height = image.mHeight;
            record->max_u = record->max_v = 1.0f;
            record->change_count = image.mChangeCount;
            record->texture_flags = image.mTextureFlags;
            // Not entered in mImages, so release_stale_textures passes it over; on_device_lost
            // drops the records of registered render targets separately.
            image.mTextures = record;
        }
        image.mTextures->last_used = mFrameCounter;
        return true;
    }
    // The record goes with the image only when the image tells this renderer that it goes.
    if (image.owner() != this)
        return false;
    if (!image.mTextures) {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        image.mTextures = new ImageTextures;
        mImages.insert(&image);
    }
    ImageTextures& record = *image.mTextures;
    if (record.format == piece_format_none || record.width != image.mWidth || record.height != image.mHeight ||
        record.change_count != image.mChangeCount || record.texture_flags != image.mTextureFlags) {
        // The shared pointer keeps the pixels alive during the upload and is let go before the
        // purge, so that it does not hold the memory itself. Pixels are purged only after a
        // successful upload, since pixel reads then depend on the textures.
        std::shared_ptr<uint32_t[]> bits = image.share_bits();
        ImagePixels pixels;
        pixels.width = image.mWidth;
        pixels.height = image.mHeight;
        pixels.bits = bits.get();
        pixels.has_alpha = image.mHasAlpha;
        pixels.has_trans = image.mHasTrans;
        pixels.texture_flags = image.mTextureFlags;
        pixels.change_count = image.mChangeCount;
        record.create(pixels, *mDevice);
        bits.reset();
        if (image.mPurge && record.format != piece_format_none)
            image.purge_bits();
    }
    record.last_used = mFrameCounter;
    return record.format != piece_format_none;
}

void D3DInterface::remove_image_textures(ExtendedMemoryImage& image)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // The pointer is set to null so that the next draw of the image builds a new record; an image
    // without one is merely taken out of the set.
    if (image.mTextures) {
        image.mTextures->release();
        delete image.mTextures;
        image.mTextures = nullptr;
    }
    mImages.erase(&image);
}

void D3DInterface::release_stale_textures()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // Gathered first, because remove_image_textures erases from mImages and would upset a loop
    // running over it. At frame 200 a texture last used in frame 149 goes and one used in frame
    // 150 stays.
    std::vector<ExtendedMemoryImage*> stale;
    for (ExtendedMemoryImage* image : mImages)
        if (image->mTextures && image->mTextures->last_used < mFrameCounter - 50)
            stale.push_back(image);
    for (ExtendedMemoryImage* image : stale)
        remove_image_textures(*image);
    for (auto it = mPlainCopies.begin(); it != mPlainCopies.end();)
        it = it->second.last_used < mFrameCounter - 50 ? mPlainCopies.erase(it) : std::next(it);
}

int D3DInterface::texture_memory_size()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    int64_t total = 0;
    for (ExtendedMemoryImage* image : mImages)
        if (image->mTextures)
            total += image->mTextures->texture_memory;
    // Added up in 64 bits and capped, so that a total above 2 GB does not come out negative.
    // Records wrapped around render targets are not in mImages and so are not counted.
    return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
}

void D3DInterface::add_render_target(RTImage& target) { mRenderTargets.insert(&target); }

void D3DInterface::remove_render_target(RTImage& target) { mRenderTargets.erase(&target); }

// Runs as the device's before-free callback, from release_device as well as from the destructor.
// Whatever was made on the device has to be let go here; images get new textures the next time
// they are drawn.
void D3DInterface::on_device_lost()
{
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        // A copy, since remove_image_textures erases from mImages during the loop.
        std::vector<ExtendedMemoryImage*> images(mImages.begin(), mImages.end());
        for (ExtendedMemoryImage* image : images)
            remove_image_textures(*image);
    }
    std::vector<RTImage*> targets(mRenderTargets.begin(), mRenderTargets.end());
    for (RTImage* target : targets) {
        if (target->mTextures) {
            target->mTextures->release();
            delete target->mTextures;
            target->mTextures = nullptr;
        }
        target->release_d3d();
    }
    mRenderTargets.clear();
    if (mScreenImage)
        mScreenImage->release_d3d();
}

// ---- Cursor --------------------------------------------------------------------------------

void D3DInterface::set_cursor_position(int x, int y)
{
    // Both coordinates share one atomic value, x in the high half and y in the low half, so a
    // reader cannot pair a new x with an old y. The casts through uint32_t keep a negative y from
    // spilling into x: (-5, 10) is stored as 0xFFFFFFFB0000000A and read back unchanged.
    mCursor.store(static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y),
                  std::memory_order_relaxed);
}

void D3DInterface::cursor_position(int& x, int& y) const
{
    const uint64_t v = mCursor.load(std::memory_order_relaxed);
    x = static_cast<int>(static_cast<uint32_t>(v >> 32));
    y = static_cast<int>(static_cast<uint32_t>(v));
}

// Tells whether the drawer changed. A null drawer switches the drawn cursor off, because end_frame
// then skips it.
bool D3DInterface::set_cursor_drawer(std::shared_ptr<BaseCursorDrawer> drawer)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (drawer == mCursorDrawer)
        return false;
    mCursorDrawer = std::move(drawer);
    return true;
}

bool D3DInterface::set_cursor_image(std::shared_ptr<Image> image)
{
    // A new drawer is made on each call, so the result is true even for the same image. A null
    // image gives a drawer that draws nothing.
    return set_cursor_drawer(std::make_shared<CursorImageDrawer>(std::move(image), this));
}

// ---- Drawing paths -------------------------------------------------------------------------

ExtendedMemoryImage* D3DInterface::plain_copy_of(Image* image)
{
    // Plain framework images carry no texture record, so they are drawn from a copy that does.
    // Other classes, empty images and images without pixels give null, and the draw is dropped.
    auto* plain = dynamic_cast<MemoryImage*>(image);
    if (!plain || plain->mWidth <= 0 || plain->mHeight <= 0 || !plain->GetBits())
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(mLock);
    PlainCopy& entry = mPlainCopies[plain];
    // The map is keyed by address, so the serial tells a new image at a reused address from the
    // old one and gives it a new copy. With the same serial, a different change count or size only
    // refills the copy in place.
    if (!entry.copy || entry.serial != plain->mSerial || entry.change_count != plain->mChangeCount ||
        entry.copy->mWidth != plain->mWidth || entry.copy->mHeight != plain->mHeight) {
        if (!entry.copy || entry.serial != plain->mSerial)
            entry.copy = std::make_unique<ExtendedMemoryImage>(this); // its textures go through this renderer
        ExtendedMemoryImage& copy = *entry.copy;
        if (copy.mWidth != plain->mWidth || copy.mHeight != plain->mHeight)
            copy.Create(plain->mWidth, plain->mHeight);
        std::copy_n(plain->GetBits(), size_t(plain->mWidth) * size_t(plain->mHeight), copy.get_bits());
        copy.mPremultiplied = plain->mPremultiplied;
        copy.mTextureFlags = texture_prefer_8888; // the framework draws these pixels exactly in software too
        copy.bits_changed();
        copy.analyze_pixels();
        entry.serial = plain->mSerial;
        entry.change_count = plain->mChangeCount;
    }
    entry.last_used = mFrameCounter;
    return entry.copy.get();
}

// Gives the up-to-date textures of an image, by way of a plain copy where needed; null means that
// it cannot be drawn. The premultiplied mark is read again from the topmost parent on each call,
// as a sub-image takes it from its atlas.
ImageTextures* D3DInterface::textures_for(Image* image)
{
    auto* memory = exact_or_dynamic_cast<ExtendedMemoryImage>(image);
    if (!memory)
        memory = plain_copy_of(image);
    if (!memory || !create_image_texture(*memory))
        return nullptr;
    Image* root = root_of(image);
    memory->mTextures->premultiplied = root && root->mPremultiplied;
    return memory->mTextures;
}

void D3DInterface::blt(Image* image, float x, float y, const Rect& src, const Color& color, int draw_mode,
                       Graphics3D* g, bool linear_filter)
{
    if (!has_device() || !pre_draw(g))
        return;
    ImageTextures* textures = textures_for(image);
    if (!textures)
        return;
    set_blend_mode(draw_mode, color, image, g);
    const uint32_t c = argb(color);
    // Premultiplied texels already carry their alpha. With the SRCALPHA factor a half-transparent
    // white texel, stored as 128, would be dimmed again to about 64, so a draw in opaque white
    // uses ONE. The scope puts the old factor back on return.
    SourceBlendScope blend(*mDevice, textures->premultiplied && c == 0xFFFFFFFFu);
    set_linear_filter(linear_filter);
    textures_blt(*textures, *mDevice, x, y, src, c);
}

// The common end of the clipped, mirrored, stretched and rotated blits, which differ in the matrix
// they build. In those products the rightmost factor acts on the image first.
void D3DInterface::blt_transformed(Image* image, const Rect* clip, const Color& color, int draw_mode, const Rect& src,
                                   const SexyMatrix3& matrix, bool linear_filter, Graphics3D* g, float x, float y,
                                   bool centre)
{
    if (!pre_draw(g))
        return;
    ImageTextures* textures = textures_for(image);
    if (!textures)
        return;
    set_blend_mode(draw_mode, color, image, g);
    // Comes after set_blend_mode, which may have turned wrapping on; filtering would then mix
    // texels from the opposite edge into the border.
    ss(*mDevice, 0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    ss(*mDevice, 0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    const uint32_t c = argb(color);
    SourceBlendScope blend(*mDevice, textures->premultiplied && c == 0xFFFFFFFFu);
    set_linear_filter(linear_filter);
    textures_blt_transformed(*textures, *mDevice, matrix, src, clip, c, x, y, centre);
}

void D3DInterface::blt_clip_f(Image* image, float x, float y, const Rect& src, const Rect& clip, const Color& color,
                              int draw_mode, Graphics3D* g)
{
    blt_transformed(image, &clip, color, draw_mode, src, SexyMatrix3::translation(x, y), true, g, 0, 0, false);
}

void D3DInterface::blt_mirror(Image* image, float x, float y, const Rect& src, const Color& color, int draw_mode,
                              Graphics3D* g, bool linear_filter)
{
    // Shifts the image left by its width and flips it, so that it lands on the same place as an
    // unmirrored blit. For a width of 32 at x = 100, the left edge goes from 0 to -32 to 32 and
    // ends at 132, and the right edge ends at 100.
    const SexyMatrix3 m = SexyMatrix3::translation(x, y) * SexyMatrix3::scaling(-1, 1) *
                          SexyMatrix3::translation(static_cast<float>(-src.mWidth), 0);
    blt_transformed(image, nullptr, color, draw_mode, src, m, linear_filter, g, 0, 0, false);
}

void D3DInterface::stretch_blt(Image* image, const Rect& dest, const Rect& src, const Rect* clip, const Color& color,
                               int draw_mode, bool fast_stretch, Graphics3D* g, bool mirror)
{
    // An empty source draws nothing, and its size is a divisor below.
    if (src.mWidth <= 0 || src.mHeight <= 0)
        return;
    float sx = static_cast<float>(dest.mWidth) / static_cast<float>(src.mWidth);
    const float sy = static_cast<float>(dest.mHeight) / static_cast<float>(src.mHeight);
    SexyMatrix3 m;
    if (mirror) {
        m = SexyMatrix3::translation(static_cast<float>(-src.mWidth), 0);
        sx = -sx;
    }
    // Scales about the origin and then moves to the destination. A 64-wide source stretched to 128
    // at x = 10 has a factor of 2; mirrored, its left edge goes from -64 to 128 and ends at 138,
    // while its right edge ends at 10.
    m = SexyMatrix3::translation(static_cast<float>(dest.mX), static_cast<float>(dest.mY)) *
        SexyMatrix3::scaling(sx, sy) * m;
    blt_transformed(image, clip, color, draw_mode, src, m, !fast_stretch, g, 0, 0, false);
}

void D3DInterface::blt_rotated(Image* image, float x, float y, const Rect& src, const Rect* clip, const Color& color,
                               int draw_mode, double angle, float centre_x, float centre_y, Graphics3D* g)
{
    // Moves the centre to the origin, turns, and moves it back with the blit's position added, so
    // the centre stays put at any angle. With x = 100 and centre_x = 16 the pivot is at 116.
    const SexyMatrix3 m = SexyMatrix3::translation(centre_x + x, centre_y + y) *
                          SexyMatrix3::rotation(static_cast<float>(angle)) *
                          SexyMatrix3::translation(-centre_x, -centre_y);
    blt_transformed(image, clip, color, draw_mode, src, m, true, g, 0, 0, false);
}

void D3DInterface::draw_line(double x1, double y1, double x2, double y2, const Color& color, int draw_mode,
                             Graphics3D* g)
{
    if (!pre_draw(g))
        return;
    set_blend_mode(draw_mode, color, nullptr, g);
    const uint32_t c = argb(color);
    // The 0 and 1 after the position are depth and reciprocal w: the vertices are final screen
    // coordinates, which the world, view and projection matrices do not touch.
    _D3DTLVERTEX v[2] = {{static_cast<float>(x1), static_cast<float>(y1), 0, 1, c, 0, 0, 0, 0, 0},
                         {static_cast<float>(x2), static_cast<float>(y2), 0, 1, c, 0, 0, 0, 0, 0}};
    tex(*mDevice, 0, nullptr);
    fvf(*mDevice, tl_vertex_fvf);
    mDevice->draw_primitive_up(D3DPT_LINESTRIP, 1, v, sizeof(_D3DTLVERTEX));
}

void D3DInterface::fill_rect(const Rect& rect, const Color& color, int draw_mode, Graphics3D* g)
{
    if (!pre_draw(g))
        return;
    set_blend_mode(draw_mode, color, nullptr, g);
    const uint32_t c = argb(color);
    // Direct3D 9 puts pixel centres on whole coordinates, so the edges are moved by half a pixel.
    // A rectangle at x = 10 that is 4 wide runs from 9.5 to 13.5 and covers exactly the pixels 10
    // to 13.
    const float l = static_cast<float>(rect.mX) - 0.5f, t = static_cast<float>(rect.mY) - 0.5f;
    const float w = static_cast<float>(rect.mWidth), h = static_cast<float>(rect.mHeight);
    _D3DTLVERTEX v[4] = {{l, t, 0, 1, c, 0, 0, 0, 0, 0},
                         {l, t + h, 0, 1, c, 0, 0, 0, 0, 0},
                         {l + w, t, 0, 1, c, 0, 0, 0, 0, 0},
                         {l + w, t + h, 0, 1, c, 0, 0, 0, 0, 0}};
    tex(*mDevice, 0, nullptr);
    fvf(*mDevice, tl_vertex_fvf);
    mDevice->draw_primitive_up(D3DPT_TRIANGLESTRIP, 2, v, sizeof(_D3DTLVERTEX));
}

void D3DInterface::fill_poly(const Point* points, int count, const Rect* clip, const Color& color, int draw_mode,
                             int tx, int ty, Graphics3D* g)
{
    // Fewer than three points enclose no area; this is tested before pre_draw, so such a call does
    // not open a scene.
    if (!points || count < 3 || !pre_draw(g))
        return;
    set_blend_mode(draw_mode, color, nullptr, g);
    tex(*mDevice, 0, nullptr);
    const uint32_t c = argb(color);
    ClipPolygon<_D3DTLVERTEX> polygon;
    polygon.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        polygon.push_back(_D3DTLVERTEX{static_cast<float>(tx + points[i].mX), static_cast<float>(ty + points[i].mY), 0,
                                       1, c, 0, 0, 0, 0, 0});
    if (clip) {
        draw_clipped_fan(static_cast<float>(clip->mX), static_cast<float>(clip->mY), static_cast<float>(clip->mWidth),
                         static_cast<float>(clip->mHeight), polygon, *mDevice);
        return;
    }
    fvf(*mDevice, tl_vertex_fvf);
    // The fan joins the first point to each following edge, which makes count - 2 triangles: five
    // points give three.
    mDevice->draw_primitive_up(D3DPT_TRIANGLEFAN, static_cast<UINT>(count - 2), polygon.data(), sizeof(_D3DTLVERTEX));
}

bool D3DInterface::draw_triangles_tex(const MeshTriVertex (*triangles)[3], int count, const Color& color, int draw_mode,
                                      Image* image, Graphics3D* g, float x, float y, bool linear_filter, float su0,
                                      float sv0, float ku0, float kv0, float su1, float sv1, float ku1, float kv1)
{
    // A graphics is required here, unlike in the other paths, because the world, view, projection
    // and texture matrices are taken from it.
    if (!g || !triangles || count <= 0 || !pre_draw(g))
        return false;
    ImageTextures* textures = image ? textures_for(image) : nullptr;
    if (image && !textures)
        return false;
    set_blend_mode(draw_mode, color, image, g);
    set_linear_filter(linear_filter);

    Device& d = *mDevice;
    d.set_transform(D3DTS_WORLD, g->mWorld);
    d.set_transform(D3DTS_PROJECTION, g->mProjection);
    // Scales the mesh and then moves it. In x the result is (x + origin) * scale + translation -
    // origin: with origin 10, scale 2 and no translation, 5 becomes 20. The y terms have the
    // opposite sign because the mesh offsets count downwards and view space counts upwards.
    D3DMATRIX placement = identity_matrix();
    matrix_post_translate(placement, g->mMeshScaleOrigX, -g->mMeshScaleOrigY, 0);
    matrix_post_scale(placement, g->mMeshScaleX, g->mMeshScaleY, 1, 1);
    matrix_post_translate(placement, g->mMeshTransX - g->mMeshScaleOrigX, -(g->mMeshTransY - g->mMeshScaleOrigY), 0);
    D3DMATRIX view = g->mView;
    // The call's offset is added after the view matrix and before the placement, so the mesh scale
    // enlarges it too.
    matrix_post_translate(view, x, -y, 0);
    view = multiply(view, placement);
    d.set_transform(D3DTS_VIEW, view);
    tss(d, 0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
    d.set_transform(D3DTS_TEXTURE0, g->mTexture0);
    if (g->mSecondTexture) {
        d.set_transform(D3DTS_TEXTURE1, g->mTexture1);
        tss(d, 1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
    }
    if (textures) {
        textures_draw_triangles(*textures, *this, triangles, count, argb(color), su0, sv0, ku0, kv0, su1, sv1, ku1,
                                kv1);
    }
    // Texture matrices stay on the device until switched off, and a later blit would have its
    // texture coordinates transformed by them. Stage 1 is reset even when it was not used.
    tss(d, 0, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
    tss(d, 1, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
    return true;
}

} // namespace Sexy
