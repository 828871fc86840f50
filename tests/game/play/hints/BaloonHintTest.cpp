// The hint indicator's balloon: its showing, fade-in, stay, fade-out and removal, the early hide,
// a frame missing, and the live edit that draws it again.
#include "game/play/hints/BaloonHint.h"

#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"
#include "game/render/ImageRenderable.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace popcap = tovak::popcap;
namespace ids = tovak::popcap_game::ids;

namespace {

// Sets up a game attached to a session, with the balloon's properties on disk, and records each
// renderable announced on the session's bus. Declare it before the balloon, which takes a raw
// pointer to its game and so must be destroyed first.
struct BalloonWorld {
    explicit BalloonWorld(const std::string& tooltip_base)
    {
        testsupport::write_file(dir.file("common.xml"),
                                "<root><balloon tooltip_base=\"" + tooltip_base +
                                    "\" time_to_hint_remove=\"20\" width=\"200\" position=\"30; 40\"/>"
                                    "<frame><border left=\"4\" top=\"4\" right=\"4\" bottom=\"4\"/>"
                                    "<padding left=\"6\" top=\"6\" right=\"6\" bottom=\"6\"/></frame></root>");
        selecter->add(popcap::common_property_manager_id, dir.file("common.xml"));
        // Both ids lead to the same file, so a lookup under the language id finds these nodes too.
        selecter->add_alias(popcap::common_property_manager_id, popcap::lang_property_manager_id);
        popcap::PropertyManagerSelecter::set_instance(selecter);
        session.attach_game(game, true);
        listen.add(ids::add_renderable, [this](const logic::BaseAction& a) {
            const auto& r = static_cast<const tovak::popcap_game::kr_engine::RenderableAction&>(a);
            // An entry is the render set, a space and the layer, so "1 0" means set 1, layer 0.
            added.push_back(std::to_string(r.render_set) + " " + std::to_string(r.layer));
        });
    }
    ~BalloonWorld()
    {
        session.detach_game();
        popcap::PropertyManagerSelecter::set_instance(nullptr);
    }
    struct Game : logic::BaseGame {
        const char* class_name() const override { return "test game"; }
    };
    testsupport::TempDir dir;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter = std::make_shared<popcap::PropertyManagerSelecter>();
    logic::BaseGameSession session;
    std::shared_ptr<Game> game = std::make_shared<Game>();
    // Declared after the session because it takes the address of the session's dispatcher; members
    // are destroyed in reverse, so it goes while the dispatcher still exists.
    logic::PacketActionRegistrator listen{&session.actions_dispatcher()};
    std::vector<std::string> added;
};

TEST(BaloonHint, FadesInStaysFadesOutAndGoes)
{
    BalloonWorld w("root/frame");
    kr::BaloonHint balloon(w.game.get(), "root/balloon");
    EXPECT_EQ(balloon.display_time(), 20.0f);
    // Without a request an update shows nothing, however much time it passes.
    balloon.update(0.25f);
    EXPECT_FALSE(balloon.is_shown());
    balloon.request_show();
    balloon.update(0.25f);
    ASSERT_TRUE(balloon.is_shown());
    EXPECT_EQ(w.added, (std::vector<std::string>{"1 0"}));
    // The showing update already moves the fade on: 0.25 s of a 0.5 s fade gives 0.5, and the next
    // update gives 1. The tolerance is one step of an 8-bit alpha.
    EXPECT_NEAR(balloon.renderable()->alpha(), 0.5f, 1.0f / 255) << "after the showing update";
    EXPECT_EQ(balloon.renderable()->int_position(), tovak::math::Point2<int>(30, 40));
    balloon.update(0.25f);
    EXPECT_NEAR(balloon.renderable()->alpha(), 1.0f, 1.0f / 255);
    // 20 s after the showing it goes; the fade-out starts at the update that leaves 0.5 s.
    float shown_for = 0.25f; // since the showing update: the one that brought alpha 1
    // Checking is_shown as well ends the loop if the balloon goes without passing through the
    // fade. From 0.25 s it takes 77 steps to reach 19.5 s, and 0.25 is exact in binary, so the sum
    // gathers no rounding error.
    while (balloon.is_shown() && balloon.state() == kr::BaloonHint::State::showing) {
        balloon.update(0.25f);
        shown_for += 0.25f;
    }
    EXPECT_FLOAT_EQ(shown_for, 19.5f);
    EXPECT_FLOAT_EQ(balloon.remaining_time(), 0.5f);
    // Keep a handle of our own, since the renderable is still asked for its alpha and its death
    // once the balloon has let go of it.
    auto renderable = balloon.renderable();
    balloon.update(0.25f);
    EXPECT_LT(renderable->alpha(), 1.0f);
    balloon.update(0.25f);
    EXPECT_FALSE(balloon.is_shown()) << "killed 20 s after the showing";
    EXPECT_TRUE(renderable->is_dead());
}

TEST(BaloonHint, HideSoonFadesAtTheNextUpdateAndAMissingFrameShowsNothing)
{
    BalloonWorld w("root/frame");
    kr::BaloonHint balloon(w.game.get(), "root/balloon");
    balloon.request_show();
    balloon.update(0.25f);
    balloon.update(0.25f);
    // The balloon is at full alpha here with almost all of its 20 s left, so only this call can
    // explain the fade. Two updates of 0.25 s then cover the 0.5 s fade-out.
    balloon.hide_soon();
    balloon.update(0.25f);
    EXPECT_EQ(balloon.state(), kr::BaloonHint::State::fading);
    balloon.update(0.25f);
    EXPECT_FALSE(balloon.is_shown());

    // This world installs its own selecter in place of the first one, so the first balloon is not
    // updated after this point.
    BalloonWorld bare("");
    kr::BaloonHint nothing(bare.game.get(), "root/balloon");
    nothing.request_show();
    nothing.update(0.25f);
    EXPECT_FALSE(nothing.is_shown());
    EXPECT_FALSE(nothing.show_requested()) << "the request is consumed";
    EXPECT_TRUE(bare.added.empty());
}

TEST(BaloonHint, AWidthEditKeepsTheShownPictureAndTheNextShowingDrawsAnew)
{
    BalloonWorld w("root/frame");
    kr::BaloonHint balloon(w.game.get(), "root/balloon");
    balloon.request_show();
    balloon.update(0.25f);
    ASSERT_TRUE(balloon.image());
    // Holding the first image also keeps its address from being reused, which the last comparison
    // relies on to tell a new drawing from the old one.
    const auto first = balloon.image();
    const auto shown = balloon.renderable();
    popcap::PopCapPropertyHolder node("root/balloon", popcap::common_property_manager_id);
    ASSERT_TRUE(node.properties());
    // The value is set on the property itself, and the balloon reports the new width with no
    // update in between.
    node.properties()->find_property(std::string("width"))->set_value("120"); // as the property editor does
    EXPECT_EQ(balloon.width(), 120);
    EXPECT_FALSE(balloon.image()) << "the drawing is dropped";
    // The cast brings both pointers to the base type, so the comparison is about the same object.
    EXPECT_EQ(shown->image().get(), static_cast<Sexy::Image*>(first.get())) << "the shown picture stays";
    // The first showing has to end before a new one can draw, so the fade-out is run through
    // before the next request.
    balloon.hide_soon();
    balloon.update(0.25f);
    balloon.update(0.25f);
    balloon.request_show();
    balloon.update(0.25f);
    ASSERT_TRUE(balloon.image());
    EXPECT_NE(balloon.image(), first);
}

} // namespace
