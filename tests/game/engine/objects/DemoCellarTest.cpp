// The demo's cellar as the engine builds it from its level data: an oil can that is too dark to take
// until the cellar's mark is set, three coins collected by kind into one inventory item, and a group
// of two ambient sounds.
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByTypeSceneObject.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/objects/SoundsSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/support/SceneExitServices.h"

#include "game/logic/ActionNames.h"
#include "game/logic/GameObjects.h"

#include "resources/AmbientSoundsManager.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace objectstest;
using enginetest::GlobalInventoryItemGameObject;
using enginetest::InventoryGameObject;
using enginetest::InventoryItemGameObject;

namespace {

// cellar_folder below is built from this string, so demo must stay above it: globals of one source
// file are initialised from top to bottom.
const std::string demo = std::string(VELMORA_TEST_DATA) + "/../../demo";
const std::string cellar_folder = demo + "/packages/data/data/objects/manor/cellar";

// Reads the whole file in binary, so the bytes come through without line-end conversion. A file
// that cannot be opened gives an empty string and no error, so a wrong path shows itself later,
// when the level's objects are not there.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// "have_marks" holds once the cellar is lit; every other condition holds.
class CellarConditions : public SceneExitServices {
public:
    // Compares the record's whole "conditions" text. A record with another text passes whether the
    // cellar is lit or not, and the scene argument plays no part.
    bool test_active_conditions(const NamedProperties& record, logic::BaseScene*) override
    {
        std::string text;
        record.get_text(tovak::BasicStrDup("conditions"), text);
        return text != "have_marks" || lit;
    }
    // The test keeps its own pointer to the installed object, so setting this changes the answer
    // from the next query on, with no need to install again.
    bool lit = false;
};

// Both a scene object and an AmbientSource, so it can be put into the scene beside the cellar's
// own objects. Saving and loading do nothing, as it has no state.
class CellarSounds : public logic::BaseSceneObject, public AmbientSource {
public:
    const char* class_name() const override { return "class objectstest::CellarSounds"; }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    // The sounds of the cellar's folder.
    int32_t resource_type(const std::string& id) const override
    {
        // Drops the part up to the first slash: "sounds/drip" becomes "drip". Without a slash,
        // find gives npos, and npos + 1 wraps to 0, so the whole id is kept.
        const std::string name = id.substr(id.find('/') + 1);
        // Ambients::play tests just the sign of this: negative means that the folder has no such
        // sound.
        return std::filesystem::exists(cellar_folder + "/sounds/" + name + ".wav") ? 5 : -1;
    }
    std::shared_ptr<tovak::popcap::Sound> sound(const std::string&) override { return nullptr; }
    int32_t music_id(const std::string&) override { return -1; }
};

// Writes down what would be played instead of playing it, so the test can compare names and order.
class Ambients : public AmbientSoundsManager {
public:
    int32_t play(const std::string& name, AmbientSource& source, bool loop) override
    {
        if (source.resource_type(name) < 0)
            return -1;
        // A looping sound is told apart by its suffix: "sounds/wind" started as a loop is kept as
        // "sounds/wind loop".
        started.push_back(name + (loop ? " loop" : ""));
        // Handles count from 1, the first sound started getting 1, so they cannot be mixed up with
        // the -1 of a refused one.
        return int32_t(started.size());
    }
    void update(float) override {}
    // A started sound is never reported as ended.
    bool is_playing(int32_t) const override { return true; }
    void set_volume(int32_t, double) override {}
    void stop(int32_t) override {}
    void stop_all() override {}
    std::vector<std::string> started;
};

} // namespace

