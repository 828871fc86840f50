// The device: vertex-buffer pool, loss and restore, state write-back, palettes, targets.
#include <gtest/gtest.h>

#include <atomic>

#include "D3dFixture.h"
#include "d3d/Surface.h"
#include "d3d/VertexBuffer.h"
#include "d3d/excd3d.h"

using namespace tovak::g::d3d;

namespace {

// A resource that counts what the device asks of it.
struct CountingResource : Resource {
    using Resource::Resource;
    // Counts instead of freeing anything, so a test can tell that a reset called release exactly
    // once.
    void release() override { ++releases; }
    int releases = 0;
};

class DeviceTest : public d3dtest::D3dTest {
protected:
    // The adapter must be started before the device is created on it. The clock and sleep hooks
    // come last, replacing the do-nothing sleep hook that the base fixture has just installed.
    void SetUp() override
    {
        D3dTest::SetUp();
        start();
        d3dtest::create_windowed(device);
        ASSERT_NE(device.device_p(), nullptr);
        // Time moves only when the device waits.
        previous_time_ = win32::set_time_source([this] { return now_ns_.load(); });
        // Each requested millisecond moves the fake clock by 1,000,000 ns. A wait therefore takes
        // no real time, yet time limits inside the device still run out.
        previous_sleep_ = Device::set_sleep_hook([this](uint32_t ms) {
            ++sleeps_;
            now_ns_ += int64_t(ms) * 1000000;
        });
    }
    // Undoes the setup in reverse. The device is freed while the adapter layer is still running,
    // and both hooks are removed because they capture this fixture, which is about to be
    // destroyed.
    void TearDown() override
    {
        device.free();
        Device::set_sleep_hook(previous_sleep_);
        win32::set_time_source(previous_time_);
        D3dTest::TearDown();
    }

