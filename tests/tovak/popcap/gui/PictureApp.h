#pragma once
// An application on a fake clock that draws through the Direct3D renderer into the headless
// window, which writes every presented frame to a PNG file, and the reading of the last frame;
// shared by the GUI picture tests.
#include "app/App.h"
#include "media/D3DAppRenderer.h"
#include "sexy/ImageLib.h"
#include "support/TestSupport.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class PictureApp : public tovak::popcap::App {
public:
    PictureApp(int width, int height)
    {
        previous_ = win32::set_time_source([this] { return now_ns; });
        mWindowDriverName = "headless";
        mWidth = width;
        mHeight = height;
        renderer_ = std::make_unique<Sexy::D3DAppRenderer>(*this);
    }
    ~PictureApp() override
    {
        renderer_.reset();
        win32::set_time_source(previous_);
    }
    bool should_quit() override { return false; }
    void SleepMs(uint32_t ms) override { now_ns += int64_t(ms) * 1000000; }

    int64_t now_ns = 1'000'000'000;

private:
    std::unique_ptr<Sexy::D3DAppRenderer> renderer_;
    win32::TimeSource previous_;
};

// The last frame the headless window wrote into the folder; empty, with the failure recorded, when
// there is none or it is not of the size.
inline std::unique_ptr<ImageLib::Image> last_frame(const testsupport::TempDir& dir, int width, int height)
{
    std::string name;
    for (int i = 0; i < 100; ++i) {
        char candidate[32];
        std::snprintf(candidate, sizeof candidate, "frame%05d.png", i);
        if (testsupport::exists(dir.file(candidate)))
            name = candidate;
    }
    std::unique_ptr<ImageLib::Image> frame = name.empty() ? nullptr : ImageLib::read_png(dir.file(name));
    if (!frame) {
        ADD_FAILURE() << "no frame in " << dir.path();
        return nullptr;
    }
    if (frame->mWidth != width || frame->mHeight != height) {
        ADD_FAILURE() << name << " is " << frame->mWidth << " by " << frame->mHeight;
        return nullptr;
    }
    return frame;
}
