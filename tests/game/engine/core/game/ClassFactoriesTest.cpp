/*
 * Checks the table of engine classes against the global factory registry, where a class is found
 * by a current key and, in two of the three groups, by a legacy key as well. Both keys lead to the
 * same class, which lets a stream written under the old name load and be saved again under the new
 * one. The closing tests cover how a legacy factory is created and the refusal to copy objects.
 */
#include "game/engine/core/game/ClassFactories.h"

#include "game/engine/core/game/KestrelRoadGame.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>

using namespace tovak::popcap_game::kr_engine;
using tovak::AbstractFactory;

namespace {

// Takes ownership of the new object. The cast is unchecked, so pass only factories whose classes
// derive from tovak::io::Object.
std::unique_ptr<tovak::io::Object> created(AbstractFactory& factory)
{
    return std::unique_ptr<tovak::io::Object>(static_cast<tovak::io::Object*>(factory.create()));
}

} // namespace

TEST(ClassFactories, TheTableHoldsEightyClassesInThreeGroups)
{
    const auto table = class_factory_table();
    // This stops the test on a wrong size, which also guards the fixed indexes used below, up to
    // 74.
    ASSERT_EQ(table.size(), 80u);
    std::map<LegacyKeyGroup, int> groups;
    std::set<std::string> keys;
    for (const ClassFactoryRow& row : table) {
        ++groups[row.group];
        // Current and legacy keys go into one set, so a legacy key that equals another row's
        // current key fails too. The 80 rows give 80 + 68 = 148 distinct keys.
        EXPECT_TRUE(keys.insert(current_key(row)).second) << row.name;
        if (row.group != LegacyKeyGroup::none) {
            EXPECT_TRUE(keys.insert(legacy_key(row)).second) << row.name;
        }
    }
    EXPECT_EQ(groups[LegacyKeyGroup::kestrel_road], 62);
    EXPECT_EQ(groups[LegacyKeyGroup::ferrowick_3], 6);
    EXPECT_EQ(groups[LegacyKeyGroup::none], 12);
    EXPECT_EQ(current_key(table[2]), "class tovak::popcap_game::kr_engine::KestrelRoadGame");
    EXPECT_EQ(legacy_key(table[2]), "class tovak::kestrel_road::KestrelRoadGame");
    // A template's argument is spelled in full inside the key, with its own "class " prefix and
    // namespaces.
    EXPECT_EQ(current_key(table[26]), "class tovak::popcap_game::kr_engine::LuaRenderableSceneObject<class "
                                      "tovak::popcap_game::kr_engine::RenderableSceneObject>");
    // The legacy namespace depends on the group: this one stays below tovak::popcap_game, while
    // row 2 moves to tovak::kestrel_road.
    EXPECT_EQ(legacy_key(table[74]), "class tovak::popcap_game::ferrowick_3::Ferrowick3Game");
}

// Every class that exists is found under both its keys, and its factories make exactly that class;
// a class without a legacy key is not found under the legacy form of its name.
TEST(ClassFactories, RegisteredRowsMakeTheirOwnClassUnderBothKeys)
{
    int registered = 0;
    for (const ClassFactoryRow& row : class_factory_table()) {
        AbstractFactory* current = AbstractFactory::find(current_key(row));
        const std::string legacy_form = "class tovak::kestrel_road::" + std::string(row.name);
        if (row.group == LegacyKeyGroup::none) {
            EXPECT_FALSE(AbstractFactory::find(legacy_form)) << row.name;
        }
        if (!current)
            continue; // its class is not built yet
        ++registered;
        EXPECT_EQ(current->name(), current_key(row));
        EXPECT_FALSE(current->next()) << row.name; // shadows nothing
        EXPECT_EQ(created(*current)->class_name(), current_key(row));
        if (row.group == LegacyKeyGroup::none)
            continue;
        AbstractFactory* legacy = AbstractFactory::find(legacy_key(row));
        ASSERT_TRUE(legacy) << row.name;
        // The two keys belong to separate factory objects, yet both must make an object that
        // reports the current key as its class name.
        EXPECT_NE(legacy, current);
        EXPECT_EQ(created(*legacy)->class_name(), current_key(row));
    }
    // Rows without a factory are skipped above, so without this lower bound the loop could pass
    // having checked nothing.
    EXPECT_GE(registered, 22); // the game, its per-game objects, the game layer's profile objects and rules
    EXPECT_FALSE(AbstractFactory::find("class tovak::kestrel_road::GameStatProfileObject"));
    EXPECT_FALSE(AbstractFactory::find("class tovak::kestrel_road::MovieSceneObject"));
    EXPECT_FALSE(AbstractFactory::find("class tovak::kestrel_road::DifficultHolderProfileObject"));
}

// A stream naming the game by its legacy key makes the engine's game, which is written again under
// its current key.
TEST(ClassFactories, AGameNamedByItsLegacyKeyIsSavedUnderTheCurrentOne)
{
    for (const char* key :
         {"class tovak::kestrel_road::KestrelRoadGame", "class tovak::popcap_game::kr_engine::KestrelRoadGame"}) {
        std::stringbuf buf;
        {
            tovak::io::OStream out(&buf);
            KestrelRoadGame game;
            // The key given here is written in place of the game's own, which imitates an old
            // stream; the save further down passes no key.
            out.save_object(&game, key);
        }
        std::stringbuf in_buf(buf.str());
        tovak::io::IStream in(&in_buf);
        std::unique_ptr<tovak::io::Object> loaded(in.load_object());
        ASSERT_TRUE(in.good()) << key;
        auto* game = dynamic_cast<KestrelRoadGame*>(loaded.get());
        ASSERT_TRUE(game) << key;
        std::stringbuf again;
        tovak::io::OStream out(&again);
        out.save_object(game);
        EXPECT_NE(again.str().find("class tovak::popcap_game::kr_engine::KestrelRoadGame"), std::string::npos);
        // The search is case-sensitive: "KestrelRoadGame" in the current key does not match
        // "kestrel_road::", so only a leftover legacy key would.
        EXPECT_EQ(again.str().find("kestrel_road::"), std::string::npos);
    }
}

namespace {
// A class of the test's own, so the factory made for it cannot collide with an engine class. It is
// never streamed, hence the empty save and load.
struct Probe : tovak::io::Object {
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
};
} // namespace

TEST(ClassFactories, TheLegacyFactoryIsMadeOnce)
{
    tovak::Factory<Probe, 2>& first = legacy_factory<Probe>("class test::ProbeOld");
    // There is one legacy factory per class, and the first call fixes its name. The second name is
    // ignored and never registered, so finding it gives null.
    tovak::Factory<Probe, 2>& second = legacy_factory<Probe>("class test::ProbeOther");
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.name(), "class test::ProbeOld");
    EXPECT_EQ(AbstractFactory::find("class test::ProbeOld"), &first);
    EXPECT_FALSE(AbstractFactory::find("class test::ProbeOther"));
}

TEST(ClassFactories, CopiesAreNotSupported)
{
    AbstractFactory* factory = AbstractFactory::find("class tovak::popcap_game::kr_engine::KestrelRoadGame");
    ASSERT_TRUE(factory);
    KestrelRoadGame source;
    // FAIL() leaves the test if the copy goes through. Only FactoryExc is caught, so an exception
    // of an unrelated type fails the test as well.
    try {
        factory->uninitialized_copy(factory->allocate(), source);
        FAIL() << "copied";
    } catch (const tovak::FactoryExc& e) {
        EXPECT_NE(
            std::string(e.what()).find("Factory::uninitialized_copy(): The factory does not support this method."),
            std::string::npos)
            << e.what();
    }
}
