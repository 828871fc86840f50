// The script renderables beyond a picture: texts, buttons made of spots and drawings by a script
// function, as the wrappers make them and as scripts reach them.
#include "ScriptTestState.h"

#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaGameScriptWrapper.h"
#include "game/engine/scripting/LuaGraphicsWrapper.h"
#include "game/engine/scripting/LuaRenderableWrappers.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/support/TextSceneObjectRenderable.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/TextButtonSpot.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/scripting/LuaRectangle.h"
#include "media/ExtendedMemoryImage.h"
#include "properties/Properties.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "sexy/ImageLib.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/Skin.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
namespace popcap = tovak::popcap;

namespace {

// The list names three spots while the spots element holds entries for two of them, so a button
// read from here should end with two spots. The nesting gives the path by which the tests ask for
// it, "root/gui/give_up".
const char* const buttons = R"(<root><gui>
  <give_up button_spots="text; image_1; shadow">
    <spots><text text_key="give_up"/><image_1 normal_image="icon"/></spots>
  </give_up>
</gui></root>)";

// The animation loader, writing down the files it is asked for.
struct NotedA3dLoader : tovak::resources::ResourceLoader {
    std::shared_ptr<tovak::resources::Resource> create(const std::string& path, const std::string& options) override
    {
        // The path is noted before the inner loader runs, so an attempt that finds no file is
        // counted as well.
        asked.push_back(path);
        return inner.create(path, options);
    }
    popcap::ResourceA3dLoader inner;
    std::vector<std::string> asked;
};

// A game in a session whose resources hold the picture "icon" (30 x 40), with an in-game screen
// that keeps what reaches it: the renderables, and the controls as children of its interface.
struct Game {
    Game()
    {
        // The resources name their files from the working folder, and load through the manager.
        previous_folder = win32::current_folder();
        // Relative names such as "data/gui/icon.png" resolve against this folder from here on. The
        // change holds for the whole process, so the destructor must undo it.
        win32::set_current_folder(dir.path());
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        manager.register_loader(popcap::animation_type_name(), animations);
        manager.set_thread_count(0);
        manager.start("", "", 2);
        // The manager is published through a process-wide pointer, which must be cleared before
        // this member dies.
        popcap::set_group_resource_manager(&manager);
        const std::string data = "data";
        ImageLib::Image icon;
        icon.Create(30, 40);
        // Opaque green in all 1200 pixels. The tests look at the picture's size and not at its
        // colour.
        std::fill(icon.GetBits(), icon.GetBits() + 30 * 40, 0xFF00FF00u);
        testsupport::write_file(dir.file("data/gui/icon.png"), "");
        ImageLib::write_png(dir.file("data/gui/icon.png"), icon);
        // An animation of its own folder: "effects/fog".
        testsupport::write_file(
            dir.file("data/gui/effects/fog.a3d"),
            testsupport::read_file(std::string(VELMORA_TEST_DATA) +
                                   "/../../demo/packages/data/data/gui/game_animations/item_by_name_overed_fog.a3d"));
        // The properties must be on disk before the selecter is given their path.
        testsupport::write_file(dir.file("common.xml"), buttons);
        selecter = std::make_shared<popcap::PropertyManagerSelecter>();
        selecter->add(popcap::common_property_manager_id, dir.file("common.xml"));
        popcap::PropertyManagerSelecter::set_instance(selecter);
        session.set_resources(std::make_shared<GameResources>(data, data, "fonts", "gui", "sounds"));
        session.resources()->load_descriptions();
        game = std::make_shared<KestrelRoadGame>();
        session.attach_game(game, false);
        logic::ActionDispatcher& d = session.actions_dispatcher();
        // The handlers capture this, so they may not outlive the struct: their ids are kept for
        // the destructor. The static cast rests on the rule that this action id comes with a
        // RenderableAction.
        connections.push_back(d.connect(logic::actions::add_renderable(), [this](const logic::BaseAction& a) {
            added.push_back(static_cast<const RenderableAction&>(a).renderable);
        }));
        connections.push_back(d.connect(logic::actions::attach_control(), [this](const logic::BaseAction& a) {
            ++attached;
            // Becoming a child here is what lets a test compare a control's parent with the
            // address of the interface.
            interface.add_child(static_cast<const AttachControlAction&>(a).control);
        }));
    }
    ~Game()
    {
        // The handlers go first, so that nothing sent while the game is being detached reaches
        // them.
        for (int c : connections)
            session.actions_dispatcher().disconnect(c);
        session.detach_game();
        popcap::PropertyManagerSelecter::set_instance(nullptr);
        // Both global pointers are cleared before the manager lets go of its resources and the
        // members are destroyed.
        popcap::set_group_resource_manager(nullptr);
        manager.release_all();
        // The temporary folder is still there at this point, as members are destroyed only after
        // the destructor's body. The working folder has been left by the time it goes.
        win32::set_current_folder(previous_folder);
    }

