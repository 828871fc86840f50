// The demo's main-menu content on its built packages, read as the menu reads it: the pictures and
// 3-D buttons that "root/gui/main_menu" names, its music and title sound, the intro, the logo, the
// loading effect, the skin texts in both languages, and a dialog balloon in the demo's style.
#include "game/engine/base/data/DialogResources.h"
#include "game/gui/base/dialogs/DialogPageBaloonSpot.h"
#include "game/logic/GameResourcesSetup.h"

#include "animation/render/AnimationRender.h"
#include "app/ResourceSetup.h"
#include "paklib/PakApi.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/FileReader.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Skin.h"

#include "support/GoldenPicture.h"
#include "tests/game/logic/DemoPackages.h"
#include "tests/game/logic/DemoResources.h"

#include "sexy/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using tovak::popcap::PopCapPropertyHolder;
using tovak::popcap::PropertyManagerSelecter;

// The demo mounted in a language, with the property managers, the skin's texts and the game
// resources as the program sets them up.
struct DemoMenu {
    explicit DemoMenu(const std::string& language) : demo(language)
    {
        selecter = std::make_shared<PropertyManagerSelecter>();
        PropertyManagerSelecter::set_instance(selecter);
        selecter->add(tovak::popcap::common_property_manager_id, "xml/properties.xml");
        selecter->add(tovak::popcap::lang_property_manager_id, "xml_" + language + "/properties_" + language + ".xml");
        loaded.emplace(language, tovak::popcap::read_package_file);
        resources = loaded->resources;
    }
    ~DemoMenu()
    {
        resources.reset();
        loaded.reset();
        PropertyManagerSelecter::set_instance(nullptr);
    }
    std::string common(const std::string& path, const std::string& key)
    {
        return PopCapPropertyHolder(path, tovak::popcap::common_property_manager_id).value(key, "");
    }
    std::string language_value(const std::string& path, const std::string& key)
    {
        return PopCapPropertyHolder(path, tovak::popcap::lang_property_manager_id).value(key, "");
    }

    logictest::DemoPackages demo;
    std::shared_ptr<PropertyManagerSelecter> selecter;
    std::optional<logictest::DemoResources> loaded; // once the property managers are in place
    std::shared_ptr<tovak::popcap_game::GameResources> resources;
};

const std::string menu = "root/gui/main_menu";

TEST(DemoMainMenu, EveryPictureAndButtonTheMenuNamesIsThere)
{
    DemoMenu world("en");
    ASSERT_TRUE(world.demo.mounted());
    // The spots of the background (plain and wide) and the foreground, each a picture or an
    // animation of the game resources.
    for (const char* node : {"/background", "/background_wide", "/foreground", "/foreground_wide"}) {
        SCOPED_TRACE(node);
        const int count = std::stoi(world.common(menu + node, "spots_count"));
        ASSERT_GT(count, 0);
        for (int i = 1; i <= count; ++i) {
            const std::string id = world.common(menu + node + "/spot_" + std::to_string(i), "res_id");
            EXPECT_TRUE(world.resources->image(id) || world.resources->animation(id)) << id;
        }
    }
    auto background = world.resources->image("main_menu/background");
    auto wide = world.resources->image("main_menu/background_wide");
    ASSERT_TRUE(background && wide);
    EXPECT_EQ(background->mWidth, 1024);
    EXPECT_EQ(wide->mWidth, 1366);
    // Centred on the title's wide window of 1280 by 768, which the panel's wide strip spans too.
    EXPECT_EQ(world.common(menu + "/background_wide/spot_1", "position"),
              std::to_string((1280 - wide->mWidth) / 2) + "; 0");

    // The five 3-D buttons: each state's animation is a game resource of one 192 x 48 quad.
    for (const char* button : {"/start", "/options", "/exit", "/credits", "/trophy_room"}) {
        for (const char* state : {"animation_normal", "animation_active", "animation_selected", "animation_disabled"}) {
            SCOPED_TRACE(std::string(button) + " " + state);
            const std::string id = world.common(menu + button, state);
            auto animation = world.resources->animation(id);
            ASSERT_TRUE(animation) << id;
            ASSERT_EQ(animation->objects.size(), 1u);
            EXPECT_TRUE(animation->objects[0]->material.maps[0].image); // its picture beside it
        }
        EXPECT_EQ(world.common(menu + button, "dimensions"), "192; 48");
    }
    // The player button's text spot and the version label.
    EXPECT_EQ(world.common(menu + "/logoff/text", "text_key"), "root/main_menu/@logoff");
    EXPECT_EQ(world.language_value(menu + "/logoff/text", "normal_font"), "small");
    const auto small = world.resources->font("small");
    ASSERT_TRUE(small);
    // It spells the by-type counters ("1/3"): the slash is a glyph of the font like the digits.
    EXPECT_GT(small->CharWidth(L'/'), 0);
    EXPECT_GT(small->StringWidth(L"1/3"), small->StringWidth(L"13"));
    // The label's place and font are read from the language's properties.
    EXPECT_EQ(world.language_value(menu + "/version", "font"), "small");
    EXPECT_EQ(world.language_value(menu + "/version_wide", "font"), "small");

    // The intro where the start-up asks for it, the logo under data/logo, the loading effect.
    for (const char* path :
         {"data/animations/intro/intro.a3d", "data/logo/velmora/logo.a3d", "data/gui/loading_np/loading_np.a3d"}) {
        SCOPED_TRACE(path);
        auto animation = tovak::popcap::get_animation_resource(path);
        ASSERT_TRUE(animation);
        EXPECT_GT(animation->length(), 0);
        for (const auto& object : animation->objects)
            EXPECT_TRUE(object->material.maps[0].image) << object->tag;
    }
    EXPECT_TRUE(world.resources->animation("loading_np/loading_np"));
}

