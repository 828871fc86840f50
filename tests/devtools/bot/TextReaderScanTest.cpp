// The text reader's search for objects that show new texts, on small scenes of its own (no title):
// which action of an object counts in each mode, and the used keys across searches and scenes.
#include "devtools/bot/TextReaderBot.h"

#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/NamedProperties.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;

namespace {

using Step = kr::TextReaderBotStepManager::LookForSetHintActionsBotStep;

// A game whose current scene is the test's.
class SceneGame : public kr::KestrelRoadGame {
public:
    // Replaced by each call of the fixture's scene(), so a step built once on this game searches
    // whichever scene was made last.
    ScenePtr shown;
    ScenePtr current_scene() const override { return shown; }
};

// One scene action written as a brace list in a test's table. A null name leaves the "name"
// attribute unset altogether, which is not the same as an empty name. The pointers are not owned,
// so they must outlive the add() call; the tests pass literals.
struct Action {
    const char* type;
    const char* name;
    const char* active = nullptr; // the "active" attribute's text, none when null
    // Further attributes as key and value, set after the ones above; the condition tests use them
    // for conditions and property paths.
    std::vector<std::pair<const char*, const char*>> more = {};
};

// The used keys live in one set outside the fixture, so it is cleared on both sides of a test: a
// key left behind would make a later search pass over a text that should be new.
class TextReaderScan : public ::testing::Test {
protected:
    void SetUp() override { kr::used_text_keys().clear(); }
    void TearDown() override { kr::used_text_keys().clear(); }

    // Makes a new empty scene and puts it in the game as the current one. The scene it replaces
    // stays alive only as long as the test holds its own pointer.
    std::shared_ptr<kr::KestrelRoadScene> scene(const char* name)
    {
        auto made = std::make_shared<kr::KestrelRoadScene>(name);
        game->shown = made;
        return made;
    }
    // Puts an object with the given actions into the scene. The order of the actions matters, as
    // mode 0 looks no further than the first live one.
    static std::shared_ptr<kr::MaterialSceneObject> add(kr::KestrelRoadScene& scene, const std::string& name,
                                                        const std::vector<Action>& actions, bool visible = true)
    {
        auto object = std::make_shared<kr::MaterialSceneObject>(name, 0);
        scene.add_object(object);
        object->set_visible(visible);
        kr::ActionList list;
        for (const Action& a : actions) {
            auto action =
                std::make_shared<tovak::popcap_game::NamedProperties>(tovak::BasicStrDup(std::string(a.type)));
            if (a.name)
                action->set_text(tovak::BasicStrDup(std::string("name")), a.name);
            if (a.active)
                action->set_text(tovak::BasicStrDup(std::string("active")), a.active);
            for (const auto& [key, value] : a.more)
                action->set_text(tovak::BasicStrDup(std::string(key)), value);
            list.push_back(action);
        }
        object->set_state_actions(list);
        return object;
    }
    // The object the step selects, empty when it finds none.
    static std::string selected(Step& step)
    {
        if (!step.run())
            return {};
        auto target = step.target_object();
        // The question mark keeps a step that ran without a target apart from a search that found
        // nothing, so neither can pass for the other in a comparison.
        return target ? target->name() : std::string("?");
    }