    // Declared first and so destroyed last, after the members that may still use files in it.
    testsupport::TempDir dir;
    std::string previous_folder;
    std::shared_ptr<NotedA3dLoader> animations = std::make_shared<NotedA3dLoader>();
    tovak::resources::GroupResourceManager manager;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter;
    logic::BaseGameSession session;
    std::shared_ptr<KestrelRoadGame> game;
    std::vector<int> connections;
    // Shared ownership keeps a renderable readable after its wrapper has dropped it, so a test can
    // still ask whether it is dead.
    std::vector<std::shared_ptr<BaseRenderable>> added;
    popcap::Control interface;
    // Counts the attach actions, not the controls now on the interface: a control attached twice
    // adds two.
    int attached = 0;
};

} // namespace

TEST(LuaRenderableWrappers, AGamesResourceIsItsAnimationOrItsPictureAndNothingWithoutEither)
{
    Game g;
    // The three names cover the three outcomes: an animation file, a picture file and no file at
    // all.
    LuaRenderableWrapper fog(g.game.get(), "effects/fog"), icon(g.game.get(), "icon"), none(g.game.get(), "none");
    for (LuaRenderableWrapper* r : {&fog, &icon, &none})
        r->attach();
    // Three attaches give two renderables, as the missing name adds nothing. They stand in the
    // order of attaching, the animation at 0 and the picture at 1.
    ASSERT_EQ(g.added.size(), 2u);
    EXPECT_TRUE(dynamic_cast<Animation3dSceneObjectRenderable*>(g.added[0].get()));
    auto* picture = dynamic_cast<SceneObjectRenderable*>(g.added[1].get());
    ASSERT_TRUE(picture && picture->image());
    // The cast to SceneObjectRenderable need not rule out an animation, so the picture is checked
    // against that type too.
    EXPECT_FALSE(dynamic_cast<Animation3dSceneObjectRenderable*>(picture));
    EXPECT_EQ(picture->image()->GetWidth(), 30);
    EXPECT_EQ(picture->deep_level(), 2147483647); // made with the wrapper's deep level
    // The picture's file is never tried as an animation.
    EXPECT_EQ(g.animations->asked, std::vector<std::string>{"data/gui/effects/fog.a3d"});
    // Whether a wrapper exists follows from whether it made a live renderable, so the missing name
    // answers false without any error.
    EXPECT_TRUE(fog.exist());
    EXPECT_TRUE(icon.exist());
    EXPECT_FALSE(none.exist());
    icon.release();
    EXPECT_FALSE(icon.exist());
    icon.attach(); // released: never made again
    EXPECT_EQ(g.added.size(), 2u);
    fog.release();
}

