// Script renderables ("Renderable"): the members that set their look, and the placeholder picture
// design mode draws for a missing one.
#include "HeldRenderableWrapper.h"
#include "ScriptTestState.h"

#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/support/TextSceneObjectRenderable.h"

#include "animation/Model.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/scripting/LuaControlWrapper.h"
#include "media/ExtendedMemoryImage.h"
#include "resources/GameResources.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>
#include <png.h>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

namespace {

// Gives an opaque grey picture. The pixels are written straight into the buffer as alpha, red,
// green, blue, so BitsChanged has to follow to tell the image that its contents are new.
std::shared_ptr<Sexy::ExtendedMemoryImage> picture(int w, int h)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, 0xFF808080u);
    image->BitsChanged();
    return image;
}

// Returns four bytes for each pixel, row by row from the top. If the file cannot be opened the
// result is empty and w and h keep their values, so a caller should start them at 0 and check them
// before it indexes the result.
std::vector<uint8_t> read_rgba(const std::string& path, unsigned& w, unsigned& h)
{
    png_image png{};
    // libpng refuses the structure unless the version is filled in before the first call.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return {};
    // The format has to be chosen between the two read calls: PNG_IMAGE_SIZE works out the
    // buffer's size from it, and the second call converts the file's pixels to it.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr);
    w = png.width;
    h = png.height;
    return rgba;
}

// An animation of length 1 whose "tip" node moves from (0, 0) to (10, 20) (up, on the screen).
std::shared_ptr<tovak::popcap::a3d::Animation> pointing_animation()
{
    auto animation = std::make_shared<tovak::popcap::a3d::Animation>();
    auto track = std::make_shared<tovak::g::LinearVectorTrack>();
    // The track is linear between its two keys, so time 0.5 puts the node at (5, 10), the 5 that
    // the table of answers below expects for x.
    track->insert({0, 0, 0}, 0);
    track->insert({10, 20, 0}, 1);
    auto& node = animation->named_nodes["tip"];
    node.set_position_track(track);
    node.set_mode(0);
    return animation;
}

// Reads one pixel as 0xAARRGGBB. The point must lie inside the picture, and the picture must keep
// its pixels in memory: the cast to a reference throws for another kind of image.
uint32_t pixel_of(Sexy::Image& image, int x, int y)
{
    return dynamic_cast<Sexy::MemoryImage&>(image).GetBits()[y * image.GetWidth() + x];
}

// A font with no glyphs: each character is 6 wide and a text is painted as one solid red box. This
// makes the size and the pixels of a drawn text known in advance; "ab" gives 12 by 10.
class BoxFont : public Sexy::Font {
public:
    BoxFont()
    {
        mHeight = 10;
        mAscent = 8;
    }
    int CharWidthKern(wchar_t, wchar_t) const override { return 6; }
    void DrawString(Sexy::Graphics* g, int x, int y, const std::wstring& text, const Sexy::Color&,
                    const Sexy::Rect&) override
    {
        g->SetColor(Sexy::Color(255, 0, 0));
        // y is the baseline, so the box starts the ascent above it. With the baseline at 8 it
        // covers rows 0 to 9, the whole height of a line.
        g->FillRect(x, y - mAscent, 6 * int(text.size()), mHeight);
    }
};

// A control that paints itself green.
class GreenControl : public tovak::popcap::Control {
public:
    // Paints from (0, 0) whatever the control's position is, since drawing uses the control's own
    // coordinates. Filling the full dimensions lets a test check the far corner to see that
    // nothing was cut off.
    void draw(Sexy::Graphics& g) override
    {
        g.SetColor(Sexy::Color(0, 255, 0));
        g.FillRect(0, 0, dimensions().width(), dimensions().height());
    }
};

} // namespace

