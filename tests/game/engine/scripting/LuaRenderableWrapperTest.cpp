// The script renderables' stored state: what a new one holds, what attach hands a new renderable
// and where, the render layers and the interface, the fades of show and hide, removal.
#include "HeldRenderableWrapper.h"

#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"
#include "game/logic/Actions.h"
#include "media/ExtendedMemoryImage.h"
#include "tovak/popcap/gui/Control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
using tovak::math::Point2;

namespace {

// Here only the size counts: the wrapper's dimensions and its hit test are taken from it.
std::shared_ptr<Sexy::ExtendedMemoryImage> picture(int w, int h)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, 0xFF808080u);
    image->BitsChanged();
    return image;
}

// A picture that notes the settings it is given, in order.
class NotingRenderable : public SceneObjectRenderable {
public:
    NotingRenderable() : SceneObjectRenderable(picture(4, 4), 0) {}
    using SceneObjectRenderable::set_position;
    // The using declaration above keeps the base's other overloads reachable, which this override
    // would hide. The deep level is noted along with the position to show that it was already set
    // by then.
    void set_position(const Point2<float>& p) override
    {
        notes.push_back("position " + std::to_string(deep_level()));
        SceneObjectRenderable::set_position(p);
    }
    // Like the other overrides it notes the call and then passes it on, so the tests can read the
    // real state as well as the order.
    void set_color(const Sexy::Color& c) override
    {
        notes.push_back("color " + std::to_string(c.mAlpha));
        SceneObjectRenderable::set_color(c);
    }
    void set_scale(float sx, float sy) override
    {
        notes.push_back("scale");
        SceneObjectRenderable::set_scale(sx, sy);
    }
    void set_angle(float angle, float x, float y) override
    {
        notes.push_back("rotation");
        SceneObjectRenderable::set_angle(angle, x, y);
    }
    void set_draw_mode(int mode) override
    {
        notes.push_back("draw mode " + std::to_string(mode));
        SceneObjectRenderable::set_draw_mode(mode);
    }
    void set_color_operation(int op) override
    {
        notes.push_back("colour op " + std::to_string(op));
        SceneObjectRenderable::set_color_operation(op);
    }
    void set_alpha_operation(int op) override
    {
        notes.push_back("alpha op " + std::to_string(op));
        SceneObjectRenderable::set_alpha_operation(op);
    }
    // Holds only calls made after construction: while the base constructor runs, virtual calls do
    // not reach this class.
    std::vector<std::string> notes;
};

// A wrapper that makes a new noting picture at each attach.
class NotingWrapper : public LuaRenderableWrapperBase {
public:
    // The dispatcher is borrowed. Each test declares its Screen before the wrapper, so the
    // dispatcher is destroyed after it.
    explicit NotingWrapper(logic::ActionDispatcher* dispatcher) : dispatcher_(dispatcher) {}
    // attach calls this for a fresh renderable. "last" shares ownership, so a test can still
    // examine a renderable the wrapper has let go, and "made" tells whether a change built a new
    // one or only stored a value.
    std::shared_ptr<SceneObjectRenderableInterface> create_renderable() override
    {
        last = std::make_shared<NotingRenderable>();
        ++made;
        return last;
    }
    logic::ActionDispatcher* actions_dispatcher() const override { return dispatcher_; }
    std::shared_ptr<NotingRenderable> last;
    int made = 0;

private:
    logic::ActionDispatcher* dispatcher_;
};

// What reached the in-game screen: "add_renderable" and "attach_control" records.
struct Screen {
    // The handlers keep a pointer to this object, so a Screen must stay where it was constructed
    // and not be copied.
    Screen()
    {
        dispatcher.connect(logic::actions::add_renderable(), [this](const logic::BaseAction& a) {
            const auto& r = static_cast<const RenderableAction&>(a);
            // The names shift here: the action's render set is the script's layer, and the
            // action's layer is the script's sub-layer.
            added.push_back({r.renderable, r.render_set, r.layer});
        });
        dispatcher.connect(logic::actions::attach_control(), [this](const logic::BaseAction& a) {
            const auto& c = static_cast<const AttachControlAction&>(a);
            // Likewise the action's host is recorded as the layer and its order as the priority.
            controls.push_back({c.control, c.host, c.order});
        });
    }
    struct Added {
        std::shared_ptr<BaseRenderable> renderable;
        int layer, sub_layer;
    };
    struct Attached {
        tovak::popcap::Control* control;
        int layer, priority;
    };
    logic::ActionDispatcher dispatcher;
    std::vector<Added> added;
    std::vector<Attached> controls;
};

} // namespace

