/*
 * Runs the scene builders against a recording set of services and compares, in order, the class
 * names of the objects each builder leaves in a scene. The fixture tests set what the services
 * offer, call build(), then check its result and sometimes the completion conditions. The last two
 * tests work without the fixture: one looks at which builder registration leaves under a key, the
 * other questions the engine's own services.
 */
#include "game/engine/core/builder/HiddenObjectsSceneBuilder.h"
#include "game/engine/core/builder/EngineSceneBuilderServices.h"
#include "game/engine/objects/SceneObjectFactory.h"

#include "support/engine/builder/RecordingSceneObjects.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
using enginetest::RecordedObject;
using enginetest::RecordingBuilderServices;

namespace {

struct Scene : logic::BaseScene {
    Scene() : BaseScene("s1") {}
    const char* class_name() const override { return "class enginetest::Scene"; }
};

class SceneBuilding : public ::testing::Test {
protected:
    void SetUp() override { SceneBuilderServices::install(services); }
    // install() is static, so what it holds outlives the fixture; clearing it keeps one test's
    // services from reaching the next.
    void TearDown() override { SceneBuilderServices::install(nullptr); }

    // Returns the kinds of all objects in the scene by index, not just those this call added, so a
    // second build needs an emptied scene. The XML node is empty: the data objects come from
    // services->data.
    std::vector<std::string> build(SceneBuilder& builder)
    {
        EXPECT_TRUE(builder.build(tovak::popcap::xml::Node(), &scene));
        std::vector<std::string> kinds;
        for (size_t i = 0; i < scene.objects_count(); ++i)
            kinds.push_back(RecordingBuilderServices::kind_of(*scene.object_at(unsigned(i))));
        return kinds;
    }
    const std::vector<std::string>& conditions() const
    {
        // Index 3 is CompleteConditionSceneObject in services_first. The cast is unchecked and the
        // index needs a built scene, so call build() first and keep both places in step if the
        // order changes.
        return static_cast<const RecordedObject&>(*scene.object_at(3)).conditions;
    }

