// The file-writing tools on the demo's built packages: T in the hall writes "psd_scenes/hall.psd"
// (its composite is tests/data/golden/psd_export_hall.png) and asks for it to be opened.
#include "devtools/files/InputMaskBuilder.h"
#include "devtools/files/SceneExport.h"
#include "tests/devtools/files/PsdReading.h"
#include "titles/velmora/TitleInGameFixture.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/engine/DeveloperTools.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Paths.h"
#include "support/GoldenPicture.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
namespace ids = tovak::popcap_game::ids;

class HallFiles : public titletest::TitleInGame {
protected:
    void TearDown() override
    {
        std::filesystem::current_path(previous_folder);
        kr::KestrelRoadScene::Hooks hooks = kr::KestrelRoadScene::installed_hooks();
        hooks.open_file = nullptr;
        kr::KestrelRoadScene::set_hooks(hooks);
        TitleInGame::TearDown();
    }
    std::filesystem::path previous_folder = std::filesystem::current_path();
    testsupport::TempDir work;
};

TEST_F(HallFiles, TInTheHallWritesItsLayersAndAsksForTheFileToOpen)
{
    std::shared_ptr<tovak::popcap_game::logic::BaseGame> game;
    ASSERT_TRUE(start_at_the_hall(game));
    std::vector<std::string> opened;
    kr::KestrelRoadScene::Hooks hooks = kr::KestrelRoadScene::installed_hooks();
    ASSERT_TRUE(hooks.export_scene) << "installed at start-up";
    hooks.open_file = [&](const std::string& path) { opened.push_back(path); };
    kr::KestrelRoadScene::set_hooks(hooks);
    std::filesystem::current_path(work.path());

    system->game_session()->actions_dispatcher().dispatch(kr::TwoFlagsAction(ids::make_psd_from_scene, true, false));
    ASSERT_EQ(opened, (std::vector<std::string>{"psd_scenes/hall.psd"}));
    const psdtest::Document d = psdtest::read_document(testsupport::read_file(work.file("psd_scenes/hall.psd")));
    ASSERT_TRUE(d.good);
    std::vector<std::string> names;
    for (const auto& r : d.records)
        names.push_back(r.name);
    // Every kind of layer: a shadow, a full image, an input mask, button states, a 3-D anchor.
    for (const char* layer :
         {"chest", "chest_shadow", "key_full_image", "door_input", "lamp_switch_button_active", "lamp_a3d"})
        EXPECT_NE(std::find(names.begin(), names.end(), layer), names.end()) << layer;
    // The chest's shadow lies right below the chest (hidden beneath it on the composite).
    const auto shadow = std::find(names.begin(), names.end(), "chest_shadow");
    ASSERT_NE(shadow, names.end());
    ASSERT_NE(shadow + 1, names.end());
    EXPECT_EQ(*(shadow + 1), "chest");
    // The chest's group holds the key and the medal.
    const auto folder = std::find_if(d.records.begin(), d.records.end(),
                                     [](const psdtest::Record& r) { return r.section == 2 && r.name == "chest"; });
    ASSERT_NE(folder, d.records.end());
    EXPECT_TRUE(folder->hidden);
    auto divider = folder;
    while (divider != d.records.begin() && divider->section != 3)
        --divider;
    std::vector<std::string> inside;
    for (auto r = divider + 1; r != folder; ++r)
        inside.push_back(r->name);
    EXPECT_NE(std::find(inside.begin(), inside.end(), "key"), inside.end());
    EXPECT_NE(std::find(inside.begin(), inside.end(), "medal"), inside.end());

    std::vector<uint32_t> composite = d.composite;
    testsupport::expect_matches_reference(composite, d.width, d.height, "psd_export_hall");
}

// "Create input mask" on the hall's door: the builder over the hall (the door's red box, the veil,
// three points and two lines: tests/data/golden/input_mask_builder_door.png); Enter writes the
// door's mask into the working folder.
TEST_F(HallFiles, TheDoorsMaskIsDrawnOverTheHallAndWritten)
{
    std::shared_ptr<tovak::popcap_game::logic::BaseGame> game;
    ASSERT_TRUE(start_at_the_hall(game));
    std::shared_ptr<tovak::popcap_game::devtools::CreateInputMaskControl> builder;
    kr::set_input_mask_control_maker([&](const tovak::popcap_game::logic::BaseAction& record) {
        auto made = tovak::popcap_game::devtools::make_create_input_mask_control(record);
        builder = std::dynamic_pointer_cast<tovak::popcap_game::devtools::CreateInputMaskControl>(made);
        return made;
    });
    auto* game_object = dynamic_cast<kr::KestrelRoadGame*>(game.get());
    ASSERT_TRUE(game_object);
    auto hall = game_object->held_scene("hall");
    ASSERT_TRUE(hall);
    auto door = kr::find_scene_object<kr::MaterialSceneObject>(*hall, "door");
    ASSERT_TRUE(door);
    std::filesystem::current_path(work.path());

    system->game_session()->actions_dispatcher().dispatch(kr::ObjectPointerAction(ids::create_input_mask, door.get()));
    ASSERT_TRUE(builder) << "the in-game screen made the builder for the door";
    tovak::popcap::Input input;
    for (auto [x, y] : {std::pair{730, 260}, std::pair{840, 250}, std::pair{820, 520}}) {
        input.set_cursor_position({x, y});
        builder->process_event(tovak::popcap::SelectPressEvent(input, false, -1));
    }
    frames(2);
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "input_mask_builder_door");

    // Before: the door answers on its whole body, its lower left corner too, which the new triangle
    // leaves out.
    const tovak::math::Point2<int> inside_new{797, 343}, outside_new{712, 545};
    EXPECT_EQ(kr::KestrelRoadSceneInputHandler::hit_test(*hall, inside_new, nullptr, false), door);
    EXPECT_EQ(kr::KestrelRoadSceneInputHandler::hit_test(*hall, outside_new, nullptr, false), door);
    builder->process_event(tovak::popcap::KeyPressEvent(input, 13));
    std::string folder = kr::sub_scene_objects_path("hall", "");
    std::replace(folder.begin(), folder.end(), '\\', '/');
    bool written = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(work.path()))
        written = written || entry.path().filename() == "door_input.om";
    EXPECT_TRUE(written) << "below " << folder;
    // The scene reads the written mask from the working copy: a click inside it reaches the door.
    door = kr::find_scene_object<kr::MaterialSceneObject>(*hall, "door");
    ASSERT_TRUE(door);
    door->load_input_mask();
    ASSERT_TRUE(door->input_mask()) << "the door's own mask, not its picture, answers";
    EXPECT_EQ(door->input_mask()->GetWidth(), 840 - 730) << "the new mask, not the packed body's";
    EXPECT_EQ(kr::KestrelRoadSceneInputHandler::hit_test(*hall, inside_new, nullptr, false), door);
    EXPECT_NE(kr::KestrelRoadSceneInputHandler::hit_test(*hall, outside_new, nullptr, false), door);
    kr::set_input_mask_control_maker({});
}

} // namespace
