#pragma once
// An application on a fake clock that draws through the Direct3D renderer into the headless
// window, which writes every presented frame to a PNG file; shared by the GUI picture tests.
#include "app/App.h"
#include "media/D3DAppRenderer.h"
#include "win32/Clock.h"

#include <cstdint>
#include <memory>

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
