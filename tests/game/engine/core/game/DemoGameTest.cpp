#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/EngineStartup.h"
#include "game/engine/core/builder/SceneBuilderServices.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/objects/ButtonSceneObject.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Lock.h"

#include "game/engine/base/data/LevelData.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/core/game/SceneDependencies.h"

#include "animation/render/AnimationLoader.h"
#include "media/ExtendedMemoryImage.h"
#include "paklib/PakApi.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/Group.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/FileReader.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "support/engine/game/StandInScenes.h"
#include "tests/game/engine/core/game/DemoClicks.h"
#include "tests/game/logic/DemoPackages.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include "tests/game/engine/core/game/DemoClicks.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tovak::popcap_game::kr_engine;
using enginetest::GlobalInventoryItemGameObject;
using enginetest::InventoryItemGameObject;
using tovak::popcap::PropertyManagerSelecter;

// The sample game played from its packages: the level set begins at the hall, the game is saved
// with the hall pending and comes back with it, and the demo scenes' links lead through all three.
TEST(DemoGame, BeginsSavesAndLoadsTheSampleLevelSet)
{
    logictest::DemoPackages demo;
    ASSERT_TRUE(demo.mounted());
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    PropertyManagerSelecter::set_instance(selecter);

    auto game = std::make_shared<enginetest::StandInGame>();
    ASSERT_TRUE(game->init("kr_engine"));
    EXPECT_EQ(game->level_set_name(), "kr_engine");
    // Outside design mode: the inventory, the hint object and the zoomed content factory.
    ASSERT_EQ(game->game_objects_count(), 3u);
    EXPECT_TRUE(find_game_object<tovak::popcap_game::kr_engine::BaseInventoryGameObject>(*game));
    EXPECT_TRUE(find_game_object<BaseHintGameObject>(*game));
    EXPECT_TRUE(find_game_object<BaseZoomedContentFactory>(*game));
    EXPECT_EQ(game->object_lookup().hint(), find_game_object<BaseHintGameObject>(*game));
    ASSERT_TRUE(game->select_start_scene("hall"));
    ASSERT_TRUE(game->next_scene());
    EXPECT_EQ(game->next_scene()->name(), "hall");

    for (const std::string& scene : game->scenario()->scene_order()) {
        level_files(scene);
        auto built = game->new_scene(scene);
        ASSERT_TRUE(built) << scene;
        std::set<std::string> neighbours;
        neighbour_scene_names(*built, neighbours);
        for (const std::string& next : neighbours)
            game->add_scene_link(scene, next);
    }
    std::list<std::string> route;
    ASSERT_TRUE(KestrelRoadGameScenario::find_scene_route("hall", "cellar", game->scene_links(), route));
    EXPECT_EQ(route, (std::list<std::string>{"hall", "attic", "cellar"}));

    testsupport::TempDir profiles;
    KestrelRoadGameSession session(profiles.path());
    auto user = std::make_shared<tovak::popcap_game::logic::User>(u"Tester", "1");
    ASSERT_TRUE(session.save_game(game, user, false));
    unregister_level_file("hall");
    ASSERT_FALSE(selecter->manager("hall"));

    auto loaded = std::dynamic_pointer_cast<KestrelRoadGame>(session.load_game("kr_engine", user, false));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->level_set_name(), "kr_engine");
    ASSERT_TRUE(loaded->next_scene());
    EXPECT_EQ(loaded->next_scene()->name(), "hall");
    EXPECT_FALSE(loaded->current_scene());
    EXPECT_TRUE(selecter->manager("hall"));
    EXPECT_EQ(loaded->game_objects_count(), 3u);
    EXPECT_EQ(loaded->scene_links(), game->scene_links());
    EXPECT_TRUE(loaded->scenario()); // made anew from the scenario file
    loaded->remove_game_objects();
    EXPECT_EQ(loaded->game_objects_count(), 0u);
    PropertyManagerSelecter::set_instance(nullptr);
}

namespace {

// The engine's game as the program plays it; only whether a scene's pictures are loaded is the
// test's to say, once the scene's group was described and asked for (loading pictures is the group
// manager's own business).
class DemoEngineGame : public KestrelRoadGame {
public:
    bool visible_objects_ready(const std::string& scene) const override { return ready.count(scene) != 0; }
    std::set<std::string> ready;
};

std::string text_of(const tovak::popcap_game::NamedProperties& action, const char* key)
{
    std::string text;
    action.get_text(tovak::BasicStrDup(std::string(key)), text);
    return text;
}

// The change_scene record of an object's action list in the level data, with its defaults.
ActionPtr change_scene_of(const std::string& scene, const std::string& object)
{
    const std::string path = "root/scenes/" + scene + "/objects/" + object + "/actions";
    tovak::popcap::PopCapPropertyHolder holder(path, scene);
    ActionList actions;
    read_actions(holder.value("actions", std::string()), path, scene, actions);
    for (const ActionPtr& action : actions)
        if (action->name.str() == "change_scene")
            return action;
    return {};
}

} // namespace