TEST(LuaRenderableWrapper, ANewOneHoldsItsDefaultsAndAttachAppliesThemInOrderIntoItsLayer)
{
    Screen screen;
    NotingWrapper r(&screen.dispatcher);
    // The largest int, so a renderable without a level of its own sorts at the far end.
    EXPECT_EQ(r.deep_level(), 2147483647);
    EXPECT_EQ(r.color(), LuaColor(255, 255, 255, 255));
    EXPECT_EQ(r.alpha(), 1);
    EXPECT_EQ(r.scale(), 1);
    EXPECT_TRUE(r.visible());
    EXPECT_EQ(r.render_layer(), 0);
    EXPECT_EQ(r.sub_layer(), 0);
    EXPECT_FALSE(r.exist());
    EXPECT_EQ(r.dimensions(), tovak::math::Dimensions2<int>(0, 0));

    // Set while detached: only stored, then all of it given to the new renderable.
    r.set_deep_level(7);
    r.set_position({3, 4});
    r.set_draw_mode(1);
    r.set_color_op(12);
    r.set_alpha_op(2);
    r.hide();
    r.attach();
    ASSERT_TRUE(r.last);
    // The level 7 inside the first note shows that it was given before the position. Visibility is
    // not noted, so the hide is checked on the renderable itself.
    const std::vector<std::string> order = {"position 7",  "color 255",    "scale",     "rotation",
                                            "draw mode 1", "colour op 12", "alpha op 2"};
    EXPECT_EQ(r.last->notes, order);
    EXPECT_FALSE(r.last->is_visible());
    EXPECT_EQ(r.last->position(), Point2<float>(3, 4));
    ASSERT_EQ(screen.added.size(), 1u);
    EXPECT_EQ(screen.added[0].renderable, r.last);
    EXPECT_EQ(screen.added[0].layer, 0);
    EXPECT_EQ(screen.added[0].sub_layer, 0);
    EXPECT_TRUE(r.exist());
    EXPECT_EQ(r.dimensions(), tovak::math::Dimensions2<int>(4, 4));
    // At (3, 4) with a size of 4 by 4 the picture covers x 3 to 6 and y 4 to 7. The second point
    // fails on x, as 2.4 is left of 3.
    EXPECT_TRUE(r.inside({5.4f, 6.5f}));
    EXPECT_FALSE(r.inside({2.4f, 3.5f}));
    EXPECT_FALSE(r.inside({1e30f, std::nanf("")})); // far and nan points round cleanly

    // A live renderable takes each setter at once.
    r.set_scale(2);
    EXPECT_FLOAT_EQ(r.last->scale(), 2);

    // Removed: detached for good.
    const auto first = r.last;
    r.remove();
    EXPECT_TRUE(first->is_dead());
    EXPECT_FALSE(r.exist());
    r.attach();
    // The count still stands at 1: after remove, attach does not even ask for a new renderable.
    EXPECT_EQ(r.made, 1);
    EXPECT_FALSE(r.exist());
}

TEST(LuaRenderableWrapper, LayersAndTheInterfaceMakeTheRenderableAnewWhereItBelongs)
{
    Screen screen;
    NotingWrapper r(&screen.dispatcher);
    // The argument's type decides what is meant: an unsigned number sets the sub-layer, a bool
    // picks the layer. The u suffix is therefore needed here. Passing true also resets the
    // sub-layer to 0, while false keeps it.
    r.set_above_interface(3u);
    r.set_above_interface(false); // the lower layer, the sub-layer kept
    EXPECT_EQ(r.render_layer(), 0);
    EXPECT_EQ(r.sub_layer(), 3);
    r.set_above_interface(true);
    EXPECT_EQ(r.render_layer(), 1);
    EXPECT_EQ(r.sub_layer(), 0);
    EXPECT_EQ(r.made, 0); // nothing live: only stored

    r.attach();
    const auto in_layer = r.last;
    // A live renderable cannot change its place. The old one is marked dead and a new one is made
    // inside a control, which goes to the interface through the other action.
    r.attach_to_interface(5);
    EXPECT_TRUE(in_layer->is_dead());
    ASSERT_EQ(screen.controls.size(), 1u);
    ASSERT_TRUE(r.interface_control());
    EXPECT_EQ(screen.controls[0].control, r.interface_control().get());
    EXPECT_EQ(screen.controls[0].layer, 1);
    EXPECT_EQ(screen.controls[0].priority, 5);
    EXPECT_EQ(screen.added.size(), 1u); // only the first attach went to a layer

    r.set_on_top();
    EXPECT_FALSE(r.interface_control());
    ASSERT_EQ(screen.added.size(), 2u);
    EXPECT_EQ(screen.added[1].renderable, r.last);
    EXPECT_EQ(screen.added[1].layer, 2);
    EXPECT_EQ(screen.added[1].sub_layer, 0);
    // One for the attach, one for the interface and one for the top layer.
    EXPECT_EQ(r.made, 3);
}