    std::shared_ptr<RecordingBuilderServices> services = std::make_shared<RecordingBuilderServices>();
    Scene scene;
};

const std::vector<std::string> services_first = {
    "SceneResourcesObject", "KeyHolderSceneObject",          "SoundsSceneObject", "CompleteConditionSceneObject",
    "LanternSceneObject",   "UltraVioletLanternSceneObject", "BlinksSceneObject"};

// The left operand is taken by value, so services_first stays unchanged while a chain of additions
// grows its own copy.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(SceneBuilding, TaskListsFollowTheDataObjects)
{
    // Picture calls for no task list, so 3 data objects yield 2 lists, and the whole scene is 7 +
    // 3 + 2 + 1 = 13 objects.
    services->data = {"ItemByNameSceneObject", "Picture", "ItemByContourSceneObject"};
    HiddenObjectsSceneBuilder builder;
    const std::vector<std::string> tail = {"NecessaryObjectsByNameSceneObject", "NecessaryObjectsByContourSceneObject",
                                           "ItemsByNameGroupManagerSceneObject"};
    EXPECT_EQ(build(builder), services_first + services->data + tail);
    EXPECT_EQ(conditions(),
              (std::vector<std::string>{"necessary_objects_by_name_taked", "necessary_objects_by_contour_taked"}));
    EXPECT_EQ(services->resources_seen, "SceneResourcesObject");
}

TEST_F(SceneBuilding, ASceneWithoutDataGetsTheServiceObjectsOnly)
{
    HiddenObjectsSceneBuilder builder;
    // The group manager is added even when there is nothing to group, giving 7 + 1 = 8 objects.
    EXPECT_EQ(build(builder), services_first + std::vector<std::string>{"ItemsByNameGroupManagerSceneObject"});
    EXPECT_TRUE(conditions().empty());
}

TEST_F(SceneBuilding, ByTypeItemsGetTheirListAndAnEmptyTaskGivesNone)
{
    services->data = {"ItemByTypeSceneObject", "ItemByNameSceneObject"};
    // The refused list must leave no trace: build() still succeeds, and neither the list nor its
    // condition appears although a by-name item is present.
    services->refused = {"NecessaryObjectsByNameSceneObject"}; // a builder that gives no list by name
    HiddenObjectsSceneBuilder builder;
    const std::vector<std::string> tail = {"NecessaryObjectsByTypeSceneObject", "ItemsByNameGroupManagerSceneObject"};
    EXPECT_EQ(build(builder), services_first + services->data + tail);
    EXPECT_EQ(conditions(), std::vector<std::string>{"necessary_objects_by_type_taked"});
}

TEST_F(SceneBuilding, Ferrowick3AddsTheClickPenaltyToScenesWithATaskList)
{
    struct Case {
        std::vector<std::string> data;
        std::vector<std::string> tail;
    };
    // The penalty comes last, after the group manager. Only the by-name list has a Ferrowick3
    // class here; a scene with just a Picture gets no list and therefore no penalty.
    for (const Case& c : {
             Case{{"ItemByTypeSceneObject"},
                  {"NecessaryObjectsByTypeSceneObject", "ItemsByNameGroupManagerSceneObject",
                   "ClickPenaltySceneObject"}},
             Case{{"ItemByNameSceneObject"},
                  {"Ferrowick3NecessaryObjectsByNameSceneObject", "ItemsByNameGroupManagerSceneObject",
                   "ClickPenaltySceneObject"}},
             Case{{"Picture"}, {"ItemsByNameGroupManagerSceneObject"}},
         }) {
        // All cases share the fixture's scene. Without emptying it, the second build would also
        // return the 7 + 1 + 3 = 11 objects of the first.
        while (scene.objects_count() > 0)
            scene.remove_object(scene.object_at(0).get());
        services->data = c.data;
        Ferrowick3HiddenObjectsSceneBuilder builder;
        EXPECT_EQ(build(builder), services_first + c.data + c.tail);
    }
}

TEST(SceneBuilders, TheEnginesBuildersStandUnderHiddenObjects)
{
    SceneBuilders builders;
    // A null entry already under the key shows that registration replaces what is there instead of
    // keeping it.
    builders["hidden_objects"] = nullptr;
    register_scene_builders(builders);
    EXPECT_NE(std::dynamic_pointer_cast<HiddenObjectsSceneBuilder>(builders["hidden_objects"]), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<Ferrowick3HiddenObjectsSceneBuilder>(builders["hidden_objects"]), nullptr);
    // Both registrations write the same key, so the later one wins and the map still holds one
    // entry.
    register_ferrowick3_scene_builders(builders);
    EXPECT_NE(std::dynamic_pointer_cast<Ferrowick3HiddenObjectsSceneBuilder>(builders["hidden_objects"]), nullptr);
    EXPECT_EQ(builders.size(), 1u);
}

// The engine's answers make the service objects by their class names, nothing for an unknown
// name, and tell the lists of objects to find through their subclasses.
TEST(EngineSceneBuilderServices, MakeServiceObjectsAndTellTheirClasses)
{
    register_scene_object_factories();
    EngineSceneBuilderServices services;
    EXPECT_FALSE(services.create("NoSuchSceneObject"));
    const auto list = services.create("Ferrowick3NecessaryObjectsByNameSceneObject");
    ASSERT_TRUE(list);
    const auto keys = services.create("KeyHolderSceneObject");
    ASSERT_TRUE(keys);
    const struct {
        const logic::BaseSceneObject& object;
        const char* class_name;
        bool is;
    } cases[] = {
        {*list, "NecessaryObjectsByNameSceneObject", true},
        {*list, "Ferrowick3NecessaryObjectsByNameSceneObject", true},
        {*list, "NecessaryObjectsByTypeSceneObject", false},
        {*keys, "KeyHolderSceneObject", true},
        {*keys, "NecessaryObjectsByContourSceneObject", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(services.is_of_class(c.object, c.class_name), c.is) << c.class_name;
    // The vector starts with an element so that the final check proves the call empties it, not
    // merely that it adds nothing.
    SceneBuilderServices::Objects out{list};
    services.create_scene_objects("hall", keys, out); // not a resources object
    EXPECT_TRUE(out.empty());
}