// Asks the same questions of an animated renderable and of a plain picture. The picture must
// answer with neutral values and take the animation setters without a script error, so that
// scripts need not ask for the kind first.
TEST(LuaRenderable, AnimationMembersReachTheAnimationAndNeutralAnswersWithoutOne)
{
    lua_State* L = scripttest::state();
    register_script_game_classes(L);
    auto animated = std::make_shared<Animation3dSceneObjectRenderable>(pointing_animation(), 0);
    // The cast matters: luabind picks the script class by the pointer's static type, and the
    // scripts know the base class, not this test's wrapper.
    luabind::globals(L)["a"] = std::static_pointer_cast<LuaRenderableWrapperBase>(
        std::make_shared<renderabletest::HeldResourceRenderableWrapper>("pointer", animated));
    luabind::globals(L)["p"] = std::static_pointer_cast<LuaRenderableWrapperBase>(
        std::make_shared<renderabletest::HeldResourceRenderableWrapper>(
            "box", std::make_shared<SceneObjectRenderable>(picture(4, 4), 0)));
    // The animation is paused at 0.5, so the times read below stand still.
    ASSERT_TRUE(scripttest::run("a:set_animation_time(0.5) a:set_play_k(2) a:pause_animation(true)"));
    EXPECT_FLOAT_EQ(animated->speed(), 2);
    EXPECT_TRUE(animated->paused());
    // Point names count from 1, so 0 and 2 are both outside a list of one and give an empty name.
    // The play time stays 1, the animation's length, although the speed was set to 2.
    const struct {
        const char* expression;
        const char* animated;
        const char* picture;
    } cases[] = {
        {"is_animation()", "true", "false"},
        {"animation_points_count()", "1", "0"},
        {"animation_point_name(0)", "", ""},
        {"animation_point_name(1)", "tip", ""},
        {"animation_point_name(2)", "", ""},
        {"animation_point('tip'):x()", "5", "0"},
        {"time()", "0.5", "0"},
        {"animation_time()", "0.5", "0"},
        {"play_time()", "1", "0"},
        {"animation_play_time()", "1", "0"},
        {"animation_paused()", "true", "false"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scripttest::eval(std::string("a:") + c.expression), c.animated) << c.expression;
        EXPECT_EQ(scripttest::eval(std::string("p:") + c.expression), c.picture) << c.expression;
    }
    ASSERT_TRUE(scripttest::run("a:pause_animation(false) p:set_play_k(3) p:set_animation_time(1)"));
    EXPECT_FALSE(animated->paused());

    // A text's picture becomes the texture of a part; a picture renderable is no source.
    BoxFont font;
    auto markup = std::make_shared<tovak::popcap::TextMarkup>();
    // The font lives on the stack, so the shared pointer gets a deleter that does nothing; the
    // default one would try to free it.
    markup->set_font(std::shared_ptr<Sexy::Font>(&font, [](Sexy::Font*) {}));
    markup->set_text(L"ab");
    auto text = std::make_shared<TextSceneObjectRenderable>(markup, 0);
    luabind::globals(L)["t"] = std::static_pointer_cast<LuaRenderableWrapperBase>(
        std::make_shared<renderabletest::HeldRenderableWrapper>(text));
    // Two calls that must change nothing: the first has a plain picture as its source, the second
    // has a target without an animation. Neither is a script error.
    ASSERT_TRUE(scripttest::run("a:set_animation_texture('face', p) p:set_animation_texture('face', t)"));
    EXPECT_FALSE(animated->player()->texture_override("face"));
    ASSERT_TRUE(scripttest::run("a:set_animation_texture('face', t)"));
    const auto texture = animated->player()->texture_override("face");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 12);
    EXPECT_EQ(texture->GetHeight(), 10);
    // Row 3 and column 3 lie inside the box that the font paints, so the texture holds the drawn
    // text and not just a surface of the right size.
    EXPECT_EQ(pixel_of(*texture, 3, 3), 0xFFFF0000u);
    EXPECT_NE(texture, text->image()); // a copy of its own
    // Setting the globals to nil gives up the script's references, so the renderables can be
    // collected and later tests do not find these names.
    for (const char* name : {"a", "p", "t"})
        luabind::globals(L)[name] = luabind::nil;
}