// A scene script's picture is taken as the picture the scene's groups load, never read anew as an
// animation of the same file, which would load it on the main thread as the script makes it.
TEST(LuaRenderableWrappers, AScenesPictureIsNeverTriedAsAnAnimation)
{
    Game g;
    ImageLib::Image mouse;
    mouse.Create(6, 4);
    std::fill(mouse.GetBits(), mouse.GetBits() + 6 * 4, 0xFF808080u);
    // An empty file is put at the path first and the PNG writer then writes over it. The path
    // carries the scene's name, "cellar", and the picture's, "mouse".
    testsupport::write_file(g.dir.file("data/objects/cellar/mouse.png"), "");
    ImageLib::write_png(g.dir.file("data/objects/cellar/mouse.png"), mouse);
    auto cellar = std::make_shared<KestrelRoadScene>("cellar");
    // The resources object is in the scene before the scene joins the game, so it takes part from
    // the scene's first moment there.
    cellar->add_object(std::make_shared<SceneResourcesObject>());
    g.game->add_game_object(cellar);
    // Declared after the game and the scene, so it runs before either is destroyed, even when an
    // assertion leaves the test early.
    testsupport::OnScopeExit leave([&] { g.game->remove_game_object(cellar.get()); });

    LuaRenderableWrapper runner(cellar.get(), "mouse");
    runner.attach();
    ASSERT_EQ(g.added.size(), 1u);
    auto* picture = dynamic_cast<SceneObjectRenderable*>(g.added[0].get());
    ASSERT_TRUE(picture && picture->image());
    EXPECT_FALSE(dynamic_cast<Animation3dSceneObjectRenderable*>(picture));
    // The width of 6 tells this picture from the game's icon, which is 30 wide.
    EXPECT_EQ(picture->image()->GetWidth(), 6);
    // The loader notes failed attempts too, so an empty list means that no animation was even
    // looked for.
    EXPECT_TRUE(g.animations->asked.empty()) << testing::PrintToString(g.animations->asked);
    runner.release();
}

TEST(LuaRenderableWrappers, TextsAlignByExactNamesAndAnswerTheirBoxOnlyWhileLive)
{
    Game g;
    // The wrapper is only made here. Until the attach there is no text object behind it, and the
    // calls in between must do nothing and answer zeros.
    LuaTextRenderableWrapper text(g.game.get());
    text.set_h_align("center"); // nothing live: nothing
    EXPECT_EQ(text.bounding_box().width(), 0);
    text.attach();
    ASSERT_EQ(g.added.size(), 1u);
    auto* live = dynamic_cast<TextSceneObjectRenderable*>(g.added[0].get());
    ASSERT_TRUE(live);
    // The codes are 0 for left or top, 1 for the middle and 2 for right or bottom. "Center" with a
    // capital and "right" as a vertical name match nothing and give 0. The cases run on one text,
    // so their order matters: the third follows a vertical 1 and the fourth a horizontal 2, which
    // shows that an unknown name sets the alignment back to 0 and does not keep the last one.
    const struct {
        const char* h;
        const char* v;
        int h_code, v_code;
    } cases[] = {{"Center", "bottom", 0, 2}, {"center", "center", 1, 1}, {"right", "right", 2, 0}, {"", "", 0, 0}};
    for (const auto& c : cases) {
        text.set_dimensions({100, 50});
        text.set_h_align(c.h);
        text.set_v_align(c.v);
        // The empty text's block lies where its alignment puts it in the box.
        const LuaRectangle box = text.bounding_box();
        // An empty text has no width, so in a box 100 wide its left edge is at 0, 50 or 100 for
        // the codes 0, 1 and 2. In the height of 50 the steps are 25.
        EXPECT_EQ(box.x(), c.h_code * 50) << c.h;
        EXPECT_EQ(box.y(), c.v_code * 25) << c.v;
    }
    // The last case left both alignments at 0, so the box starts at the position itself. Halves
    // round away from zero: 10.5 gives 11 and -2.5 gives -3, where rounding up would give -2.
    text.set_position({10.5f, -2.5f});
    EXPECT_EQ(text.bounding_box().x(), 11);
    EXPECT_EQ(text.bounding_box().y(), -3);
    text.remove();
    // The position was 11 a moment ago, so 0 shows that the box no longer comes from the text
    // object.
    EXPECT_EQ(text.bounding_box().x(), 0);
}

