#pragma once
// The renderer as the application's screen: on every new window it re-opens the device on it,
// maps the mouse from the presentation rectangle to the game screen, and sends presented frames
// to the application's window backend (the SDL window or the headless PNG writer). Each frame
// is drawn on the screen image and presented under the frame lock.
#include <memory>
#include <mutex>

#include "sexy/SexyAppBase.h"

namespace Sexy {

class D3DInterface;

class D3DAppRenderer : public FrameRenderer {
public:
    // Makes the renderer and installs itself on the application (and the present sink).
    explicit D3DAppRenderer(SexyAppBase& app);
    ~D3DAppRenderer() override;
    D3DAppRenderer(const D3DAppRenderer&) = delete;
    D3DAppRenderer& operator=(const D3DAppRenderer&) = delete;

    void window_made(SexyAppBase& app) override;
    Image* begin_frame() override;
    void end_frame() override;

    D3DInterface& renderer() { return *mRenderer; }
    bool device_ready() const { return mReady; }
    int frames_presented() const { return mFramesPresented; }

private:
    SexyAppBase& mApp;
    std::unique_ptr<D3DInterface> mRenderer;
    std::mutex mFrameLock;
    bool mReady = false;
    bool mInFrame = false;
    int mFramesPresented = 0;
};

} // namespace Sexy