// The sample game played on its packages with the engine's scenes, builder and action runtime: it
// starts at the hall (the game's start list runs), reaches the attic by the change_scene of the
// hall's door, prepares the cellar in the background and, once the cellar's pictures are ready,
// enters it on the worker; saved and loaded through the session it is where it was, and the links
// it recorded lead from the hall through the attic to the cellar.
TEST(DemoGame, PlaysFromTheHallThroughTheAtticToTheCellar)
{
    logictest::DemoPackages demo;
    ASSERT_TRUE(demo.mounted());
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    PropertyManagerSelecter::set_instance(selecter);
    install_action_runtime_hooks();
    register_templates_property_manager();
    tovak::resources::GroupResourceManager manager;
    tovak::popcap::set_group_resource_manager(&manager);
    testsupport::OnScopeExit restore([] {
        tovak::popcap::set_group_resource_manager(nullptr);
        clear_custom_action_readers();
        PropertyManagerSelecter::set_instance(nullptr);
    });

    testsupport::TempDir profiles;
    KestrelRoadGameSession session(profiles.path());
    auto user = std::make_shared<tovak::popcap_game::logic::User>(u"Tester", "1");
    session.set_user(user);
    std::vector<std::string> custom; // scene: custom action[:name]
    tovak::popcap_game::logic::PacketActionRegistrator listener(&session.actions_dispatcher());
    listener.add(tovak::popcap_game::ids::custom_action, [&](const tovak::popcap_game::logic::BaseAction& a) {
        const auto& properties = static_cast<const tovak::popcap_game::logic::CustomActionEvent&>(a).properties;
        const std::string name = text_of(properties, "name");
        custom.push_back(properties.name.str() + (name.empty() ? "" : ":" + name));
    });

    auto game = std::make_shared<DemoEngineGame>();
    game->set_autosave_on_scene_change(false);
    ASSERT_TRUE(game->init("kr_engine"));
    ASSERT_TRUE(game->select_start_scene("hall"));
    session.attach_game(game, false);
    game->update(0.01f); // enters the hall
    game->update(0.01f); // the start list, then the hall's queued actions
    ASSERT_TRUE(game->current_scene());
    ASSERT_TRUE(std::dynamic_pointer_cast<KestrelRoadScene>(game->current_scene()));
    EXPECT_EQ(game->current_scene()->name(), "hall");
    EXPECT_TRUE(game->has_global_mark("game_started"));
    EXPECT_TRUE(game->preparing("attic") || game->visited("attic")); // the hall's neighbour

    custom.clear();
    const ActionPtr to_attic = change_scene_of("hall", "door");
    ASSERT_TRUE(to_attic);
    EXPECT_EQ(text_of(*to_attic, "name"), "attic");
    EXPECT_EQ(text_of(*to_attic, "start_new"), "false");
    session.actions_dispatcher().dispatch(tovak::popcap_game::logic::CustomActionEvent(*to_attic));
    game->update(0.01f); // the attic was not ready: the switch runs on the main thread
    ASSERT_EQ(game->current_scene()->name(), "attic");
    EXPECT_FALSE(game->worker_running());
    game->update(0.01f);
    ASSERT_GE(custom.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(custom.begin(), custom.begin() + 9),
              (std::vector<std::string>{
                  "change_scene:attic", "execute:on_start", "set_global_mark:attic_seen", "start_script:attic_puzzle",
                  "activate_task:open_trunk", "activate_scene_task:attic_lamp", "enable_items_by_contour",
                  "execute:on_visit", "inc_counter:attic_visits"})); // the stored start list runs before the visit list

    // The cellar is prepared in the background; its groups reach the manager, its pictures are
    // asked for once it is harvested.
    const tovak::BasicStrDup cellar_pictures(std::string("cellar_visible_objects"));
    ASSERT_TRUE(testsupport::eventually([&] {
        game->update(0);
        return manager.request_of(cellar_pictures).has_value();
    }));
    EXPECT_EQ(manager.request_of(cellar_pictures)->first, 2);
    ASSERT_TRUE(manager.find_group(cellar_pictures));
    // The cellar's visible pictures and sounds (the mouse's squeak, the murmur when it is too dark,
    // the strongbox and the gear among them, the inventory pictures of every item of the game, the
    // hall's key and medal among them, the strongbox's lock, whose animation is listed once, and the mouse,
    // which the cellar's script runs from its start, and the hidden candle, which its trigger
    // lights as the cellar starts after the attic's lamp, the open strongbox, the garden key (and
    // its inventory picture), the open garden door, the tapped barrel and the coin it lets out,
    // shown by the play, the ladder up to the attic, and the input masks of the two coins with a
    // hole and of the coiled rope);
    // no picture waits among the invisible objects.
    std::string visible_paths;
    for (const auto& resource : manager.find_group(cellar_pictures)->resources())
        visible_paths += resource.path.str() + " ";
    EXPECT_EQ(manager.find_group(cellar_pictures)->resource_count(), 40u) << visible_paths;
    for (const char* picture : {"cellar/mouse", "cellar/inventory/medal", "cellar/inventory/key", "cellar/candle",
                                "cellar/inputs/coin_1_input", "cellar/inputs/rope_input"})
        EXPECT_NE(visible_paths.find(picture), std::string::npos) << picture << " in " << visible_paths;
    const auto hidden = manager.find_group(tovak::BasicStrDup(std::string("cellar_invisible_objects")));
    EXPECT_TRUE(!hidden || hidden->resource_count() == 0);
    ASSERT_TRUE(game->visited("cellar"));

    game->ready.insert("cellar");
    const ActionPtr to_cellar = change_scene_of("attic", "lamp");
    ASSERT_TRUE(to_cellar);
    session.actions_dispatcher().dispatch(tovak::popcap_game::logic::CustomActionEvent(*to_cellar));
    {
        // The worker needs the game-logic lock: held here, the switch waits on it.
        tovak::popcap_game::logic::GameLogicLock hold(tovak::popcap_game::logic::game_logic_mutex());
        game->update(0.01f);
        EXPECT_TRUE(game->worker_running());
        EXPECT_FALSE(game->is_update_enabled());
        EXPECT_EQ(game->current_scene()->name(), "attic");
    }
    game->join_worker();
    EXPECT_TRUE(game->is_update_enabled());
    ASSERT_EQ(game->current_scene()->name(), "cellar");
    EXPECT_GT(game->current_scene()->objects_count(), 1u);

    ASSERT_TRUE(session.save_game(game, user, false));
    auto loaded = std::dynamic_pointer_cast<KestrelRoadGame>(session.load_game("kr_engine", user, false));
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->current_scene());
    EXPECT_EQ(loaded->current_scene()->name(), "cellar");
    EXPECT_TRUE(loaded->visited_scene("hall") && loaded->visited_scene("attic"));
    EXPECT_TRUE(loaded->has_global_mark("game_started"));
    std::list<std::string> route;
    ASSERT_TRUE(KestrelRoadGameScenario::find_scene_route("hall", "cellar", loaded->scene_links(), route));
    EXPECT_EQ(route, (std::list<std::string>{"hall", "attic", "cellar"}));

    // The loaded game ran its start list before it was saved: not again.
    session.detach_game();
    EXPECT_FALSE(loaded->game_start_actions_pending());
    session.attach_game(loaded, false);
    custom.clear();
    loaded->update(0.01f);
    loaded->update(0.01f);
    EXPECT_EQ(std::count(custom.begin(), custom.end(), "set_global_mark"), 0) << testing::PrintToString(custom);
    session.detach_game();
}