TEST(LuaRenderableWrapper, ColourAndAlphaFollowEachOther)
{
    Screen screen;
    NotingWrapper r(&screen.dispatcher);
    r.set_color({10, 20, 30, 128});
    EXPECT_FLOAT_EQ(r.alpha(), 128.0f / 255.0f);
    r.set_alpha(1);
    // Setting the alpha replaces the whole colour with white, so the 10, 20, 30 from before are
    // lost.
    EXPECT_EQ(r.color(), LuaColor(255, 255, 255, 255));
    r.set_alpha(0.5f);
    // Half of 255 is 127.5, which is rounded up to 128.
    EXPECT_EQ(r.color(), LuaColor(255, 255, 255, 128));
    r.set_alpha(1.5f); // the byte stays a byte
    EXPECT_EQ(r.color().alpha(), 255);
    r.set_alpha(1);
    r.attach();
    EXPECT_EQ(r.last->color(), Sexy::Color(255, 255, 255, 255));
}

// The time passed to show or hide is that of a whole fade between 0 and 1. A fade that starts part
// of the way takes only its share, so the speed is the same wherever it begins.
TEST(LuaRenderableWrapper, ShowAndHideFadeOverTheirShareOfAWholeFade)
{
    Screen screen;
    NotingWrapper r(&screen.dispatcher);
    r.attach();

    // From hidden: 0 to 1 over the whole time.
    r.hide();
    r.show(0.5f);
    EXPECT_TRUE(r.showing());
    EXPECT_TRUE(r.visible());
    EXPECT_EQ(r.alpha(), 0);
    r.update_effects(0.25f);
    EXPECT_NEAR(r.alpha(), 0.5f, 1e-5);
    // The renderable keeps its alpha as a byte, so it may differ from the wrapper's float by up to
    // one step of 1 / 255.
    EXPECT_NEAR(r.last->alpha(), 0.5f, 1.0f / 255);
    r.update_effects(0.25f);
    EXPECT_EQ(r.alpha(), 1);
    EXPECT_FALSE(r.showing());

    // Visible at 0.5: half the time; at 1: nothing.
    r.set_alpha(0.5f);
    r.show(0.5f);
    // Half of the alpha is left, so the fade takes 0.25: after 0.2 it still runs, and 0.05 more
    // ends it.
    r.update_effects(0.2f);
    EXPECT_TRUE(r.showing());
    r.update_effects(0.05f);
    EXPECT_FALSE(r.showing());
    EXPECT_EQ(r.alpha(), 1);
    r.show(0.5f);
    EXPECT_FALSE(r.showing());

    // A hide during a show starts from the alpha reached, and ends hidden at 0.
    r.hide();
    r.show(1);
    r.update_effects(0.4f);
    r.hide(1);
    EXPECT_FALSE(r.showing());
    EXPECT_TRUE(r.hiding());
    // The show had reached 0.4, so the hide needs 0.4 in all and is halfway at 0.2. The renderable
    // stays visible until the fade is over; otherwise it would vanish at the start.
    r.update_effects(0.2f);
    EXPECT_NEAR(r.alpha(), 0.2f, 1e-5);
    EXPECT_TRUE(r.visible());
    r.update_effects(0.2f);
    EXPECT_FALSE(r.hiding());
    EXPECT_EQ(r.alpha(), 0);
    EXPECT_FALSE(r.visible());
    EXPECT_FALSE(r.last->is_visible());
    r.hide(1); // already hidden: nothing
    EXPECT_FALSE(r.hiding());

    // A detach ends the fades at once.
    r.show(1);
    r.finish_effects_and_detach();
    // The fade jumps to its end value instead of stopping at 0, so a later attach would not bring
    // back a half-shown renderable.
    EXPECT_EQ(r.alpha(), 1);
    EXPECT_FALSE(r.showing());
    EXPECT_FALSE(r.exist());
}

TEST(LuaRenderableWrapper, ModeNamesGiveTheirCodes)
{
    const struct {
        int (*of)(const std::string&);
        const char* name;
        int code;
    } cases[] = {
        {renderable_draw_mode, "additive", 1},
        {renderable_draw_mode, "multiplicative", 2},
        {renderable_draw_mode, "replace", 3},
        {renderable_draw_mode, "Additive", 0},
        {renderable_color_operation, "diffuse_alpha", 12},
        {renderable_color_operation, "x", 4},
        {renderable_alpha_operation, "select_arg_1", 2},
        {renderable_alpha_operation, "select_arg_2", 3},
        {renderable_alpha_operation, "", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.of(c.name), c.code) << c.name;
}
