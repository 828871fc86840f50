// Script renderables ("Renderable"): the members that set their look, and the placeholder picture
// design mode draws for a missing one.
#include "ScriptTestState.h"

#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"

#include "game/logic/GameSession.h"
#include "media/ExtendedMemoryImage.h"
#include "resources/GameResources.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/Skin.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>
#include <png.h>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

namespace {

std::shared_ptr<Sexy::ExtendedMemoryImage> picture(int w, int h)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, 0xFF808080u);
    image->BitsChanged();
    return image;
}

std::vector<uint8_t> read_rgba(const std::string& path, unsigned& w, unsigned& h)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return {};
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr);
    w = png.width;
    h = png.height;
    return rgba;
}

} // namespace

TEST(LuaRenderable, ModesOperationsColourAngleAndTimeByTheirScriptNames)
{
    lua_State* L = scripttest::state();
    register_engine_script_classes(L);
    auto drawable = std::make_shared<SceneObjectRenderable>(picture(4, 4), 0);
    auto r = std::make_shared<LuaRenderableWrapper>("box", drawable);
    luabind::globals(L)["r"] = std::static_pointer_cast<LuaRenderableWrapperBase>(r);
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
    EXPECT_EQ(drawable->color().mAlpha, 255);
    EXPECT_EQ(drawable->color().mBlue, 3);
    EXPECT_NEAR(drawable->angle(), 3.1415927f / 2, 1e-6);
    EXPECT_EQ(drawable->rotation_center(), tovak::math::Point2<float>(1, 2));
    // An empty contour name keeps a contour of the default settings, which does not count as one.
    ASSERT_TRUE(scripttest::run("r:set_contour('')"));
    EXPECT_TRUE(drawable->has_contour());
    EXPECT_EQ(scripttest::eval("r:contour_exist()"), "false");
    EXPECT_EQ(scripttest::eval("r:exist()"), "true");
    ASSERT_TRUE(scripttest::run("r:remove()"));
    EXPECT_TRUE(drawable->is_dead());
    EXPECT_EQ(scripttest::eval("r:exist()"), "false");
    luabind::globals(L)["r"] = luabind::nil;
}

TEST(LuaRenderable, DesignModeDrawsAPlaceholderForAMissingPictureOnceAndOnlyInsideItsFolder)
{
    testsupport::TempDir dir;
    const std::string data = dir.file("data");
    const std::string previous = tovak::popcap::Skin::data_folder();
    tovak::popcap::Skin::set_data_folder(data);
    override_placeholder_design_mode(1);
    logic::BaseGameSession session;
    session.set_resources(std::make_shared<GameResources>(data, data, "fonts", "gui", "sounds"));
    auto game = std::make_shared<KestrelRoadGame>();
    session.attach_game(game, false);
    LuaGameScriptWrapper script{luabind::object()};
    script.set_game(game.get());

    auto made = script.add_renderable_create_default("demo_missing");
    const std::string path = data + "/gui/demo_missing.png";
    ASSERT_TRUE(testsupport::exists(path));
    ResourceDescription found; // the resources walked the folder again and know the new picture
    EXPECT_TRUE(session.resources()->find_data("demo_missing", found));
    EXPECT_EQ(script.renderables().size(), 1u);
    unsigned w = 0, h = 0;
    const std::vector<uint8_t> rgba = read_rgba(path, w, h);
    ASSERT_GE(w, 100u);
    ASSERT_GE(h, 100u);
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
    EXPECT_FALSE(testsupport::exists(dir.file("escaped.png")));
    EXPECT_FALSE(testsupport::exists(data + "/escaped.png"));

    // Outside design mode a missing picture stays missing.
    override_placeholder_design_mode(0);
    EXPECT_FALSE(script.add_renderable_create_default("other")->exist());
    EXPECT_FALSE(testsupport::exists(data + "/gui/other.png"));
    override_placeholder_design_mode(-1);
    script.release_script_parts();
    session.detach_game();
    tovak::popcap::Skin::set_data_folder(previous);
}
