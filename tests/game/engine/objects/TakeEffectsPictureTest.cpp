// The two take effects half way: the picture flying toward its slot, shrunk half way to the slot's
// size, and the picture burning out in place at half its opacity once its delay has passed.
#include "game/engine/objects/ObjectsByNamePanel.h"

#include "support/GoldenPicture.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace tovak::popcap_game::kr_engine;
namespace math = tovak::math;

namespace {

std::shared_ptr<Sexy::MemoryImage> filled(int w, int h, uint32_t argb)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, argb);
    image->BitsChanged();
    return image;
}

} // namespace

TEST(TakeEffectsPicture, AFlightAndABurnOutHalfWay)
{
    auto canvas = filled(96, 48, 0xFF202028u);
    Sexy::Graphics g(canvas.get());
    // The slot the flight goes to, outlined for the eye.
    g.SetColor(Sexy::Color(90, 90, 110));
    g.FillRect(62, 6, 20, 12);

    TakeObjectRenderable flight(filled(32, 16, 0xFFD04030u), {2, 2}, {64, 8}, {16, 8}, 0);
    flight.update(TakeObjectRenderable::flight_seconds / 2);
    flight.draw(g);
    EXPECT_FALSE(flight.is_dead());

    BurnOutTakeItemByNameRenderable burn(nullptr, filled(24, 12, 0xFF40C060u), {8, 30}, {1, 1}, nullptr, {8, 30},
                                         0.25f);
    burn.update(0.25f + burn.length() / 2);
    burn.draw(g);
    EXPECT_FALSE(burn.is_dead());

    std::vector<uint32_t> pixels(canvas->GetBits(), canvas->GetBits() + 96 * 48);
    testsupport::expect_matches_reference(pixels, 96, 48, "take_effects_half_way");

    int finished = 0;
    flight.set_on_finished([&] { ++finished; });
    burn.set_on_finished([&] { ++finished; });
    flight.update(TakeObjectRenderable::flight_seconds);
    burn.update(burn.length());
    EXPECT_TRUE(flight.is_dead() && burn.is_dead());
    EXPECT_EQ(finished, 2);
}
