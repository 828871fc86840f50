// The sibling title's scene: its input handler, its saved form, and the designer's shift of every
// object and drop target by one offset.
#include "game/engine/core/scene/Ferrowick3Scene.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/core/input/Ferrowick3InputHandler.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/Scenario.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "support/TestSupport.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "tovak/Factory.h"
#include "win32/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace popcap = tovak::popcap;
namespace pg = tovak::popcap_game;
using namespace std::string_literals;

// Object a has a position and a drop target, foo is a neighbour that must stay put, and b has no
// position. ShiftBench puts this level into the live property tree, attaches a game holding the
// scene to a session and dispatches set_scene_objects_offset. A message box hook answers the
// confirmation, restart events are collected, and positions are read back from the live tree. The
// last two tests do without the bench and check the scene's saved form and which scene class each
// scenario makes.
const char* const level = R"(<root><scenes><s1><objects>
  <a position="10; 20"><states><normal actions="drop_object_x; other">
    <drop_object_1 position="5; 5"/><foo position="1; 1"/></normal></states></a>
  <b/>
</objects></s1></scenes></root>)";

struct ShiftBench : ::testing::Test {
    void SetUp() override
    {
        // The level file is addressed relative to the working directory, so the test moves into
        // its temporary folder, where start() writes xml/levels/s1.xml or leaves it out.
        std::filesystem::current_path(dir.path());
        popcap::PropertyManagerSelecter::set_instance(selecter);
        // The hook records each request and returns the preset answer, so no real window opens and
        // waits.
        previous_hook = win32::set_message_box_hook([this](const win32::MessageBoxRequest& r) {
            boxes.push_back(r);
            return answer;
        });
    }
    void TearDown() override
    {
        // A test that fails before start() has finished has nothing to detach.
        if (attached)
            session.detach_game();
        win32::set_message_box_hook(previous_hook);
        popcap::PropertyManagerSelecter::set_instance(nullptr);
        // Goes back before dir is destroyed with the fixture, since some systems refuse to remove
        // the current folder.
        std::filesystem::current_path(previous);
    }
    void start(const std::string& file = level, bool with_file = true)
    {
        // The level exists twice: this copy is the level file, which a case can leave out, and the
        // one under live/ feeds the property tree that position() reads.
        if (with_file)
            testsupport::write_file(dir.file("xml/levels/s1.xml"), file);
        testsupport::write_file(dir.file("live/s1.xml"), file);
        selecter->add("s1", dir.file("live/s1.xml"));
        connections.add(pg::ids::restart_current_scene, [this](const logic::BaseAction& a) {
            restarts.push_back(static_cast<const kr::FlagAction&>(a).flag);
        });
        game->add_game_object(scene);
        session.attach_game(game, false);
        attached = true;
    }
    void shift(const std::string& offset)
    {
        pg::NamedProperties action{tovak::BasicStrDup("set_scene_objects_offset"s)};
        action.set_text(tovak::BasicStrDup("offset"s), offset);
        session.actions_dispatcher().dispatch(logic::CustomActionEvent(action));
    }
    std::string position(const std::string& path)
    {
        popcap::PopCapPropertyHolder holder(path, "s1");
        // The "-" stands for a node without a position, which tells it apart from one that was
        // moved.
        return holder.value("position", "-");
    }

    testsupport::TempDir dir;
    std::filesystem::path previous = std::filesystem::current_path();
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter = std::make_shared<popcap::PropertyManagerSelecter>();
    win32::MessageBoxHook previous_hook;
    std::vector<win32::MessageBoxRequest> boxes;
    int answer = win32::IDYES;
    logic::BaseGameSession session;
    std::shared_ptr<logic::BaseGame> game = std::make_shared<logic::BaseGame>();
    std::shared_ptr<kr::Ferrowick3Scene> scene = std::make_shared<kr::Ferrowick3Scene>("s1");
    // Takes the address of the session's dispatcher, so it must be declared after session; it is
    // then also destroyed before it.
    logic::PacketActionRegistrator connections{&session.actions_dispatcher()};
    std::vector<bool> restarts;
    bool attached = false;
};

const std::string a_path = "root/scenes/s1/objects/a";
const std::string drop_path = "root/scenes/s1/objects/a/states/normal/drop_object_1";
const std::string foo_path = "root/scenes/s1/objects/a/states/normal/foo";
const std::string b_path = "root/scenes/s1/objects/b";

} // namespace

TEST_F(ShiftBench, YesMovesTheObjectsAndTheDropTargetsAndRestartsTheScene)
{
    start();
    shift("3; -2");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Вы действительно хотите сместить все объекты?");
    EXPECT_EQ(boxes[0].caption, "Подтверждение");
    EXPECT_EQ(boxes[0].flags, uint32_t(win32::MB_YESNO | win32::MB_ICONQUESTION));
    // 10 + 3 and 20 - 2 for the object, then 5 + 3 and 5 - 2 for its drop target. foo keeps its
    // place because its name does not begin with drop_object, and b is not given a position.
    EXPECT_EQ(position(a_path), "13; 18");
    EXPECT_EQ(position(drop_path), "8; 3");
    EXPECT_EQ(position(foo_path), "1; 1");
    EXPECT_EQ(position(b_path), "-");
    EXPECT_EQ(restarts, std::vector<bool>{false});
}