// Several renderables can share one resource picture, so drawing into it would change them all.
// The first apply_image therefore swaps the renderable's image for a copy, and later calls draw
// into that copy.
TEST(LuaRenderable, ApplyImageDrawsIntoAPrivateCopyAndLeavesTheResourceAlone)
{
    lua_State* L = scripttest::state();
    register_script_game_classes(L);
    const auto resource = picture(4, 4); // grey
    auto dot = std::make_shared<Sexy::ExtendedMemoryImage>();
    dot->Create(1, 1);
    dot->GetBits()[0] = 0xFF0000FFu;
    dot->BitsChanged();
    const std::map<std::string, std::shared_ptr<Sexy::Image>> pictures = {{"box", resource}, {"dot", dot}};
    auto drawable = std::make_shared<SceneObjectRenderable>(resource, 0);
    // The function stands in for the owner's lookup of pictures by name and gives null for an
    // unknown one. It refers to the local map, which has to live as long as the wrapper may still
    // ask.
    luabind::globals(L)["r"] = std::static_pointer_cast<LuaRenderableWrapperBase>(
        std::make_shared<renderabletest::HeldResourceRenderableWrapper>("box", drawable, [&](const std::string& id) {
            const auto it = pictures.find(id);
            return it == pictures.end() ? nullptr : it->second;
        }));
    luabind::globals(L)["loose"] = std::static_pointer_cast<LuaRenderableWrapperBase>(
        std::make_shared<renderabletest::HeldResourceRenderableWrapper>(
            "box", std::make_shared<SceneObjectRenderable>(resource, 0)));
    // Positions are rounded to whole pixels: (1.5, 2.4) becomes (2, 2). The unknown name 'none'
    // draws nothing and raises no error.
    ASSERT_TRUE(scripttest::run("r:apply_image(Position(1.5, 2.4), 'dot') r:apply_image(Position(0, 0), 'none')"));
    ASSERT_TRUE(scripttest::run("loose:apply_image(Position(0, 0), 'dot')")); // no owner: nothing
    ASSERT_NE(drawable->image(), resource);
    EXPECT_EQ(pixel_of(*drawable->image(), 2, 2), 0xFF0000FFu);
    // The rest of the copy keeps the resource's grey, which also shows that the call with the
    // unknown name left (0, 0) alone.
    EXPECT_EQ(pixel_of(*drawable->image(), 0, 0), 0xFF808080u);
    EXPECT_EQ(pixel_of(*resource, 2, 2), 0xFF808080u);
    // A second picture goes into the same copy.
    const auto copy = drawable->image();
    ASSERT_TRUE(scripttest::run("r:apply_image(Position(0, 0), 'dot')"));
    EXPECT_EQ(drawable->image(), copy);
    EXPECT_EQ(pixel_of(*copy, 0, 0), 0xFF0000FFu);
    // The first dot is still there. A fresh copy of the resource made for the second call would
    // have lost it.
    EXPECT_EQ(pixel_of(*copy, 2, 2), 0xFF0000FFu);
    luabind::globals(L)["r"] = luabind::nil;
    luabind::globals(L)["loose"] = luabind::nil;
}

TEST(LuaRenderable, ModesOperationsColourAngleAndTimeByTheirScriptNames)
{
    lua_State* L = scripttest::state();
    register_script_game_classes(L);
    auto drawable = std::make_shared<SceneObjectRenderable>(picture(4, 4), 0);
    auto r = std::make_shared<renderabletest::HeldResourceRenderableWrapper>("box", drawable);
    luabind::globals(L)["r"] = std::static_pointer_cast<LuaRenderableWrapperBase>(r);
    // The rows run in order on the same renderable, so each setter has to replace what the row
    // before it left. Unknown names do not keep the old value: they fall back to 0 for the draw
    // mode and to 4 for the two operations.
    const struct {
        const char* call;
        const char* read;
        const char* expected;
    } cases[] = {
        {"r:set_draw_mode('add')", "r:draw_mode()", "0"}, // the scene objects' short name is no mode here
        {"r:set_draw_mode('additive')", "r:draw_mode()", "1"},
        {"r:set_draw_mode('multiplicative')", "r:draw_mode()", "2"},
        {"r:set_draw_mode('replace')", "r:draw_mode()", "3"},
        {"r:set_colorop('diffuse_alpha')", "r:colorop()", "12"},
        {"r:set_colorop('x')", "r:colorop()", "4"},
        {"r:set_alphaop('select_arg_1')", "r:alphaop()", "2"},
        {"r:set_alphaop('select_arg_2')", "r:alphaop()", "3"},
        {"r:set_alphaop('')", "r:alphaop()", "4"},
        {"r:set_angle(90, Position(1, 2))", "math.abs(r:angle() - 90) < 1e-4", "true"},
        {"r:set_color(1, 2, 3)", "r:time()", "0"}, // no 3-D animation
    };
    for (const auto& c : cases) {
        std::string error;
        ASSERT_TRUE(scripttest::run(c.call, &error)) << c.call << ": " << error;
        EXPECT_EQ(scripttest::eval(c.read), c.expected) << c.call;
    }
    // The script gave three colour parts, and the alpha left out counts as fully opaque.
    EXPECT_EQ(drawable->color().mAlpha, 255);
    EXPECT_EQ(drawable->color().mBlue, 3);
    // The script's 90 degrees arrive as pi / 2, and the position passed along with the angle
    // becomes the rotation centre. Reading the angle back converts it again, hence the small
    // tolerance in the table.
    EXPECT_NEAR(drawable->angle(), 3.1415927f / 2, 1e-6);
    EXPECT_EQ(drawable->rotation_center(), tovak::math::Point2<float>(1, 2));
    // An empty contour name keeps a contour of the default settings, which does not count as one.
    ASSERT_TRUE(scripttest::run("r:set_contour('')"));
    EXPECT_TRUE(drawable->has_contour());
    EXPECT_EQ(scripttest::eval("r:contour_exist()"), "false");
    EXPECT_EQ(scripttest::eval("r:exist()"), "true");
    ASSERT_TRUE(scripttest::run("r:remove()"));
    // remove only marks the drawable as dead; this test still holds it and can look. From then on
    // the wrapper answers that it does not exist.
    EXPECT_TRUE(drawable->is_dead());
    EXPECT_EQ(scripttest::eval("r:exist()"), "false");
    luabind::globals(L)["r"] = luabind::nil;
}