// The hall's neighbour is prepared in the background; a prepared scene without drawn objects (here
// the builder's answers make none) is not kept,
// and its preparer is let go. Letting go of the prepared groups with no scene left unloads only the
// other preloading scenes.
TEST(DemoGame, APreparationWithoutDrawnObjectsIsNotKept)
{
    logictest::DemoPackages demo;
    ASSERT_TRUE(demo.mounted());
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    PropertyManagerSelecter::set_instance(selecter);
    tovak::resources::GroupResourceManager manager;
    tovak::popcap::set_group_resource_manager(&manager);
    SceneBuilderServices::install(std::make_shared<SceneBuilderServices>()); // the builder makes no objects
    testsupport::OnScopeExit restore([] {
        SceneBuilderServices::install(nullptr);
        tovak::popcap::set_group_resource_manager(nullptr);
        PropertyManagerSelecter::set_instance(nullptr);
    });
    testsupport::TempDir profiles;
    KestrelRoadGameSession session(profiles.path());
    auto game = std::make_shared<KestrelRoadGame>();
    game->set_autosave_on_scene_change(false);
    ASSERT_TRUE(game->init("kr_engine"));
    ASSERT_TRUE(game->select_start_scene("hall"));
    session.attach_game(game, false);
    game->update(0);
    ASSERT_EQ(game->current_scene()->name(), "hall");
    EXPECT_EQ(game->preloading_scenes(), std::set<std::string>{"attic"});
    EXPECT_TRUE(testsupport::eventually([&] {
        game->update(0);
        return !game->preparing("attic");
    }));
    EXPECT_FALSE(game->visited("attic"));

    const auto order = [&](const char* group) {
        const auto request = manager.request_of(tovak::BasicStrDup(std::string(group)));
        return request ? request->first : -1;
    };
    EXPECT_EQ(order("attic_visible_objects"), 2); // asked for once prepared
    game->release_prepared_groups("", "attic");   // the entered scene keeps its groups
    EXPECT_EQ(order("attic_visible_objects"), 2);
    EXPECT_TRUE(game->preloading_scenes().empty());
    game->preload_neighbours();
    game->release_prepared_groups("", "hall");
    EXPECT_EQ(order("attic_visible_objects"), 0);
    EXPECT_EQ(order("attic_invisible_objects"), 0);
    EXPECT_EQ(order("hall_invisible_objects"), 1); // no scene left: the hall's stay
    session.detach_game();
}