TEST_F(ShiftBench, NoABadOffsetOrAMissingLevelFileMoveNothing)
{
    // The box counts show the order of the checks: a malformed offset is turned down before the
    // question is asked, while a missing level file stops the shift only after a Yes.
    const struct {
        const char* name;
        std::string offset;
        int answer;
        bool file;
        size_t boxes;
    } cases[] = {
        {"No", "3; -2", win32::IDNO, true, 1},
        {"one number", "3", win32::IDYES, true, 0},
        {"no level file", "3; -2", win32::IDYES, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (attached)
            session.detach_game();
        attached = false;
        boxes.clear();
        restarts.clear();
        // Removes the level file of the previous case; otherwise the last case would still find
        // it.
        std::filesystem::remove_all(dir.file("xml"));
        answer = c.answer;
        // A new selecter, game and scene for each case keep the positions and the attachment of
        // one case out of the next.
        selecter = std::make_shared<popcap::PropertyManagerSelecter>();
        popcap::PropertyManagerSelecter::set_instance(selecter);
        game = std::make_shared<logic::BaseGame>();
        scene = std::make_shared<kr::Ferrowick3Scene>("s1");
        start(level, c.file);
        shift(c.offset);
        EXPECT_EQ(boxes.size(), c.boxes);
        EXPECT_EQ(position(a_path), "10; 20");
        EXPECT_EQ(position(drop_path), "5; 5");
        EXPECT_TRUE(restarts.empty());
    }
}

TEST_F(ShiftBench, ZeroRewritesAnEntryThatBeginsWithTheDropNameCountsAndNoObjectsNodeStillMovesDrops)
{
    // This level has no objects node. The entry "drop_objectX" only begins with the drop name, and
    // that is enough for the children of x to be searched for drop targets.
    start(R"(<root><scenes><s1><x actions="drop_objectX"><drop_object_2 position="1; 2"/>
             <drop_object_3><drop_object_4 position="7; 7"/></drop_object_3></x></s1></scenes></root>)");
    // A zero offset is still carried out and restarts the scene, so it is not treated as nothing
    // to do.
    shift("0; 0");
    EXPECT_EQ(restarts, std::vector<bool>{false});
    shift("1; 1");
    // 1 + 1 and 2 + 1. The nested drop_object_4 stays at 7; 7 because the search does not go down
    // into drop_object_3.
    EXPECT_EQ(position("root/scenes/s1/x/drop_object_2"), "2; 3");
    EXPECT_EQ(position("root/scenes/s1/x/drop_object_3/drop_object_4"), "7; 7") << "drop targets are not walked";
    EXPECT_EQ(restarts, (std::vector<bool>{false, false}));
}

// The old position is the live tree's: shifts add up and a live edit is kept.
TEST_F(ShiftBench, ShiftsAddUpAndKeepLiveEdits)
{
    start();
    shift("3; -2");
    shift("3; -2");
    // Two shifts from 10; 20 give 10 + 3 + 3 and 20 - 2 - 2. A shift that started from the first
    // position again would stop at 13; 18.
    EXPECT_EQ(position(a_path), "16; 16");
    EXPECT_EQ(position(drop_path), "11; 1");
    popcap::PopCapPropertyHolder a(a_path, "s1");
    a.get_property("position", "", {})->set_value("20; 20");
    shift("3; -2");
    // Counted from the edited 20; 20. Without the edit the third shift would have given 19; 14.
    EXPECT_EQ(position(a_path), "23; 18");
}

TEST(Ferrowick3Scene, ItMakesTheTitlesHandlerSavesItsVersionFirstAndLoadsUnderBothKeys)
{
    kr::Ferrowick3Scene scene("hall");
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::Ferrowick3InputHandler>(scene.create_input_handler()));
    kr::KestrelRoadScene engine("hall");
    const std::string engine_bytes = objectstest::saved(engine);
    // The saved form is four zero bytes followed by exactly what the engine's scene of the same
    // name writes.
    EXPECT_EQ(objectstest::saved(scene), std::string(4, '\0') + engine_bytes);
    for (const char* key : {"class tovak::popcap_game::kr_engine::Ferrowick3Scene",
                            "class tovak::popcap_game::ferrowick_3::Ferrowick3Scene"}) {
        tovak::AbstractFactory* factory = tovak::AbstractFactory::find(key);
        ASSERT_TRUE(factory) << key;
        // The factory's raw object is owned by made, and loaded is only a typed view of it that
        // must not be deleted.
        std::unique_ptr<tovak::io::Object> made(static_cast<tovak::io::Object*>(factory->create()));
        auto* loaded = dynamic_cast<kr::Ferrowick3Scene*>(made.get());
        ASSERT_TRUE(loaded) << key;
        bool good = false;
        // The leading number is 5 here, while saving writes 0, so loading has to accept a
        // different number there. The s suffix keeps the zero bytes, at which a plain C string
        // would end.
        objectstest::load_from(*loaded, "\x05\0\0\0"s + engine_bytes, &good);
        EXPECT_TRUE(good);
        EXPECT_EQ(loaded->name(), "hall");
    }
}

TEST(Ferrowick3Scene, TheTitlesScenarioMakesTheTitlesScenes)
{
    kr::Ferrowick3GameScenario scenario;
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::Ferrowick3Scene>(scenario.make_scene("hall", "hidden_objects")));
    kr::KestrelRoadGameScenario engine;
    const auto made = engine.make_scene("hall", "hidden_objects");
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::KestrelRoadScene>(made));
    // The cast above would accept a derived scene too, so this one rules out that the engine's
    // scenario makes the title's scene.
    EXPECT_FALSE(std::dynamic_pointer_cast<kr::Ferrowick3Scene>(made));
}