TEST(LuaRenderable, DesignModeDrawsAPlaceholderForAMissingPictureOnceAndOnlyInsideItsFolder)
{
    testsupport::TempDir dir;
    const std::string data = dir.file("data");
    // The data folder is a setting of the whole process, so the old one is remembered here and put
    // back at the end for the tests that follow.
    const std::string previous = tovak::popcap::Skin::data_folder();
    tovak::popcap::Skin::set_data_folder(data);
    override_placeholder_design_mode(1);
    logic::BaseGameSession session;
    session.set_resources(std::make_shared<GameResources>(data, data, "fonts", "gui", "sounds"));
    auto game = std::make_shared<KestrelRoadGame>();
    session.attach_game(game, false);
    LuaGameScriptWrapper script{luabind::object()};
    // The script reaches the picture folders through its game and the game's session, so the game
    // is attached to the session with its resources before the script asks for a picture.
    script.set_game(game.get());

    auto made = script.add_renderable_create_default("demo_missing");
    const std::string path = data + "/gui/demo_missing.png";
    ASSERT_TRUE(testsupport::exists(path));
    ResourceDescription found; // the resources walked the folder again and know the new picture
    EXPECT_TRUE(session.resources()->find_data("demo_missing", found));
    EXPECT_EQ(script.renderables().size(), 1u);
    unsigned w = 0, h = 0;
    const std::vector<uint8_t> rgba = read_rgba(path, w, h);
    // The size is asserted, not just expected, because the lines below read the first pixel; an
    // unreadable file leaves w and h at 0 and stops the test here.
    ASSERT_GE(w, 100u);
    ASSERT_GE(h, 100u);
    // The top left pixel is outside the lettering and shows the placeholder's plain background, an
    // opaque light blue.
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{100, 100, 255, 255}));
    size_t white = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        white += rgba[i] == 255 && rgba[i + 1] == 255 && rgba[i + 2] == 255;
    EXPECT_GT(white, 10u) << "the name is written in white";

    // The picture stays for the next start.
    session.set_resources(std::make_shared<GameResources>(data, data, "fonts", "gui", "sounds"));
    session.resources()->load_descriptions();
    EXPECT_TRUE(session.resources()->find_data("demo_missing", found));

    // Names that leave the folder write nothing.
    for (const char* name : {"../escaped", "/tmp/absolute", "gui/../../escaped", "a\\..\\b", "c:evil"}) {
        auto refused = script.add_renderable_create_default(name);
        EXPECT_FALSE(refused->exist()) << name;
    }
    // Both places are checked because the same name lands elsewhere depending on where it starts:
    // from "gui", "../escaped" would be written in the data folder, while "gui/../../escaped"
    // taken from the data folder would land one level above it.
    EXPECT_FALSE(testsupport::exists(dir.file("escaped.png")));
    EXPECT_FALSE(testsupport::exists(data + "/escaped.png"));

    // Outside design mode a missing picture stays missing.
    override_placeholder_design_mode(0);
    EXPECT_FALSE(script.add_renderable_create_default("other")->exist());
    EXPECT_FALSE(testsupport::exists(data + "/gui/other.png"));
    override_placeholder_design_mode(-1);
    // The script's renderables are released first, while the game they belong to is still attached
    // to the session.
    script.release_script_parts();
    session.detach_game();
    tovak::popcap::Skin::set_data_folder(previous);
}