namespace {

// The engine game started as the program starts it, on the built demo packages, at the scene given.
class DemoStart {
public:
    std::shared_ptr<KestrelRoadScene> start(const std::string& scene)
    {
        if (!demo.mounted())
            return nullptr;
        PropertyManagerSelecter::set_instance(selecter);
        install_action_runtime_hooks();
        register_templates_property_manager();
        tovak::popcap::set_group_resource_manager(&manager);
        session.set_user(std::make_shared<tovak::popcap_game::logic::User>(u"Tester", "1"));
        game->set_autosave_on_scene_change(false);
        if (!game->init("kr_engine") || !game->select_start_scene(scene))
            return nullptr;
        session.attach_game(game, false);
        game->update(0.01f); // enters the scene
        game->update(0.01f); // its objects start
        return std::dynamic_pointer_cast<KestrelRoadScene>(game->current_scene());
    }

    ~DemoStart()
    {
        session.detach_game();
        tovak::popcap::set_group_resource_manager(nullptr);
        clear_custom_action_readers();
        PropertyManagerSelecter::set_instance(nullptr);
    }

    logictest::DemoPackages demo;
    std::shared_ptr<PropertyManagerSelecter> selecter = std::make_shared<PropertyManagerSelecter>();
    tovak::resources::GroupResourceManager manager;
    testsupport::TempDir profiles;
    KestrelRoadGameSession session{profiles.path()};
    std::shared_ptr<DemoEngineGame> game = std::make_shared<DemoEngineGame>();
};

} // namespace

// The program's own start: without any builder answers installed by the test, the engine's scene
// builder makes a scene's objects through the scene-object library, each in the scene as the objects
// see it, a material object drawn with the picture of the scene's resources object, and the items to
// find by name with their task list.
TEST(DemoGame, AStartSceneIsBuiltWithItsObjectsFromTheSceneData)
{
    DemoStart run;
    auto cellar = run.start("cellar");
    ASSERT_TRUE(cellar);
    ASSERT_EQ(cellar->name(), "cellar");
    ASSERT_TRUE(cellar->resources());

    for (const char* name : {"cellar_back", "barrel", "candle", "oil_can", "bottle", "cheese", "spoon", "rope"}) {
        auto object = find_scene_object<RenderableSceneObject>(*cellar, name);
        ASSERT_TRUE(object) << name;
        EXPECT_EQ(object_scene(*object), static_cast<ObjectScene*>(cellar.get())) << name;
    }
    EXPECT_TRUE(find_scene_object<ItemByNameSceneObject>(*cellar, "bottle"));
    EXPECT_TRUE(find_scene_object<InventoryItemSceneObject>(*cellar, "oil_can"));
    bool by_name_task = false;
    for (size_t i = 0; i < cellar->tovak::popcap_game::logic::BaseScene::objects_count(); ++i)
        by_name_task |= dynamic_cast<NecessaryObjectsByNameSceneObject*>(
                            cellar->tovak::popcap_game::logic::BaseScene::object_at(unsigned(i)).get()) != nullptr;
    EXPECT_TRUE(by_name_task);

    auto barrel = find_scene_object<MaterialSceneObject>(*cellar, "barrel");
    ASSERT_TRUE(barrel);
    ASSERT_NE(object_scene(*barrel), nullptr);
    EXPECT_EQ(object_scene(*barrel)->scene_resources(), std::static_pointer_cast<ObjectResources>(cellar->resources()));
    auto drawn = std::dynamic_pointer_cast<SceneObjectRenderable>(barrel->renderable());
    ASSERT_TRUE(drawn);
    // Its picture is the scene's "barrel" (loaded through the group manager, which the test leaves be).
    EXPECT_EQ(barrel->resource_id(), "barrel");
    EXPECT_EQ(cellar->resources()->kind("barrel"), ObjectResources::picture);
    EXPECT_NE(cellar->resources()->path("barrel").find("cellar/barrel"), std::string::npos);
    std::vector<std::string> ids;
    cellar->resources()->ids(ids);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "barrel"), 1);
    EXPECT_EQ(cellar->resources()->kind("no_such_picture"), ObjectResources::unknown);
}

