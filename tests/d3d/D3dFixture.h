#pragma once
// A scripted software adapter for the device-layer tests, started and stopped around each test.
#include <gtest/gtest.h>

#include "d3d/Device.h"
#include "d3d/DeviceMode.h"
#include "d3d/d3d.h"
#include "d3d9/Control.h"
#include "win32/Clock.h"

namespace d3dtest {

// X8R8G8B8 800x600@60, 1024x768@60, 1024x768@75 and 1280x720@60 on a HAL with hardware T&L.
inline d3d9::AdapterConfig scripted_adapter()
{
    d3d9::AdapterConfig a = d3d9::default_config().adapters.at(0);
    a.modes = {{800, 600, 60, D3DFMT_X8R8G8B8},
               {1024, 768, 60, D3DFMT_X8R8G8B8},
               {1024, 768, 75, D3DFMT_X8R8G8B8},
               {1280, 720, 60, D3DFMT_X8R8G8B8}};
    return a;
}

class D3dTest : public testing::Test {
protected:
    void start(const d3d9::AdapterConfig& adapter = scripted_adapter())
    {
        d3d9::Config c;
        c.adapters.push_back(adapter);
        d3d9::set_config(c);
        tovak::g::d3d::init();
    }
    void SetUp() override
    {
        d3d9::clear_script();
        previous_sleep_ = tovak::g::d3d::Device::set_sleep_hook([](uint32_t) {});
    }
    void TearDown() override
    {
        tovak::g::d3d::Device::set_sleep_hook(previous_sleep_);
        tovak::g::d3d::exit();
        d3d9::clear_script();
        d3d9::set_config(d3d9::default_config());
    }

private:
    tovak::g::d3d::Device::SleepHook previous_sleep_;
};

// A windowed 640x480 device without depth buffer on the started adapter.
inline void create_windowed(tovak::g::d3d::Device& device, uint32_t width = 640, uint32_t height = 480)
{
    tovak::g::d3d::DeviceModeRequest rq;
    rq.full_screen = 0;
    rq.width = width;
    rq.height = height;
    rq.depth_class = 0;
    tovak::g::d3d::DeviceMode mode;
    mode.create(rq);
    device.create(mode);
}

} // namespace d3dtest