TEST(LuaRenderableWrappers, AButtonIsMadeOfItsListedSpotsAndIsAControlOnlyWhileOpaque)
{
    Game g;
    int clicks = 0;
    // The callback stands for the script's handler, so the button can be tested without a Lua
    // state.
    LuaButtonRenderableWrapper button(g.game.get(), "root/gui/give_up", [&] { ++clicks; });
    // Held by reference on purpose: after the property is edited below, the same name shows the
    // new list.
    const auto& spots = button.control().spots();
    ASSERT_EQ(spots.size(), 2u); // "shadow" is no kind of spot
    EXPECT_TRUE(dynamic_cast<gui::TextButtonSpot*>(spots[0].spot.get()));
    ASSERT_TRUE(dynamic_cast<gui::ImageButtonSpot*>(spots[1].spot.get()));
    EXPECT_EQ(spots[1].spot->dimensions(0), tovak::math::Dimensions2<int>(30, 40)); // read under spots/image_1
    // The button takes the size of its spots, here that of the picture.
    EXPECT_EQ(button.control().dimensions(), tovak::math::Dimensions2<int>(30, 40));

    // Shown with a fade: a picture during it, a control from the update after it ends.
    button.hide();
    button.show(1);
    button.attach();
    ASSERT_EQ(g.added.size(), 1u);
    // A strong reference of the test's own, needed at the end to ask the renderable whether it is
    // dead after the wrapper has removed it.
    const std::shared_ptr<BaseRenderable> live = g.added[0];
    Sexy::ExtendedMemoryImage screen;
    screen.Create(64, 64);
    Sexy::Graphics graphics(&screen);
    // Four steps of 0.25 make up the fade of one second exactly, with no rounding error. The
    // renderable is left alone in the fourth round, because alpha is 1 by then and its update
    // would already attach the control.
    for (int i = 0; i < 4; ++i) {
        button.update_effects(0.25f);
        if (i < 3) {
            live->do_update(0.25f);
            live->draw_if_visible(graphics);
            EXPECT_FALSE(button.control().parent()) << i;
        }
    }
    EXPECT_EQ(button.alpha(), 1);
    // Ending the fade attaches nothing by itself. It is the renderable's own update that sees the
    // full alpha and sends the control to the interface.
    live->do_update(0.25f);
    EXPECT_EQ(button.control().parent(), &g.interface);
    button.control().on_click();
    EXPECT_EQ(clicks, 1);

    // A hide fade takes it off at its first update.
    button.hide(1);
    // A tenth of the fade is enough: the control needs full alpha, not merely a visible button.
    button.update_effects(0.1f);
    live->do_update(0.1f);
    EXPECT_FALSE(button.control().parent());

    // An edit of the list makes the spots anew; the next draw takes a new snapshot.
    popcap::PopCapPropertyHolder node("root/gui/give_up", popcap::common_property_manager_id);
    ASSERT_TRUE(node.properties());
    auto* picture = dynamic_cast<SceneObjectRenderable*>(live.get());
    ASSERT_TRUE(picture && picture->image());
    // Setting the value takes effect at once, without an update: the list shrinks from two spots
    // to one and the old snapshot is dropped.
    node.properties()->find_property("button_spots")->set_value("image_1");
    EXPECT_EQ(spots.size(), 1u);
    EXPECT_FALSE(picture->image());
    live->draw_if_visible(graphics);
    EXPECT_TRUE(picture->image());

    // Removal has to undo both sides, the renderable on the screen and the control's place in the
    // interface.
    button.remove();
    EXPECT_TRUE(live->is_dead());
    EXPECT_FALSE(button.control().parent());
}