    Device device;
    std::atomic<int64_t> now_ns_{0};
    int sleeps_ = 0;
    win32::TimeSource previous_time_;
    Device::SleepHook previous_sleep_;
};

TEST_F(DeviceTest, DynamicVertexBufferPoolGrowsAndReplaces)
{
    std::shared_ptr<VertexBuffer> first = device.get_dynamic_vertex_buffer(40, 100, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 80512u); // 40 x 2000 + 500, rounded to 32
    EXPECT_EQ(first->usage() & (D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
    // The lock is held on purpose: a locked buffer can't be handed out, so the next request has to
    // add a second one to the pool.
    ASSERT_NE(first->lock(0, 0, D3DLOCK_DISCARD), nullptr);

    std::shared_ptr<VertexBuffer> second = device.get_dynamic_vertex_buffer(40, 100, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(device.dynamic_vertex_buffers().size(), 2u);

    first->unlock();
    // 40 x 3000 = 120000 bytes is more than either pooled buffer's 80512. The first slot is
    // unlocked again, so its buffer is replaced and the pool stays at two.
    std::shared_ptr<VertexBuffer> big = device.get_dynamic_vertex_buffer(40, 3000, 0);
    EXPECT_EQ(big->size(), 120000u); // replaced in place, no headroom
    EXPECT_EQ(device.dynamic_vertex_buffers()[0], big);
    EXPECT_EQ(device.dynamic_vertex_buffers().size(), 2u);
    // An unlocked buffer that is large enough is handed out again.
    EXPECT_EQ(device.get_dynamic_vertex_buffer(40, 10, 0), big);

    // Starting from 0 makes the effect visible: present moves the write position to the end of the
    // buffer.
    big->set_position(0);
    EXPECT_TRUE(device.present(nullptr, nullptr, nullptr));
    EXPECT_EQ(big->position(), big->size());
}

TEST_F(DeviceTest, LossThenNotResetReleasesResetsOnceAndRewritesState)
{
    std::shared_ptr<VertexBuffer> vb = device.get_dynamic_vertex_buffer(40, 100, 0);
    vb->bind(40, 0);
    ASSERT_NE(vb->buffer(), nullptr);
    CountingResource counted(&device);
    int before_free = 0;
    device.set_before_free_callback([&] { ++before_free; });
    device.set_render_state(D3DRS_ALPHABLENDENABLE, 1);
    device.set_texture_stage_state(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device.set_sampler_state(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);

    // The 1 gives one further "still lost" answer before the device reports that it can be reset,
    // so the first present skips its frame and the second restores.
    d3d9::lose_device(device.device_p(), 1);
    EXPECT_TRUE(device.present(nullptr, nullptr, nullptr)); // still lost: frame skipped
    EXPECT_TRUE(device.lost());
    EXPECT_EQ(d3d9::call_count(d3d9::Call::Reset), 0);

    EXPECT_TRUE(device.present(nullptr, nullptr, nullptr)); // now "not reset": restored
    EXPECT_FALSE(device.lost());
    EXPECT_EQ(d3d9::call_count(d3d9::Call::Reset), 1);
    EXPECT_EQ(counted.releases, 1);
    EXPECT_EQ(before_free, 1);
    EXPECT_EQ(vb->buffer(), nullptr); // default pool: given up, made again when used

    // Reads the Direct3D device itself, not the shadow copies. A reset puts states back to their
    // defaults, and the three values set above differ from those defaults, so finding them here
    // shows that they were written again.
    DWORD v = 0;
    device.device_p()->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, 1u);
    device.device_p()->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, DWORD(D3DTOP_SELECTARG2));
    device.device_p()->GetSamplerState(0, D3DSAMP_ADDRESSU, &v);
    EXPECT_EQ(v, DWORD(D3DTADDRESS_CLAMP));

    vb->bind(40, 0);
    EXPECT_NE(vb->buffer(), nullptr);
    EXPECT_TRUE(device.present(nullptr, nullptr, nullptr));
}

TEST_F(DeviceTest, RefusedResetMakesPresentFail)
{
    // With 0 the device is ready for a reset at once, so a single present reaches the scripted
    // failure.
    d3d9::lose_device(device.device_p(), 0);
    d3d9::script_failure(d3d9::Call::Reset, D3DERR_INVALIDCALL);
    EXPECT_FALSE(device.present(nullptr, nullptr, nullptr));
    EXPECT_TRUE(device.lost());
}

TEST_F(DeviceTest, RestoreGivesUpWhenTheResetNeverSucceeds)
{
    d3d9::lose_device(device.device_p(), 0);
    // "Not reset" counts as a reason to try again, unlike the invalid-call answer in the test
    // above, which ends the restore at once.
    d3d9::script_failure(d3d9::Call::Reset, D3DERR_DEVICENOTRESET, 0, -1); // for ever
    EXPECT_FALSE(device.present(nullptr, nullptr, nullptr));
    // 100 ms between attempts until the time limit.
    EXPECT_EQ(sleeps_, int(Device::restore_timeout_ms / 100));
    // One reset attempt goes with each wait, so the loop neither spins without sleeping nor sleeps
    // without trying.
    EXPECT_EQ(d3d9::call_count(d3d9::Call::Reset), sleeps_);
}

TEST_F(DeviceTest, OtherResetFailuresRaise)
{
    d3d9::lose_device(device.device_p(), 0);
    // Running out of video memory is neither retried nor reported as false; it reaches the caller
    // as an exception.
    d3d9::script_failure(d3d9::Call::Reset, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_THROW(device.present(nullptr, nullptr, nullptr), ExcD3d);
}

TEST_F(DeviceTest, RenderTargetWithoutDepthSwitchesDepthTestOff)
{
    EXPECT_NE(device.render_state(D3DRS_ZENABLE), 0u);
    std::shared_ptr<Surface> target = device.get_render_target(0);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->width, 640);
    // With a null depth surface there is nothing to test against, so both depth testing and depth
    // writing are switched off in the shadow states.
    device.set_render_target(target.get(), nullptr);
    EXPECT_EQ(device.render_state(D3DRS_ZENABLE), 0u);
    EXPECT_EQ(device.render_state(D3DRS_ZWRITEENABLE), 0u);
}

TEST_F(DeviceTest, PaletteSlotsAreReused)
{
    uint32_t entries[256] = {};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(device.pal_add(entries), i);
    // Slot 3 becomes free and is handed out before the table grows to slot 4.
    device.pal_free(3);
    EXPECT_EQ(device.pal_add(entries), 3u);
    EXPECT_EQ(device.pal_add(entries), 4u);
}

TEST_F(DeviceTest, SettersKeepShadowsAndCountAndIgnoreBadIndices)
{
    device.begin_scene();
    device.set_render_state(D3DRS_LIGHTING, 0);
    // State 5000 and stage 99 lie outside the shadow tables. Both calls must be dropped without
    // writing or counting, which is why the render state count below stays at 1.
    device.set_render_state(D3DRENDERSTATETYPE(5000), 1);
    device.set_texture_stage_state(99, D3DTSS_COLOROP, 1);
    device.set_stream_source_if_changed(0, nullptr, 0, 0); // unchanged: not counted
    EXPECT_EQ(device.statistics().render_states, 1);
    EXPECT_EQ(device.statistics().stream_sources, 0);
    EXPECT_EQ(device.render_state(D3DRS_LIGHTING), 0u);
    EXPECT_EQ(device.sampler_state(0, D3DSAMP_BORDERCOLOR), 0x0000000Fu);
    EXPECT_EQ(device.texture_stage_state(1, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    D3DMATRIX m{};
    m._11 = 2.0f;
    device.set_transform(D3DTS_TEXTURE3, m);
    EXPECT_EQ(device.transform(D3DTS_TEXTURE3)->_11, 2.0f);
    device.end_scene();
    EXPECT_FALSE(device.in_scene());
}

TEST_F(DeviceTest, ResourcesOutliveAFreedDevice)
{
    // Taken as a baseline because the device already owns a resource; the test then looks at the
    // difference.
    const size_t own = device.resource_count(); // the device font's texture
    auto r = std::make_unique<CountingResource>(&device);
    EXPECT_EQ(device.resource_count(), own + 1);
    // Freeing detaches resources that are still alive: their device pointer becomes null, so r can
    // be destroyed afterwards without reaching a dead device. TearDown frees the device once more,
    // so free must accept a repeated call.
    device.free();
    EXPECT_EQ(device.resource_count(), 0u);
    EXPECT_EQ(r->device(), nullptr);
    EXPECT_FALSE(device.present(nullptr, nullptr, nullptr));
}

} // namespace