namespace {

// Answers the animation's textures that the mounted packages hold with a blank picture.
class TextureCheck : public tovak::popcap::a3d::AnimationLoaderBase {
public:
    std::shared_ptr<Sexy::Image> load_image(const std::string& path, bool) override
    {
        asked.push_back(path);
        if (!paklib::pak_file_exists(path + ".png"))
            return nullptr;
        ++found;
        auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
        image->Create(1, 1);
        return image;
    }
    std::string resolve_path(const std::string& path) override { return path; }
    int load_sound(const std::string&, std::shared_ptr<void>&) override { return -1; }
    std::vector<std::string> asked;
    int found = 0;
};

} // namespace

// The hall's lamp is an animation in a folder of its own beside its texture, named by the hall's
// description file, so the hall's pictures are not taken for an animation folder's: the running hall
// has every object of its level data, and the lamp's animation finds its texture beside it.
TEST(DemoGame, TheRunningHallHasAllItsObjectsBesideItsAnimatedLamp)
{
    DemoStart run;
    auto hall = run.start("hall");
    ASSERT_TRUE(hall);
    ASSERT_EQ(hall->name(), "hall");
    ASSERT_TRUE(hall->resources());
    for (const char* name :
         {"hall_back", "chest", "key", "medal", "lamp_switch", "door", "lamp", "hook", "coin", "feather", "ring"})
        EXPECT_TRUE(find_scene_object<RenderableSceneObject>(*hall, name)) << name;
    EXPECT_EQ(hall->resources()->kind("lamp"), ObjectResources::animation_kind);
    EXPECT_EQ(hall->resources()->kind("door"), ObjectResources::picture);
    EXPECT_EQ(hall->resources()->kind("lamp/glow"), ObjectResources::unknown);    // the animation's texture
    EXPECT_EQ(hall->resources()->kind("effects/glow"), ObjectResources::picture); // the script's glow
    EXPECT_FALSE(find_scene_object<RenderableSceneObject>(*hall, "effects/glow"));
    auto lamp = find_scene_object<RenderableSceneObject>(*hall, "lamp");
    ASSERT_TRUE(lamp);
    // The test leaves the group manager be, so the animation is read here: its texture is found
    // beside it in the package.
    TextureCheck textures;
    auto animation = tovak::popcap::a3d::load_animation(hall->resources()->path("lamp"), 2, textures);
    ASSERT_TRUE(animation);
    EXPECT_TRUE(animation->is_looped());
    EXPECT_EQ(textures.asked, (std::vector<std::string>{"data/objects/manor/hall/lamp/glow"}));
    EXPECT_EQ(textures.found, 1);
}

// The hall's lamp switch, as the guide asks, switches the lamp on: the lamp, dark until then,
// shows, and the global mark "lamp_lit" that the attic's lamp wants for its way to the cellar is set.
TEST(DemoGame, TheHallsSwitchLightsTheLampAndMarksItLit)
{
    DemoStart run;
    // The switch is hit on its picture: the pictures are loaded from the packages.
    const Sexy::FileReader previous = Sexy::SetFileReader(logictest::read_packaged_file);
    testsupport::OnScopeExit restore([previous] { Sexy::SetFileReader(previous); });
    run.manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
    run.manager.set_thread_count(0);
    run.manager.start("", "", 2);
    auto hall = run.start("hall");
    ASSERT_TRUE(hall);
    auto lamp = find_scene_object<RenderableSceneObject>(*hall, "lamp");
    auto button = find_scene_object<ButtonSceneObject>(*hall, "lamp_switch");
    ASSERT_TRUE(lamp && button);
    EXPECT_FALSE(lamp->is_visible());
    EXPECT_FALSE(run.game->has_global_mark("lamp_lit"));
    const tovak::math::Point2<int> on_switch(button->position().x() + 12, button->position().y() + 20);
    button->on_press(on_switch);
    button->on_click(on_switch);
    for (int i = 0; i < 3; ++i)
        run.game->update(0.01f);
    EXPECT_TRUE(lamp->is_visible());
    EXPECT_TRUE(run.game->has_global_mark("lamp_lit"));
}