TEST(LuaRenderableWrappers, ADrawingDrawsAtItsPositionAndAFailingOneIsNotCalledAgain)
{
    // A bare dispatcher is enough, as the wrapper only needs somewhere to send its add action. No
    // game or session takes part.
    logic::ActionDispatcher dispatcher;
    std::shared_ptr<BaseRenderable> live;
    dispatcher.connect(logic::actions::add_renderable(),
                       [&](const logic::BaseAction& a) { live = static_cast<const RenderableAction&>(a).renderable; });
    int calls = 0;
    LuaPrimitiveRenderableWrapper drawing(&dispatcher, [&](LuaGraphicsWrapper& graphics) {
        ++calls;
        graphics.graphics()->SetColor(Sexy::Color(255, 0, 0, 255));
        graphics.graphics()->FillRect(0, 0, 5, 5);
        // The second call paints first and raises afterwards. The count goes up before that, so a
        // failed call is counted too.
        if (calls == 2)
            throw std::runtime_error("the script failed");
    });
    drawing.set_position({10, 20});
    drawing.attach();
    ASSERT_TRUE(live);
    Sexy::ExtendedMemoryImage screen;
    screen.Create(32, 32);
    std::fill(screen.GetBits(), screen.GetBits() + 32 * 32, 0u);
    // The pixels were written directly, so the image has to be told that they changed.
    screen.BitsChanged();
    {
        Sexy::Graphics g(&screen);
        live->draw_if_visible(g);
        EXPECT_EQ(g.mTransX, 0); // the position is taken off again
    }
    // A pixel's index is y * 32 + x. The 5 x 5 square drawn at 0, 0 lands at 10, 20 and covers
    // columns 10 to 14 and rows 20 to 24. Two opposite corners are checked, then the pixel just
    // above and the one just right of it.
    EXPECT_EQ(screen.GetBits()[20 * 32 + 10], 0xFFFF0000u);
    EXPECT_EQ(screen.GetBits()[24 * 32 + 14], 0xFFFF0000u);
    EXPECT_EQ(screen.GetBits()[19 * 32 + 10], 0u);
    EXPECT_EQ(screen.GetBits()[20 * 32 + 15], 0u);
    Sexy::Graphics g(&screen);
    // The exception must end inside the renderable, as nothing here catches it. The next draw
    // leaves the count at 2.
    live->draw_if_visible(g); // fails
    live->draw_if_visible(g);
    EXPECT_EQ(calls, 2);
}

