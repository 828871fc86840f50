// The title's list of names to find on the demo's built packages, in every scene of the scenario
// that has one, in both languages and in both the 4:3 and the wide list settings, while its things
// are found one by one: every name shows in the list's serif, whole inside its cell, clear of the
// delimiters, which stand between neighbouring cells whatever order the names came in. The German
// workshop's list after its first find is compared with tests/data/golden/names_list_workshop_de.png.
#include "titles/velmora/DemoScenes.h"
#include "titles/velmora/VLGame.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/core/EngineStartup.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameControl.h"
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/util/Lookups.h"

#include "app/ResourceSetup.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/FileReader.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Skin.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "support/engine/vocabulary/LayerHost.h"
#include "tests/game/logic/DemoPackages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
using tovak::popcap::PropertyManagerSelecter;

// The title's game in one scene of the demo, in one language, with the packages' resources.
struct ScenePlay {
    ScenePlay(const std::string& language, const titletest::DemoScene& scene) : demo(language), scene_of(scene)
    {
        PropertyManagerSelecter::set_instance(selecter);
        selecter->add(tovak::popcap::common_property_manager_id, "xml/properties.xml");
        selecter->add(tovak::popcap::lang_property_manager_id, "xml_" + language + "/properties_" + language + ".xml");
        install_action_runtime_hooks();
        register_templates_property_manager();
        Sexy::SetFileReader(tovak::popcap::read_package_file);
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        manager.register_loader(Sexy::font_type_name(), std::make_shared<Sexy::ResourceFontLoader>());
        manager.register_loader(tovak::popcap::animation_type_name(),
                                std::make_shared<tovak::popcap::ResourceA3dLoader>());
        manager.set_thread_count(0);
        manager.start("", "", 2);
        tovak::popcap::set_group_resource_manager(&manager);
        NecessaryObjectsByNameSceneObject::set_random_source([n = 0u]() mutable { return int(n++ * 7919u); });
        tovak::popcap::Skin::set_lang_text_file("xml_" + language + "/" + language + ".xml");
        tovak::popcap::Skin::create(nullptr);
        resources = std::make_shared<tovak::popcap_game::GameResources>("data", "data_" + language, "fonts", "gui",
                                                                         "sounds");
        resources->load_descriptions();
        session.set_resources(resources);
        logic::set_current_game_session(&session);
        session.set_user(user);
    }
    ~ScenePlay()
    {
        session.detach_game();
        logic::set_current_game_session(nullptr);
        NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
        tovak::popcap::set_group_resource_manager(nullptr);
        manager.release_all();
        Sexy::SetFileReader({});
        clear_custom_action_readers();
        tovak::popcap::Skin::destroy();
        tovak::popcap::Skin::set_lang_text_file("");
        PropertyManagerSelecter::set_instance(nullptr);
    }
    bool start()
    {
        game->set_autosave_on_scene_change(false);
        if (!game->init(scene_of.level_set) || !game->select_start_scene(scene_of.name))
            return false;
        session.attach_game(game, false);
        for (int i = 0; i < 3; ++i)
            step();
        return game->current_scene() && game->current_scene()->name() == scene_of.name;
    }
    void step(float dt = 0.01f)
    {
        game->update(dt);
        screen.update(dt);
    }
    std::shared_ptr<Ferrowick3NecessaryObjectsByNameSceneObject> list() const
    {
        return std::dynamic_pointer_cast<Ferrowick3NecessaryObjectsByNameSceneObject>(
            find_necessary_objects_by_name(*game->current_scene()));
    }

    logictest::DemoPackages demo;
    titletest::DemoScene scene_of;
    std::shared_ptr<PropertyManagerSelecter> selecter = std::make_shared<PropertyManagerSelecter>();
    tovak::resources::GroupResourceManager manager;
    std::shared_ptr<tovak::popcap_game::GameResources> resources;
    testsupport::TempDir profiles;
    KestrelRoadGameSession session{profiles.path()};
    std::shared_ptr<logic::User> user = std::make_shared<logic::User>(u"Tester", "1");
    enginetest::LayerHost screen{session.actions_dispatcher()};
    std::shared_ptr<tovak::popcap_game::velmora::VLGame> game = std::make_shared<tovak::popcap_game::velmora::VLGame>();
};

// The panel drawn alone over the shelf's colour.
std::vector<uint32_t> draw_panel(NecessaryObjectsByNameControl& panel)
{
    const int w = panel.dimensions().width(), h = panel.dimensions().height();
    Sexy::MemoryImage canvas(w, h);
    std::fill(canvas.GetBits(), canvas.GetBits() + size_t(w) * h, 0xFF3A2212u);
    Sexy::Graphics g(&canvas);
    panel.draw(g);
    return {canvas.GetBits(), canvas.GetBits() + size_t(w) * h};
}