    std::shared_ptr<SceneGame> game = std::make_shared<SceneGame>();
};

TEST_F(TextReaderScan, ModeZeroCountsOnlyTheFirstLiveActionAndModeOneEveryAction)
{
    struct Case {
        const char* what;
        std::vector<Action> actions;
        const char* mode0;
        const char* mode1;
    };
    // With "seen" used and "h" new, mode 0 stops at "seen" and selects nothing, while mode 1 goes
    // on to "h" and selects the object. A sound carries no text but still stops mode 0. An action
    // with "active" other than "true" is not live: mode 0 steps over it, and mode 1 does not count
    // its text.
    const Case cases[] = {
        {"a new hint first", {{"set_hint", "h"}}, "o", "o"},
        {"a used text first", {{"set_hint", "seen"}, {"set_hint", "h"}}, "", "o"},
        {"a plain action first", {{"play_sound", "s"}, {"show_dialog", "d"}}, "", "o"},
        {"a switched-off action is passed over", {{"set_hint", "seen", "false"}, {"set_hint", "h"}}, "o", "o"},
        {"only exactly true is on", {{"set_hint", "h", "yes"}}, "", ""},
        {"on", {{"add_diary_record", "r", "true"}}, "o", "o"},
        {"nothing new", {{"set_hint", "seen"}, {"show_dialog", "seen_d"}}, "", ""},
    };
    for (const Case& c : cases)
        for (int mode : {0, 1}) {
            // Reset for each mode, since a selection records its key: "h" found in mode 0 would
            // already be used when mode 1 runs.
            kr::used_text_keys().clear();
            kr::used_text_keys().insert("seen");
            // A dialog's key carries a prefix while a hint's is the bare name, so both forms are
            // seeded.
            kr::used_text_keys().insert("show_dialog#seen_d");
            auto s = scene("s");
            add(*s, "o", c.actions);
            Step step(game.get(), mode);
            EXPECT_EQ(selected(step), mode == 0 ? c.mode0 : c.mode1) << c.what << ", mode " << mode;
        }
}

TEST_F(TextReaderScan, EachKindHasItsOwnKeyAndAUsedKeyIsNeverSelectedAgainAlsoInAnotherScene)
{
    auto hall = scene("hall");
    add(*hall, "plain", {{"play_sound", "look"}});
    add(*hall, "note", {{"set_hint", "look"}});
    Step step(game.get(), 0);
    EXPECT_EQ(selected(step), "note");
    EXPECT_EQ(kr::used_text_keys().count("look"), 1u) << "recorded when selected";
    EXPECT_EQ(selected(step), "") << "the hall's only text is read";

    // The step is kept and only the scene changes, which shows that the used keys hold across
    // scenes.
    auto attic = scene("attic");
    add(*attic, "same_hint", {{"set_hint", "look"}});
    add(*attic, "diary", {{"add_diary_record", "look"}});
    add(*attic, "dialog", {{"show_dialog_2", "look"}});
    add(*attic, "unnamed", {{"show_dialog", nullptr}});
    std::vector<std::string> order;
    // Ends only because each selection uses up a key; a step that offered the same text twice
    // would keep this loop running.
    for (std::string name = selected(step); !name.empty(); name = selected(step))
        order.push_back(name);
    // "same_hint" is missing because the hall already used the bare key "look". The diary record
    // and the dialog share that name but have prefixed keys, so they still count as new.
    EXPECT_EQ(order, (std::vector<std::string>{"diary", "dialog", "unnamed"}));
    EXPECT_EQ(kr::used_text_keys().count("diary_record#look"), 1u);
    EXPECT_EQ(kr::used_text_keys().count("show_dialog#look"), 1u);
    // A dialog without a name attribute is recorded under the word "name" itself.
    EXPECT_EQ(kr::used_text_keys().count("show_dialog#name"), 1u);
}

TEST_F(TextReaderScan, TheKeysForgottenAreOfferedAgainAndKeysAddedFromOutsideAreNot)
{
    auto hall = scene("hall");
    add(*hall, "note", {{"set_hint", "look"}});
    // Never selected although "away" stays unused: an object that is not visible is not offered,
    // so each second search below comes back empty.
    add(*hall, "hidden", {{"set_hint", "away"}}, false);
    Step step(game.get(), 1);
    ASSERT_EQ(selected(step), "note");
    ASSERT_EQ(selected(step), "");
    kr::used_text_keys().clear();
    EXPECT_EQ(selected(step), "note") << "a cleared set forgets every text";
    ASSERT_EQ(selected(step), "");
    kr::used_text_keys().erase("look");
    EXPECT_EQ(selected(step), "note") << "and an erased key";
    kr::used_text_keys().clear();
    // Goes in through names() and not through a selection, yet the search must respect it just the
    // same.
    kr::used_text_keys().names().insert("look"); // as the hint search adds a name it offers
    EXPECT_EQ(selected(step), "");
}

TEST_F(TextReaderScan, AnActionWhoseConditionsFailOffersTheTextOfItsElseList)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("lvl.xml"), R"(<root><c/><l><a><else_actions actions="play_sound; set_hint">
        <play_sound name="s"/><set_hint name="else_text"/></else_actions></a></l></root>)");
    auto managers = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    tovak::popcap::PropertyManagerSelecter::set_instance(managers);
    managers->add("lvl", dir.file("lvl.xml"));
    // The conditions are looked up with "root/c" as their base and the else list under "root/l/a",
    // both in the file registered as "lvl". Each case leaves out some of these to show which ones
    // the outcome depends on.
    const std::pair<const char*, const char*> fail{"conditions", "false"}, hold{"conditions", "true"},
        conditions_base{"conditions_prop_base", "root/c"}, manager{"property_manager_id", "lvl"},
        else_base{"prop_base", "root/l/a"};
    struct Case {
        const char* what;
        Action action;
        const char* mode0_key;
        const char* mode1_key;
    };
    // In the last two cases the conditions fail and the else list is searched in place of the
    // action: its sound comes first, so mode 0 stops there, and mode 1 reaches "else_text". The
    // outer action's own type does not matter then, as the play_sound case shows.
    const Case cases[] = {
        {"conditions that hold", {"set_hint", "own", nullptr, {hold, conditions_base, manager}}, "own", "own"},
        {"conditions that fail", {"set_hint", "own", nullptr, {fail, conditions_base, manager}}, "", ""},
        {"conditions without their base hold", {"set_hint", "own", nullptr, {fail, manager}}, "own", "own"},
        {"mode 0 stops at the else list's first live action, mode 1 goes on",
         {"set_hint", "own", nullptr, {fail, conditions_base, manager, else_base}},
         "",
         "else_text"},
        {"any type with an else list",
         {"play_sound", "s", nullptr, {fail, conditions_base, manager, else_base}},
         "",
         "else_text"},
    };
    for (const Case& c : cases)
        for (int mode : {0, 1}) {
            kr::used_text_keys().clear();
            auto s = scene("s");
            add(*s, "o", {c.action});
            Step step(game.get(), mode);
            const std::string key = mode == 0 ? c.mode0_key : c.mode1_key;
            EXPECT_EQ(selected(step), key.empty() ? "" : "o") << c.what << ", mode " << mode;
            EXPECT_EQ(kr::used_text_keys().count(key), key.empty() ? 0u : 1u) << c.what << ", mode " << mode;
        }
    // The instance is shared by the whole process, so it is taken out before the next test. Only
    // EXPECT checks come before this, so a failed case does not skip it.
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
}

