#include "game/gui/menus/MenuRenderable.h"

#include "MenuPictures.h"
#include "MenusFixture.h"
#include "game/render/Animation3DRenderable.h"
#include "game/render/ImageRenderable.h"
#include "properties/popcap/PopCapPropertyHolder.h"

namespace kr = tovak::popcap_game::kr_engine;
using tovak::popcap_game::Animation3DRenderable;
using tovak::popcap_game::BaseRenderable;
using tovak::popcap_game::ImageRenderable;

namespace {

const char* const menu_node = "<root><gui><menu><background spots_count=\"2\">"
                              "<spot_1 res_id=\"menu/bg\" position=\"10; 20\" deep_level=\"3\"/>"
                              "<spot_2 res_id=\"anim/anim\"/>"
                              "<spot_3 res_id=\"menu/bg\" position=\"1; 2\"/>"
                              "</background></menu></gui></root>";

class MenuRenderableTest : public menustest::MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        write_properties(menu_node);
        pictures.picture("menu/bg");
        pictures.picture("menu/other");
        pictures.animation("anim/anim");
        pictures.make();
    }
    void edit(const std::string& path, const std::string& name, const std::string& text)
    {
        tovak::popcap::PopCapPropertyHolder holder(path, "common_property_manager_id");
        ASSERT_TRUE(holder.properties());
        holder.properties()->find_property(name)->set_value(text);
    }
    std::vector<std::shared_ptr<BaseRenderable>> members(kr::MenuRenderable& r)
    {
        r.update(0); // places what is pending, drops what was killed
        tovak::popcap_game::RenderLayers::Renderables out;
        r.render_layers().layer_renderables(0, out);
        return out;
    }
    menustest::MenuPictures pictures;
    const std::string path = "root/gui/menu/background";
};

TEST_F(MenuRenderableTest, AttachMakesTheSpotsOnceAndDetachReleasesThem)
{
    kr::MenuRenderable renderable(path, pictures.resources);
    EXPECT_TRUE(members(renderable).empty()); // nothing is read before attach
    renderable.attach();
    renderable.attach();
    auto made = members(renderable);
    ASSERT_EQ(made.size(), 2u);
    // Drawn from the lowest deep level up: the animation (0) under the picture (3).
    auto* animation = dynamic_cast<Animation3DRenderable*>(made[0].get());
    auto* image = dynamic_cast<ImageRenderable*>(made[1].get());
    ASSERT_TRUE(image && animation);
    EXPECT_EQ(image->position().x(), 10);
    EXPECT_EQ(image->position().y(), 20);
    EXPECT_EQ(image->deep_level(), 3);
    EXPECT_EQ(animation->time(), 0);
    EXPECT_TRUE(renderable.shows_anything());
    const auto as_picture = tovak::resources::ResourceDesc::make_key(
        Sexy::image_type_name(), tovak::BasicStrDup(std::string("data/gui/anim/anim.a3d")), tovak::BasicStrDup());
    EXPECT_FALSE(tovak::popcap::group_resource_manager()->is_loaded(as_picture)) << "the animation read as a picture";

    // The count rebuilds every spot from its node.
    edit(path, "spots_count", "3");
    auto again = members(renderable);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_NE(again[0], made[0]);
    EXPECT_NE(again[1], made[1]);
    EXPECT_TRUE(made[0]->is_dead());

    // One spot's edits change that spot only: a new id replaces its renderable, a position moves it.
    edit(path + "/spot_1", "res_id", "anim/anim");
    auto replaced = members(renderable);
    ASSERT_EQ(replaced.size(), 3u);
    auto* moved_in = dynamic_cast<Animation3DRenderable*>(replaced.back().get()); // level 3, last
    ASSERT_TRUE(moved_in);
    EXPECT_EQ(moved_in->position().x(), 10);
    EXPECT_EQ(moved_in->deep_level(), 3);
    edit(path + "/spot_3", "position", "7; 8");
    const auto third = renderable.spots()[2]->renderable.lock();
    ASSERT_TRUE(third);
    EXPECT_EQ(dynamic_cast<ImageRenderable&>(*third).position().x(), 7);
    EXPECT_EQ(members(renderable).size(), 3u); // moved, not made anew

    // Detach releases what the spots loaded; a second detach does nothing.
    renderable.detach();
    EXPECT_TRUE(members(renderable).empty());
    EXPECT_TRUE(renderable.spots().empty());
    renderable.detach();
    renderable.attach(); // and attach reads the node again
    EXPECT_EQ(members(renderable).size(), 3u);
}

TEST_F(MenuRenderableTest, CountsBelowOneAndUnknownIdsShowNothing)
{
    write_properties("<root><gui><menu><background spots_count=\"-2\"><spot_1 res_id=\"menu/bg\"/>"
                     "</background><foreground spots_count=\"1\"><spot_1 res_id=\"nothing\"/></foreground>"
                     "</menu></gui></root>");
    kr::MenuRenderable negative(path, pictures.resources);
    negative.attach();
    EXPECT_TRUE(negative.spots().empty());
    kr::MenuRenderable unknown("root/gui/menu/foreground", pictures.resources);
    unknown.attach();
    EXPECT_EQ(unknown.spots().size(), 1u);
    EXPECT_FALSE(unknown.shows_anything());
}

// The game resources may go before the menu: an update of a spot and detach then do nothing.
TEST_F(MenuRenderableTest, GoneResourcesLeaveUpdatesAndDetachWithoutEffect)
{
    kr::MenuRenderable renderable(path, pictures.resources);
    renderable.attach();
    pictures.resources.reset();
    edit(path + "/spot_1", "res_id", "menu/other");
    EXPECT_EQ(members(renderable).size(), 1u); // the old picture went, no new one came
    renderable.detach();
    EXPECT_TRUE(renderable.spots().empty());
}

} // namespace
