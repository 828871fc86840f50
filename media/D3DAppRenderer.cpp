/*
 * Connects the application's frame cycle to the renderer: a new window re-opens the device, a
 * frame is drawn on the renderer's screen image, and the presented pixels go to the window driver.
 * The lock taken in begin_frame is held until end_frame, so window_made cannot replace the device
 * in mid-frame. A failed open or present clears mReady, and frames then draw nothing until
 * window_made succeeds.
 */
#include "media/D3DAppRenderer.h"

#include <vector>

#include "d3d9/Control.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "sexy/WidgetManager.h"
#include "sexy/WindowDriver.h"

namespace Sexy {

namespace {

// The back buffer as A8R8G8B8 rows for the window layer; X8R8G8B8 frames get opaque alpha, and
// go as they are when the device knows their alpha bits read 255 already.
void send_to_window(SexyAppBase& app, const d3d9::PresentedFrame& frame)
{
    WindowDriver* driver = app.GetWindowDriver();
    if (!driver || !frame.pixels || frame.width <= 0 || frame.height <= 0)
        return;
    if (frame.format != D3DFMT_X8R8G8B8 && frame.format != D3DFMT_A8R8G8B8)
        return;
    auto row_at = [&](int y) {
        return reinterpret_cast<const uint32_t*>(frame.pixels + static_cast<size_t>(y) * frame.pitch);
    };
    const bool force_alpha = frame.format == D3DFMT_X8R8G8B8 && !frame.opaque_alpha;
    // The driver takes the pitch in pixels, so rows can go uncopied only when the byte pitch is a
    // multiple of 4: 5120 bytes become 1280.
    if (frame.pitch % 4 == 0 && !force_alpha) {
        driver->present(*driver, row_at(0), frame.width, frame.height, frame.pitch / 4, 0, 0);
        return;
    }
    // Kept between frames so that the copy does not allocate each time.
    thread_local std::vector<uint32_t> pixels;
    pixels.resize(static_cast<size_t>(frame.width) * frame.height);
    const uint32_t alpha = force_alpha ? 0xFF000000u : 0;
    for (int y = 0; y < frame.height; ++y) {
        const uint32_t* row = row_at(y);
        uint32_t* out = pixels.data() + static_cast<size_t>(y) * frame.width;
        for (int x = 0; x < frame.width; ++x)
            out[x] = row[x] | alpha;
    }
    driver->present(*driver, pixels.data(), frame.width, frame.height, frame.width, 0, 0);
}

} // namespace

D3DAppRenderer::D3DAppRenderer(SexyAppBase& app) : mApp(app), mRenderer(std::make_unique<D3DInterface>(&app))
{
    d3d9::set_present_sink([this](const d3d9::PresentedFrame& frame) { send_to_window(mApp, frame); });
    mApp.SetFrameRenderer(this);
}

D3DAppRenderer::~D3DAppRenderer()
{
    // Another renderer may have been installed since; that one stays.
    if (mApp.GetFrameRenderer() == this)
        mApp.SetFrameRenderer(nullptr);
    d3d9::set_present_sink(nullptr);
}

void D3DAppRenderer::window_made(SexyAppBase& app)
{
    std::lock_guard<std::mutex> guard(mFrameLock);
    mRenderer->release_device();
    mRenderer->app_state().stretch_full_screen = app.mStretchPicture;
    mReady = mRenderer->init(app.mHWnd, app.mIsWindowed);
    if (mReady && app.mWidgetManager) {
        // Mouse positions arrive in client coordinates; the game screen is the presentation rectangle.
        app.mWidgetManager->Resize(Rect(0, 0, app.mWidth, app.mHeight), mRenderer->presentation_rect());
    }
}

Image* D3DAppRenderer::begin_frame()
{
    // Stays locked on return, even when the result is null, so end_frame must follow on the same
    // thread.
    mFrameLock.lock();
    mInFrame = true;
    if (!mReady || !mRenderer->screen_image())
        return nullptr;
    mRenderer->screen_image()->begin_draw(nullptr);
    return mRenderer->screen_image();
}

void D3DAppRenderer::end_frame()
{
    if (!mInFrame)
        return;
    if (mReady && mRenderer->screen_image()) {
        mRenderer->screen_image()->end_draw();
        if (mRenderer->end_frame())
            ++mFramesPresented;
        else
            mReady = false; // the device was freed; the next window re-opens it
    }
    mInFrame = false;
    mFrameLock.unlock();
}

} // namespace Sexy
