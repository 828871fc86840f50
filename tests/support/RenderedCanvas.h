#pragma once
// A picture drawn through the software renderer, for tests whose drawing a memory canvas cannot
// show (3-D animations, turned and scaled pictures, render targets): the canvas opens a renderer on
// a windowed device of its size for its lifetime, and each `draw` hands out a graphics on a render
// target of that size, cleared to transparent black, and gives back its pixels made opaque, as the
// golden pictures compare them. Pictures drawn through it hold its textures: make the canvas before
// them, so that it outlives them.
#include "d3d/Device.h"
#include "d3d/d3d.h"
#include "d3d9/Control.h"
#include "media/D3DInterface.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

class RenderedCanvas {
public:
    RenderedCanvas(int width, int height) : width_(width), height_(height)
    {
        d3d9::clear_script();
        previous_sleep_ = tovak::g::d3d::Device::set_sleep_hook([](uint32_t) {});
        d3d9::AdapterConfig adapter = d3d9::default_config().adapters.at(0);
        adapter.modes.push_back({static_cast<uint32_t>(width), static_cast<uint32_t>(height), 60, D3DFMT_X8R8G8B8});
        d3d9::Config config;
        config.adapters.push_back(adapter);
        d3d9::set_config(config);
        tovak::g::d3d::exit();
        tovak::g::d3d::init();
        renderer_ = std::make_unique<Sexy::D3DInterface>(nullptr);
        EXPECT_TRUE(renderer_->init(nullptr, true, width, height));
    }
    ~RenderedCanvas()
    {
        renderer_.reset();
        tovak::g::d3d::Device::set_sleep_hook(previous_sleep_);
        tovak::g::d3d::exit();
        d3d9::clear_script();
        d3d9::set_config(d3d9::default_config());
    }
    RenderedCanvas(const RenderedCanvas&) = delete;
    RenderedCanvas& operator=(const RenderedCanvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // The picture `what` draws, over black.
    std::vector<uint32_t> draw(const std::function<void(Sexy::Graphics&)>& what)
    {
        Sexy::RTImage target;
        target.set_size(width_, height_);
        target.clear();
        {
            Sexy::Graphics3D g(&target);
            target.begin_draw(&g);
            what(g);
            target.end_draw();
        }
        std::vector<uint32_t> pixels(static_cast<size_t>(width_) * height_);
        const uint32_t* bits = target.get_bits();
        for (int y = 0; bits && y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                pixels[static_cast<size_t>(y) * width_ + x] =
                    bits[static_cast<size_t>(y) * target.mWidth + x] | 0xFF000000u;
        return pixels;
    }

private:
    int width_, height_;
    tovak::g::d3d::Device::SleepHook previous_sleep_;
    std::unique_ptr<Sexy::D3DInterface> renderer_;
};

} // namespace testsupport