TEST_F(TextReaderScan, AClosedContainerIsSelectedFirstThenItsObjectEachAfterTwoWaits)
{
    auto hall = scene("hall");
    auto box = std::make_shared<kr::ContainerSceneObject>("box", 0);
    hall->add_object(box);
    box->set_visible(true);
    box->items().insert("coin");
    // The coin stays invisible throughout; it is reached through the box's items, not through its
    // own visibility.
    add(*hall, "coin", {{"set_hint", "coin_text"}}, false);
    Step step(game.get(), 0);
    std::vector<std::string> targets;
    // Used in place of selected() because a waiting step returns true with no target, noted here
    // as "-".
    auto run = [&] {
        EXPECT_TRUE(step.run());
        auto target = step.target_object();
        targets.push_back(target ? target->name() : "-");
    };
    // Two waits and then the selection make three runs, once for the closed box and once more for
    // the coin.
    for (int i = 0; i < 3; ++i)
        run();
    EXPECT_EQ(kr::used_text_keys().count("coin_text"), 0u) << "recorded only once the container is open";
    // The test opens the box itself, as selecting it only names the target.
    box->set_open(true);
    for (int i = 0; i < 3; ++i)
        run();
    EXPECT_EQ(targets, (std::vector<std::string>{"-", "-", "box", "-", "-", "coin"}));
    EXPECT_EQ(kr::used_text_keys().count("coin_text"), 1u);
    EXPECT_FALSE(step.run()) << "its text is read";

    // Without this the search would fail merely because "coin_text" was read, and the disabled box
    // would prove nothing.
    kr::used_text_keys().clear();
    box->set_open(false);
    box->set_enabled(false);
    EXPECT_FALSE(step.run()) << "a container that cannot open hides its text";
}

} // namespace