TEST(DemoCellar, TheOilCanWantsLightTheCoinsBecomeOneItemAndTheDripsPlay)
{
    auto conditions = std::make_shared<CellarConditions>();
    SceneExitServices::install(conditions);
    std::shared_ptr<Ambients> ambients;
    // The maker fills the test's own pointer, which stays null until a manager is asked for; the
    // ASSERT_TRUE(ambients) further down relies on that. It captures a local by reference, so it
    // has to be replaced before the test returns.
    SoundsSceneObject::set_manager_maker([&ambients] {
        ambients = std::make_shared<Ambients>();
        return ambients;
    });
    // A constant in place of chance makes the order of the started sounds repeatable.
    SoundsSceneObject::set_random_source([] { return 0; });
    NecessaryObjectsByTypeSceneObject::set_flight_maker({}); // every take arrives at once
    {
        Harness h(slurp(demo + "/packages/xml/xml/levels/cellar.xml"), "cellar");
        register_scene_object_factories();
        auto inventory = std::make_shared<InventoryGameObject>();
        h.game->add_game_object(inventory);
        std::vector<std::string> clicked;
        logic::PacketActionRegistrator clicks(&h.dispatcher());
        // Keeps the name of the item that the event carries, or "-" if it carries something else,
        // so a wrong sender shows up in the comparison.
        clicks.add(ids::click_inventory_item, [&clicked](const logic::BaseAction& a) {
            auto item = static_cast<const logic::GameEvent&>(a).as<InventoryItemSceneObject>();
            clicked.push_back(item ? item->name() : "-");
        });
        for (const char* name : {"oil_can", "coin_1", "coin_2", "coin_3"})
            h.scene->resources->images[name] = opaque_image(8, 8);

        SceneObjects objects;
        build_scene_objects("cellar", *h.scene->resources, objects);
        std::map<std::string, std::shared_ptr<RenderableSceneObject>> by_name;
        h.scene->add_object(std::make_shared<CellarSounds>());
        for (const auto& o : objects) {
            by_name[o->name()] = o;
            h.scene->add_object(o);
        }
        auto sounds = std::make_shared<SoundsSceneObject>();
        auto coins = std::make_shared<NecessaryObjectsByTypeSceneObject>();
        h.scene->add_object(sounds);
        h.add_and_start(coins);

        // Too dark: the can's refusal runs; lit, the click takes it.
        auto can = std::dynamic_pointer_cast<InventoryItemSceneObject>(by_name["oil_can"]);
        ASSERT_TRUE(can);
        can->on_click({0, 0});
        EXPECT_TRUE(clicked.empty());
        // The refusal is seen from both sides: no inventory click was sent, and the last event of
        // the scene is the sound.
        EXPECT_EQ(h.scene->events.back(), "custom_action play_sound");
        conditions->lit = true;
        can->on_click({0, 0});
        EXPECT_EQ(clicked, std::vector<std::string>{"oil_can"});

        // The three coins by kind.
        NamedProperties task{tovak::BasicStrDup(std::string("items_by_type_task"))};
        // The task names the kind "coin", not an object; coin_1, coin_2 and coin_3 count towards
        // it, hence one kind that needs 3.
        task.set_text(tovak::BasicStrDup(std::string("name")), "coin");
        h.dispatcher().dispatch(logic::CustomActionEvent(task));
        ASSERT_EQ(coins->kinds().size(), 1u);
        EXPECT_EQ(coins->kinds()[0]->needed(), 3u);
        h.scene->update(0.1f);
        for (const char* name : {"coin_1", "coin_2", "coin_3"})
            h.dispatcher().dispatch(logic::GameEvent(ids::click_takeable_object, by_name[name]));
        // The third coin completes the kind, which then leaves the list, and the collected item
        // has a slot in the inventory.
        EXPECT_TRUE(coins->kinds().empty());
        EXPECT_NE(inventory->find_slot("coin_collected"), -1);

        // The drips: the wind loops from the start, the drip after its start delay.
        ASSERT_TRUE(ambients);
        EXPECT_EQ(sounds->groups().at("drips")->sounds.size(), 2u);
        h.scene->update(1.0f);
        EXPECT_EQ(ambients->started, (std::vector<std::string>{"sounds/wind loop", "sounds/drip"}));
    }
    // The harness and the objects in it went with the block above, so the hooks are taken away
    // after their users.
    SoundsSceneObject::set_manager_maker({});
    SoundsSceneObject::set_random_source({});
    SceneExitServices::install(nullptr);
}