TEST(LuaRenderable, ScriptsMakeRenderablesOfTheGamesPicturesAndOfControls)
{
    testsupport::TempDir dir;
    const std::string data = dir.file("data");
    const std::string previous = tovak::popcap::Skin::data_folder();
    tovak::popcap::Skin::set_data_folder(data);
    lua_State* L = scripttest::state();
    register_script_game_classes(L);
    logic::BaseGameSession session;
    session.set_resources(std::make_shared<GameResources>(data, data, "fonts", "gui", "sounds"));
    auto game = std::make_shared<KestrelRoadGame>();
    session.attach_game(game, false);
    std::vector<std::shared_ptr<BaseRenderable>> shown;
    const int connection = session.actions_dispatcher().connect(
        tovak::popcap_game::logic::actions::add_renderable(), [&](const tovak::popcap_game::logic::BaseAction& a) {
            // The cast needs no check, as this handler is connected to the one kind of action that
            // carries a renderable.
            shown.push_back(static_cast<const RenderableAction&>(a).renderable);
        });

    // A game script snapshots a control, hidden or not, where the control stands.
    auto control = std::make_shared<GreenControl>();
    control->set_dimensions({3, 2});
    control->set_position({7, 9});
    control->hide();
    std::string error;
    // Each script class has to call its base's __init itself; luabind does not construct the C++
    // part of the object otherwise.
    ASSERT_TRUE(scripttest::run(R"(
class 'SnapScript' (GlobalScript)
function SnapScript:__init() GlobalScript.__init(self) end
class 'HallPictures' (Script)
function HallPictures:__init() Script.__init(self) end
)",
                                &error))
        << error;
    // These hold the script instances. The pointers returned below refer to the C++ parts inside
    // them, so both objects must be kept until the last use of those pointers.
    luabind::object game_instance, scene_instance;
    auto* script = create_script_instance<LuaGameScriptWrapper>(L, "SnapScript", game_instance);
    ASSERT_TRUE(script);
    script->set_game(game.get());
    luabind::globals(L)["g"] = game_instance;
    luabind::globals(L)["c"] = LuaControlWrapper(control);
    luabind::globals(L)["none"] = LuaControlWrapper();
    // An empty control wrapper gives nil, and the single entry counted in "shown" further down
    // confirms that nothing was sent for it.
    EXPECT_EQ(scripttest::eval("g:add_renderable(none)"), "nil");
    ASSERT_TRUE(scripttest::run("snap = g:add_renderable(c)"));
    EXPECT_EQ(scripttest::eval("snap:position():x() .. ',' .. snap:position():y()"), "7,9");
    EXPECT_FALSE(control->is_visible());
    ASSERT_EQ(shown.size(), 1u);
    auto* snap = dynamic_cast<SceneObjectRenderable*>(shown[0].get());
    ASSERT_TRUE(snap && snap->image());
    EXPECT_EQ(snap->image()->GetWidth(), 3);
    // The last pixel of the 3 by 2 picture is green, so the hidden control was painted over its
    // full size.
    EXPECT_EQ(pixel_of(*snap->image(), 2, 1), 0xFF00FF00u);
    EXPECT_EQ(script->renderables().size(), 1u);

    // A scene script's game renderable comes from the game's pictures; in design mode a missing
    // one is drawn into the data folder's "gui" as the game script's are.
    override_placeholder_design_mode(1);
    // The scene joins the game before its script gets it, because the script finds the game's
    // pictures through the scene.
    auto hall = std::make_shared<KestrelRoadScene>("hall");
    game->add_game_object(hall);
    auto* scene_script = create_script_instance<LuaSceneScriptWrapper>(L, "HallPictures", scene_instance);
    ASSERT_TRUE(scene_script);
    scene_script->set_scene(hall.get());
    luabind::globals(L)["s"] = scene_instance;
    ASSERT_TRUE(scripttest::run("made = s:add_game_renderable_create_default('scene_missing')"));
    EXPECT_TRUE(testsupport::exists(data + "/gui/scene_missing.png"));
    ResourceDescription found; // the game's resources walked the folder again
    EXPECT_TRUE(session.resources()->find_data("scene_missing", found));
    EXPECT_EQ(scene_script->renderables().size(), 1u); // the failed one was let go
    override_placeholder_design_mode(-1);

    for (const char* name : {"g", "c", "none", "snap", "s", "made"})
        luabind::globals(L)[name] = luabind::nil;
    // Parts are released while the instances still live; only then are the instances dropped,
    // which ends the use of both pointers.
    scene_script->release_script_parts();
    script->release_script_parts();
    scene_instance = luabind::object();
    game_instance = luabind::object();
    // The handler writes into "shown", which is destroyed before the session, so it must not stay
    // connected beyond the test.
    session.actions_dispatcher().disconnect(connection);
    session.detach_game();
    tovak::popcap::Skin::set_data_folder(previous);
}