// The cellar's oil can played on the packages: clicked in the dark cellar it plays "too_dark" and
// stays where it is (its conditions want the scene's "cellar_lit" mark, which the cellar sets as it
// lights its candle once the attic's puzzle has lit the lamp); clicked in the lit cellar, it goes into the
// inventory with its uses from the level data; taken from the inventory into the scene's input
// handler's hand and used on the barrel, the barrel's use runs and the can leaves the inventory,
// and the next update empties the hand. (The group manager here loads no pictures, so the objects'
// point tests find nothing: the clicks and the use are given their objects.)
TEST(DemoGame, TheCellarsOilCanIsTakenCarriedAndUsedOnTheBarrel)
{
    logictest::DemoPackages demo;
    ASSERT_TRUE(demo.mounted());
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    PropertyManagerSelecter::set_instance(selecter);
    install_action_runtime_hooks();
    register_templates_property_manager();
    tovak::resources::GroupResourceManager manager;
    tovak::popcap::set_group_resource_manager(&manager);
    testsupport::OnScopeExit restore([] {
        tovak::popcap::set_group_resource_manager(nullptr);
        clear_custom_action_readers();
        PropertyManagerSelecter::set_instance(nullptr);
    });
    testsupport::TempDir profiles;
    KestrelRoadGameSession session(profiles.path());
    session.set_user(std::make_shared<tovak::popcap_game::logic::User>(u"Tester", "1"));
    std::vector<std::string> custom;
    tovak::popcap_game::logic::PacketActionRegistrator listener(&session.actions_dispatcher());
    listener.add(tovak::popcap_game::ids::custom_action, [&](const tovak::popcap_game::logic::BaseAction& a) {
        const auto& properties = static_cast<const tovak::popcap_game::logic::CustomActionEvent&>(a).properties;
        const std::string name = text_of(properties, "name");
        custom.push_back(properties.name.str() + (name.empty() ? "" : ":" + name));
    });
    auto game = std::make_shared<DemoEngineGame>();
    game->set_autosave_on_scene_change(false);
    ASSERT_TRUE(game->init("kr_engine"));
    ASSERT_TRUE(game->select_start_scene("cellar"));
    session.attach_game(game, false);
    enginetest::mark_the_hall_seen(session.actions_dispatcher());
    game->update(0.01f); // enters the cellar
    game->update(0.01f);
    enginetest::wait_for_neighbours(*game, [&] { game->update(0); }); // the attic, up the ladder
    auto cellar = std::dynamic_pointer_cast<KestrelRoadScene>(game->current_scene());
    ASSERT_TRUE(cellar);
    ASSERT_EQ(cellar->name(), "cellar");
    const auto handler = scene_input_handler(*cellar);
    ASSERT_TRUE(handler);
    const auto inventory = find_game_object<tovak::popcap_game::kr_engine::BaseInventoryGameObject>(*game);
    ASSERT_TRUE(inventory);
    std::vector<std::shared_ptr<tovak::popcap_game::BaseRenderable>> shown;
    listener.add(tovak::popcap_game::ids::add_renderable, [&](const tovak::popcap_game::logic::BaseAction& a) {
        shown.push_back(static_cast<const tovak::popcap_game::kr_engine::RenderableAction&>(a).renderable);
    });
    const tovak::BasicStrDup oil_can(std::string("oil_can"));
    auto can = find_scene_object<InventoryItemSceneObject>(*cellar, "oil_can");
    auto barrel = find_scene_object<MaterialSceneObject>(*cellar, "barrel");
    ASSERT_TRUE(can && barrel);

    // Before the cellar is lit the can is too dark to take: a click plays "too_dark" and takes nothing.
    const tovak::math::Point2<int> on_can(can->position().x() + 6, can->position().y() + 6);
    EXPECT_FALSE(can->can_take());
    custom.clear();
    can->on_click(on_can);
    EXPECT_NE(std::find(custom.begin(), custom.end(), "play_sound:too_dark"), custom.end())
        << testing::PrintToString(custom);
    EXPECT_EQ(std::find(custom.begin(), custom.end(), "click_inventory_item"), custom.end());
    game->update(0.01f);
    EXPECT_FALSE(inventory->find_item_slot(oil_can));
    EXPECT_TRUE(can->is_visible());

    // The attic's lamp lit by its puzzle, the cellar's candle burns and the can may be taken.
    const auto candle = find_scene_object<MaterialSceneObject>(*cellar, "candle");
    ASSERT_TRUE(candle);
    EXPECT_FALSE(candle->is_visible());
    tovak::popcap_game::NamedProperties light(tovak::BasicStrDup(std::string("set_global_mark")));
    light.set_text(tovak::BasicStrDup(std::string("name")), "attic_puzzle_done");
    session.actions_dispatcher().dispatch(tovak::popcap_game::logic::CustomActionEvent(light));
    game->update(0.01f);
    game->update(0.01f);
    EXPECT_TRUE(candle->is_visible());
    ASSERT_TRUE(can->can_take());
    shown.clear();
    can->on_click(on_can);
    // Its picture flies into the panel; the can is in the inventory once it has landed.
    EXPECT_TRUE(inventory->is_busy());
    ASSERT_FALSE(shown.empty());
    shown.back()->update(1.0f);
    EXPECT_FALSE(inventory->is_busy());
    ASSERT_TRUE(inventory->find_item_slot(oil_can));
    const auto item = inventory->slot_object(unsigned(inventory->find_slot("oil_can")), 0);
    game->update(0.01f); // the can leaves the cellar
    EXPECT_FALSE(can->owner());
    ASSERT_TRUE(item->target_actions("barrel"));
    EXPECT_TRUE(item->removes_from_inventory("barrel"));

    // The inventory's slot hands the can to the hand, which uses it on the barrel.
    tovak::popcap_game::NamedProperties take(tovak::BasicStrDup(std::string("take_from_inventory")));
    take.set_text(tovak::BasicStrDup(std::string("name")), "oil_can");
    session.actions_dispatcher().dispatch(tovak::popcap_game::logic::CustomActionEvent(take));
    ASSERT_EQ(handler->item_in_hand(), item);
    custom.clear();
    handler->use_item_on_target(item, barrel);
    for (const char* done : {"hide_object:barrel", "show_object:barrel_tapped", "show_object:coin_4"})
        EXPECT_NE(std::find(custom.begin(), custom.end(), done), custom.end())
            << done << " " << testing::PrintToString(custom);
    EXPECT_NE(std::find(custom.begin(), custom.end(), "remove_from_inventory:oil_can"), custom.end());
    EXPECT_FALSE(inventory->find_item_slot(oil_can));
    game->update(0.01f);
    EXPECT_FALSE(handler->item_in_hand());
    session.detach_game();
}

