#pragma once
// A software adapter that lists the window sizes of the renderer tests, a renderer on a windowed
// device of a given size, and reading pixels back from the device.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "d3d/Device.h"
#include "d3d/d3d.h"
#include "d3d9/Control.h"
#include "media/D3DInterface.h"
#include "media/D3dScreenImage.h"
#include "media/ExtendedMemoryImage.h"
#include "sexy/ImageLib.h"
#include "support/GoldenPicture.h"

#include "BackBuffer.h"

namespace rendertest {

inline d3d9::AdapterConfig adapter()
{
    d3d9::AdapterConfig a = d3d9::default_config().adapters.at(0);
    a.modes.push_back({1600, 900, 60, D3DFMT_X8R8G8B8});
    a.modes.push_back({1024, 768, 60, D3DFMT_X8R8G8B8});
    return a;
}

class RendererTest : public testing::Test {
protected:
    void SetUp() override
    {
        d3d9::clear_script();
        previous_sleep_ = tovak::g::d3d::Device::set_sleep_hook([](uint32_t) {});
        configure(adapter());
    }
    void TearDown() override
    {
        renderer.reset();
        tovak::g::d3d::Device::set_sleep_hook(previous_sleep_);
        tovak::g::d3d::exit();
        d3d9::clear_script();
        d3d9::set_config(d3d9::default_config());
        d3d9::set_present_sink(nullptr);
    }
    void configure(const d3d9::AdapterConfig& a)
    {
        d3d9::Config c;
        c.adapters.push_back(a);
        d3d9::set_config(c);
        tovak::g::d3d::exit();
        tovak::g::d3d::init();
    }
    // A renderer without application on a windowed client of the given size (the game size).
    Sexy::D3DInterface& open(int width = 320, int height = 240)
    {
        renderer = std::make_unique<Sexy::D3DInterface>(nullptr);
        EXPECT_TRUE(renderer->init(nullptr, true, width, height));
        return *renderer;
    }

    std::unique_ptr<Sexy::D3DInterface> renderer;

private:
    tovak::g::d3d::Device::SleepHook previous_sleep_;
};

// An image of the renderer filled by a function of the position.
template <typename F>
std::unique_ptr<Sexy::ExtendedMemoryImage> make_image(int w, int h, F pixel)
{
    auto image = std::make_unique<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    uint32_t* bits = image->get_bits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * w + x] = pixel(x, y);
    image->bits_changed();
    image->analyze_pixels();
    return image;
}

using testsupport::expect_matches_reference;
using testsupport::write_argb_png;

} // namespace rendertest