TEST(LuaRenderableWrappers, ScriptsMakeThemAndTheirFailuresStayAtTheRenderable)
{
    Game g;
    lua_State* L = scripttest::state();
    register_script_game_classes(L);
    std::string error;
    // Both callbacks count before they raise, so the counters tell how often each was called, not
    // how often it succeeded.
    ASSERT_TRUE(scripttest::run(R"(
class 'GiveUp' (Script)
function GiveUp:__init() Script.__init(self) self.clicks = 0 self.draws = 0 end
function GiveUp:on_give_up() self.clicks = self.clicks + 1 if self.clicks == 1 then error('first click') end end
function GiveUp:frame(graphics) self.draws = self.draws + 1 error('no frame') end
)",
                                &error))
        << error;
    auto hall = std::make_shared<KestrelRoadScene>("hall");
    g.game->add_game_object(hall);
    luabind::object instance;
    // The pointer does not own the script: the Lua instance does, so instance must be kept for as
    // long as script is used.
    auto* script = create_script_instance<LuaSceneScriptWrapper>(L, "GiveUp", instance);
    ASSERT_TRUE(script);
    // The scene has to be set before the script adds renderables, since they take their sub layer
    // from it.
    script->set_scene(hall.get());
    luabind::globals(L)["s"] = instance;
    // In place before the first failing callback, so that error boxes are recorded.
    testsupport::MessageBoxRecorder boxes;
    ASSERT_TRUE(scripttest::run(R"(
caption = s:add_text_renderable()
caption:set_dimensions(Dimensions(100, 20))
caption:set_h_align('right')
button = s:add_button_renderable('root/gui/give_up', 'on_give_up')
frame = s:add_primitive_renderable('frame')
)",
                                &error))
        << error;
    // The right edge of a box 100 wide, as an empty text has no width.
    EXPECT_EQ(scripttest::eval("caption:bounding_box():x()"), "100");
    ASSERT_EQ(g.added.size(), 3u);
    ASSERT_EQ(script->renderables().size(), 3u);
    // The wrappers stand in the order in which the script made them: caption, button, frame. The
    // game's list of added renderables has the same order, so index 2 there is the frame.
    auto* button = dynamic_cast<LuaButtonRenderableWrapper*>(std::next(script->renderables().begin())->get());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->sub_layer(), hall->layer_index()); // drawn with its scene

    // A failing click is shown and the next click calls again; a failing drawing is not called again.
    button->control().on_click();
    button->control().on_click();
    EXPECT_EQ(scripttest::eval("s.clicks"), "2");
    Sexy::ExtendedMemoryImage screen;
    screen.Create(8, 8);
    Sexy::Graphics graphics(&screen);
    g.added[2]->draw_if_visible(graphics);
    g.added[2]->draw_if_visible(graphics);
    EXPECT_EQ(scripttest::eval("s.draws"), "1");
    // One box for the first click and one for the first drawing. The second click succeeds and the
    // second drawing is not called.
    EXPECT_EQ(boxes.boxes().size(), 2u);

    // The names every renderable answers.
    ASSERT_TRUE(scripttest::run(R"(
frame:set_color(Color(10, 20, 30, 51))
frame:set_position(4, 5)
frame:set_deep_level(9)
frame:hide(1)
)",
                                &error))
        << error;
    // The colour's alpha of 51 out of 255 gives 0.2. The hide fade has started but no update has
    // stepped it, so alpha still has that value. Without a size the frame holds no point, not even
    // its own position.
    const std::pair<const char*, const char*> answers[] = {
        {"frame:color():blue()", "30"},      {"math.abs(frame:alpha() - 0.2) < 1e-6", "true"},
        {"frame:position():y()", "5"},       {"frame:deep_level()", "9"},
        {"frame:hiding()", "true"},          {"frame:showing()", "false"},
        {"frame:dimensions():width()", "0"}, {"frame:inside(Position(4, 5))", "false"},
    };
    for (const auto& [expression, expected] : answers)
        EXPECT_EQ(scripttest::eval(expression), expected) << expression;
    // The method takes a number or a boolean. After both calls the layer reads 0 while the sub
    // layer keeps the 2.
    ASSERT_TRUE(scripttest::run("frame:set_above_interface(2) frame:set_above_interface(false)", &error)) << error;
    auto* frame = std::next(script->renderables().begin(), 2)->get();
    EXPECT_EQ(frame->render_layer(), 0);
    EXPECT_EQ(frame->sub_layer(), 2);
    ASSERT_TRUE(scripttest::run("frame:set_on_top() frame:attach_to_interface(4)", &error)) << error;
    EXPECT_TRUE(frame->interface_control());
    // The first control to arrive. The script's button has sent none, since its renderable has not
    // been updated here.
    EXPECT_EQ(g.attached, 1);

    // Detached they are gone from the screen; attached again, made anew (the frame among the
    // interface's controls).
    const size_t before = g.added.size();
    script->on_detach();
    EXPECT_TRUE(g.added[0]->is_dead());
    EXPECT_EQ(scripttest::eval("caption:exist()"), "false");
    script->on_attach();
    // Three wrappers are attached again but only the caption and the button come as renderables.
    // The frame goes through the interface, which brings the other count from 1 to 2.
    EXPECT_EQ(g.added.size(), before + 2);
    EXPECT_EQ(g.attached, 2);
    EXPECT_EQ(scripttest::eval("caption:exist()"), "true");

    // These globals would keep the instance and its wrappers referenced from Lua after the game
    // they point into is gone.
    for (const char* name : {"s", "caption", "button", "frame"})
        luabind::globals(L)[name] = luabind::nil;
    // Must come before the instance is let go, because script points into what the instance owns.
    script->release_script_parts();
    instance = luabind::object();
}
