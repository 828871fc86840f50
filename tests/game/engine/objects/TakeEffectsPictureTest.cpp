// The flight half way through the renderer: after its three pulses the picture whirls into its
// slot, turned and shrunk part of the way.
#include "game/engine/objects/TakeObjectRenderable.h"

#include "tests/media/RendererFixture.h"

#include "media/Graphics3D.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tovak::popcap_game::kr_engine;

namespace {

class TakeEffectsPicture : public rendertest::RendererTest {};

} // namespace

TEST_F(TakeEffectsPicture, AFlightHalfWayIntoItsSlot)
{
    Sexy::D3DInterface& r = open(160, 96);
    // A red picture with a yellow top edge, to see it turn.
    std::shared_ptr<Sexy::Image> picture =
        rendertest::make_image(64, 32, [](int, int y) { return y < 8 ? 0xFFF0E060u : 0xFFD04030u; });
    TakeObjectRenderable flight(picture, {8, 48}, {120, 12}, {32, 16}, 0);
    int finished = 0;
    flight.set_on_finished([&] { ++finished; });
    // 0.9 s of pulses (a frame for each hand-over), then a quarter of a second of the half-second whirl.
    for (int i = 0; i < 90 + 7 + 25; ++i)
        flight.update(0.01f);
    EXPECT_FALSE(flight.is_dead());

    Sexy::Graphics3D g(r.screen_image());
    g.SetColor(Sexy::Color(32, 32, 40));
    g.FillRect(0, 0, 160, 96);
    g.SetColor(Sexy::Color(90, 90, 110)); // the slot the flight goes to
    g.FillRect(120, 12, 32, 16);
    flight.draw(g);
    int w = 0, h = 0;
    std::vector<uint32_t> frame = rendertest::back_buffer(r, w, h);
    rendertest::expect_matches_reference(frame, w, h, "take_effects_half_way");

    for (int i = 0; i < 40 && !flight.is_dead(); ++i)
        flight.update(0.01f);
    EXPECT_TRUE(flight.is_dead());
    EXPECT_EQ(finished, 1);
}