// The pictures that show the moment a game starts (the loading effect) and under the pointer in a
// scene (an exit's shine) are in groups of the game's own, which the menu and the in-game screen
// ask for ahead; the gui folder "game" makes no group, as "game" is the one recorded at a start.
TEST(DemoMainMenu, TheLoadingEffectAndTheExitsShinesHaveGroupsOfTheirOwn)
{
    DemoMenu world("en");
    const auto resources = tovak::popcap_game::kr_engine::create_game_resources();
    resources->load_descriptions();
    const auto paths = [&](const char* name) {
        std::set<std::string> out;
        if (auto group = world.loaded->manager.find_group(tovak::BasicStrDup(std::string(name))))
            for (const auto& desc : group->resources())
                out.insert(desc.path.str());
        return out;
    };
    // The animation's textures load with it, as its dependencies.
    for (const auto& [group, path] : {std::pair{"loading_np", "data/gui/loading_np/loading_np.a3d"},
                                      {"scene_exits_shine", "data/gui/scene_exits_shine/to_attic"}})
        EXPECT_EQ(paths(group).count(path), 1u) << group << " " << path;
    EXPECT_TRUE(paths("game").empty());
}

TEST(DemoMainMenu, MusicTitleSoundAndTextsInBothLanguages)
{
    struct Row {
        const char* language;
        const wchar_t* welcome;
    } rows[] = {{"en", L"Welcome Ada!"}, {"de", L"Willkommen Ada!"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        DemoMenu world(row.language);
        ASSERT_TRUE(world.demo.mounted());
        // File stems in the intro sound folder, the music an Ogg Vorbis file.
        const std::string music = world.language_value(menu, "main_menu_music");
        const std::string title = world.language_value(menu, "intro_show_title");
        EXPECT_TRUE(paklib::pak_file_exists("data/intro_sound/" + music + ".ogg")) << music;
        EXPECT_TRUE(paklib::pak_file_exists("data/intro_sound/" + title + ".wav")) << title;
        EXPECT_EQ(world.language_value(menu, "intro_show_title_time"), "1.5");

        tovak::popcap::Skin* skin = tovak::popcap::Skin::instance();
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->text("root/main_menu/@logoff", {{L"%name%", L"Ada"}}), row.welcome);
        EXPECT_EQ(skin->text("root/app/@version", {{L"%version%", L"1.0"}}), L"Version 1.0");
        EXPECT_NE(skin->value("root/app/@copyright"), L"");
    }
}

class Window : public tovak::popcap::GuiHost {
public:
    int width() const override { return 1024; }
    int height() const override { return 768; }
};

TEST(DemoMainMenu, ABalloonInTheDemoStyleIsFramedAndHoldsItsText)
{
    DemoMenu world("en");
    ASSERT_TRUE(world.demo.mounted());
    Window window;
    tovak::popcap::GuiHost::install(&window);
    tovak::popcap_game::gui::load_balloon_styles("root/gui/dialog/baloons/common");
    {
        auto dialog = std::make_shared<tovak::popcap_game::kr_engine::DialogResources>(world.resources);
        PopCapPropertyHolder(menu + "/test_balloon", tovak::popcap::common_property_manager_id)
            .value("text_key", "root/main_menu/@logoff");
        tovak::popcap_game::gui::DialogPageBaloonSpot balloon(dialog, nullptr, menu + "/test_balloon",
                                                              tovak::popcap::common_property_manager_id, false);
        std::shared_ptr<Sexy::Image> image = balloon.render_balloon();
        ASSERT_TRUE(image);
        // The greeting's width, at least the style's min_width and at most its max_width, inside its
        // frame with room between its rim and the text: 18 pixels at the sides, 14 above and below.
        const int text_width = world.resources->font("small")->StringWidth(L"Welcome %name%!");
        EXPECT_EQ(image->mWidth, std::clamp(text_width, 120, 260) + 36);
        EXPECT_EQ(balloon.text_position(), tovak::math::Point2<int>(18, 14));
        EXPECT_EQ(balloon.position(), tovak::math::Point2<int>(25 - 24, 25 - 48)); // the style's size and tail

        // Drawn over the main menu's sky: the demo's frame round the greeting in the small font.
        Sexy::MemoryImage canvas(image->mWidth + 16, image->mHeight + 16);
        std::fill(canvas.GetBits(), canvas.GetBits() + canvas.mWidth * canvas.mHeight, 0xFF2C3A6Cu);
        {
            Sexy::Graphics g(&canvas);
            g.DrawImage(image.get(), 8, 8);
        }
        std::vector<uint32_t> frame(canvas.GetBits(), canvas.GetBits() + canvas.mWidth * canvas.mHeight);
        testsupport::expect_matches_reference(frame, canvas.mWidth, canvas.mHeight, "demo_balloon");
    }
    tovak::popcap_game::gui::load_balloon_styles("");
    tovak::popcap::GuiHost::install(nullptr);
}

} // namespace