// The demo's exits stand in its scenes' parameters, where the scenes read them: the running hall
// finds its exit to the attic under a point of its rectangle, with the cursor the common node gives
// that exit, and the attic its exit to the cellar (beside its way back) with the cursor named after
// the exit, open once the computer is unlocked.
TEST(DemoGame, TheHallsExitLeadsToTheAtticAndTheAtticsToTheCellar)
{
    struct Case {
        const char* scene;
        const char* exit;
        const char* target;
        const char* cursor;
        tovak::math::Point2<int> inside, outside;
        const char* unlock; // the mark action that opens the way
        const char* mark;
    };
    // The stairs open once the key has unlocked the hall's door; the trapdoor once the computer is
    // unlocked.
    for (const Case& c :
         {Case{"hall", "to_attic", "attic", "exit_scene_up", {1100, 100}, {990, 100}, "set_mark", "door_unlocked"},
          Case{"attic",
               "to_cellar",
               "cellar",
               "exit_scene_to_cellar",
               {50, 700},
               {50, 590},
               "set_global_mark",
               "computer_unlocked"}}) {
        DemoStart run;
        run.selecter->add(tovak::popcap::common_property_manager_id, "xml/properties.xml"); // as the program does
        auto scene = run.start(c.scene);
        ASSERT_TRUE(scene) << c.scene;
        std::vector<std::string> names;
        scene->exit_rects().exit_names(names);
        EXPECT_NE(std::find(names.begin(), names.end(), c.exit), names.end()) << testing::PrintToString(names);
        EXPECT_EQ(scene->exit_rects().target_scene(c.exit), c.target);
        EXPECT_EQ(scene->exit_rects().cursor(c.exit), c.cursor);
        EXPECT_EQ(scene->exit_rects().change_effect(c.exit), "fade");
        EXPECT_EQ(scene->exit_rects().exit_at(c.inside, false, true), "") << c.scene << " still closed";
        tovak::popcap_game::NamedProperties unlock{tovak::BasicStrDup(std::string(c.unlock))};
        unlock.set_text(tovak::BasicStrDup(std::string("name")), c.mark);
        run.session.actions_dispatcher().dispatch(tovak::popcap_game::logic::CustomActionEvent(unlock));
        EXPECT_EQ(scene->exit_rects().exit_at(c.inside, false, true), c.exit) << c.scene;
        EXPECT_EQ(scene->exit_rects().exit_at(c.outside, false, true), "") << c.scene;
    }
}