// Each name the grid shows (live or found) in the list's font, inside its cell, at least `margin`
// pixels clear of every delimiter. Returns how many names it looked at.
int expect_names_fit(Ferrowick3NecessaryObjectsByNameControl& panel, Ferrowick3NecessaryObjectsByNameSceneObject& list,
                     const std::string& when)
{
    constexpr int margin = 2;
    draw_panel(panel);
    const std::vector<Sexy::Rect> delimiters = panel.delimiter_rects();
    int looked = 0;
    auto check = [&](const NecessaryObjectByNameSlot& slot, unsigned cell) {
        ++looked;
        SCOPED_TRACE(when + ": " + slot.name());
        EXPECT_EQ(slot.image_size().width(), panel.font()->StringWidth(slot.text())) << "not rendered in the serif";
        const int left = panel.cell_position(cell, panel.column_width()).x();
        const int x = slot.position().x(), w = slot.size().width();
        EXPECT_GE(x, left) << "starts left of its cell at " << left;
        EXPECT_LE(x + w, left + panel.column_width()) << "ends right of its cell at " << left;
        for (const Sexy::Rect& d : delimiters)
            EXPECT_TRUE(d.mX >= x + w + margin || d.mX + d.mWidth + margin <= x)
                << "name at " << x << " to " << x + w << ", a delimiter at " << d.mX << " to " << d.mX + d.mWidth;
    };
    for (size_t i = 0; i < panel.slot_count(); ++i)
        check(*panel.slot_at(i), list.assign_slot(*panel.slot_at(i)));
    for (size_t i = 0; i < list.slot_count(); ++i)
        if (const auto& entry = list.slot_record(i); !entry.occupied)
            if (auto found = panel.taken_slots().find(entry.name); found != panel.taken_slots().end())
                check(*found->second, unsigned(i));
    // Two names side by side in a row have one delimiter between them.
    size_t neighbours = 0;
    for (size_t i = 0; i + 1 < list.slot_count(); ++i)
        neighbours += (i + 1) % panel.max_in_row() != 0;
    if (panel.delimiter())
        EXPECT_EQ(delimiters.size(), neighbours) << when;
    return looked;
}

class TitleNamesList : public ::testing::TestWithParam<std::string> {};

TEST_P(TitleNamesList, EveryNameShowsInTheSerifWholeInItsCellClearOfTheDelimiters)
{
    const std::string language = GetParam();
    int scenes_with_lists = 0, names = 0;
    std::vector<titletest::DemoScene> scenes;
    {
        logictest::DemoPackages mounted(language);
        ASSERT_TRUE(mounted.mounted());
        scenes = titletest::demo_scenes();
    }
    ASSERT_GE(scenes.size(), 5u);
    for (const titletest::DemoScene& scene_of : scenes) {
        SCOPED_TRACE(scene_of.name);
        ScenePlay play(language, scene_of);
        ASSERT_TRUE(play.demo.mounted());
        ASSERT_TRUE(play.start());
        const auto list = play.list();
        if (!list)
            continue; // a scene without things to find by name
        ++scenes_with_lists;
        Ferrowick3NecessaryObjectsByNameControl four_by_three(*list, false), wide(*list, true);
        ASSERT_EQ(wide.settings_path(), "root/gui/necessary_objects_by_name_wide");
        // Found one by one, as the player finds them, until the list is done.
        for (int round = 0; round < 20 && list->entry_count() > 0; ++round) {
            for (auto* panel : {&four_by_three, &wide}) {
                panel->request_relayout();
                names += expect_names_fit(*panel, *list, panel->settings_path() + " round " + std::to_string(round));
            }
            const auto found = list->entry(0);
            play.session.actions_dispatcher().dispatch(make_click_takeable_object_action(found));
            for (int frame = 0; frame < 200 && found->owner(); ++frame)
                play.step(0.05f);
            ASSERT_FALSE(found->owner()) << found->name() << " was not taken";
            play.step();
            if (language == "de" && scene_of.name == "workshop" && round == 0) {
                four_by_three.request_relayout();
                std::vector<uint32_t> shown = draw_panel(four_by_three);
                testsupport::expect_matches_reference(shown, four_by_three.dimensions().width(),
                                                      four_by_three.dimensions().height(), "names_list_workshop_de");
            }
        }
    }
    EXPECT_GE(scenes_with_lists, 2) << "the cellar and the workshop";
    EXPECT_GE(names, 40);
}

INSTANTIATE_TEST_SUITE_P(Languages, TitleNamesList, ::testing::Values("en", "de"));

} // namespace