// The key's contour is its drawing's: on the running hall built from the packages, its pictures
// loaded from them, the scene's hit test finds the key on its bow, in the eye of its bow, on its shaft
// and teeth, and not on the clear corners of its box, where the chest below answers instead.
TEST(DemoGame, TheKeyIsHitOnItsDrawingAndNotOnTheClearPartsOfItsBox)
{
    DemoStart run;
    const Sexy::FileReader previous = Sexy::SetFileReader(logictest::read_packaged_file);
    run.manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
    run.manager.set_thread_count(0);
    run.manager.start("", "", 2);
    auto hall = run.start("hall");
    ASSERT_TRUE(hall);
    auto key = find_scene_object<MaterialSceneObject>(*hall, "key");
    auto chest = find_scene_object<MaterialSceneObject>(*hall, "chest");
    ASSERT_TRUE(key && chest);
    key->set_visible(true);
    const tovak::math::Point2<int> at = key->position();
    const auto hit = [&](int x, int y) {
        return KestrelRoadSceneInputHandler::hit_test(*hall, {at.x() + x, at.y() + y}, nullptr, false);
    };
    EXPECT_EQ(hit(6, 20), key);  // the bow's rim
    EXPECT_EQ(hit(60, 19), key); // the shaft
    EXPECT_EQ(hit(69, 29), key); // a tooth
    EXPECT_EQ(hit(20, 20), key); // the bow's eye
    for (const auto& [x, y] : {std::pair{1, 1}, {78, 1}, {1, 38}, {78, 38}, {50, 32}})
        EXPECT_EQ(hit(x, y), chest) << x << ", " << y;
    Sexy::SetFileReader(previous);
}

// The demo's hint object reads its battery from the packages' common settings: full in 30 seconds.
TEST(DemoGame, TheHintBatteryFillsInThirtySeconds)
{
    logictest::DemoPackages demo;
    ASSERT_TRUE(demo.mounted());
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    PropertyManagerSelecter::set_instance(selecter);
    testsupport::OnScopeExit forget([] { PropertyManagerSelecter::set_instance(nullptr); });
    selecter->add(tovak::popcap::common_property_manager_id, "xml/properties.xml"); // as the program does
    auto game = std::make_shared<enginetest::StandInGame>();
    ASSERT_TRUE(game->init("kr_engine"));
    const auto hint = find_game_object<BaseHintGameObject>(*game);
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->charge_time(), 30.0f);
    hint->add_charge(-1);
    for (int i = 0; i < 299; ++i)
        hint->update(0.1f);
    EXPECT_LT(hint->charge(), 1.0f);
    hint->update(0.11f);
    EXPECT_EQ(hint->charge(), 1.0f);
}

// What the demo's scenes show at a click or from their start without an object visible for it
// loads with their visible objects, so the loading threads have it before it is first drawn: the
// attic's close-ups (the vase's note, the computer's pad and its answers), and the cellar's coins'
// slot and the item they become, the mouse its script runs, the strongbox's lock and the candle its
// trigger lights at the entry once the attic's puzzle is done.
TEST(DemoGame, WhatTheScenesShowAtAClickLoadsWithTheirVisibleObjects)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> scenes = {
        {"attic", {"zoom/note", "zoom/keypad", "zoom/print_done", "zoom/incorrect_password"}},
        {"cellar",
         {"cellar/mouse", "inventory/coin", "inventory/coin_collected", "strongbox/open_lock/open_lock.a3d",
          "strongbox/gear", "strongbox/medal", "cellar/candle"}},
    };
    for (const auto& [name, pictures] : scenes) {
        DemoStart run;
        auto scene = run.start(name);
        ASSERT_TRUE(scene) << name;
        std::vector<std::shared_ptr<tovak::resources::Group>> groups;
        scene->collect_resource_groups(groups);
        const auto visible = std::find_if(groups.begin(), groups.end(), [&](const auto& group) {
            return group->name().str() == resource_group_name(name, visible_objects_resources);
        });
        ASSERT_NE(visible, groups.end()) << name;
        std::vector<std::string> paths;
        for (const auto& desc : (*visible)->resources()) {
            std::string path = desc.path.str();
            std::replace(path.begin(), path.end(), '\\', '/');
            paths.push_back(path);
        }
        for (const std::string& picture : pictures)
            EXPECT_TRUE(
                std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return p.ends_with(picture); }))
                << name << ": " << picture << " in " << testing::PrintToString(paths);
    }
}
