/*
 * Checks that a type name given to the factory picks the creator registered under it, and that the
 * factory's saved state is a version that load compares. The Zoom fixture writes a small property
 * file, installs a selecter that knows it, and puts the factory into a game whose current scene
 * carries the same name. The version test needs no scene or properties, so it uses a factory on
 * its own.
 */
#include "game/play/ZoomedContentFactory.h"

#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "support/TestSupport.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/Static.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

namespace {

class SceneGame : public logic::BaseGame, public PlayTimeSource {
public:
    const char* class_name() const override { return "class zoomtest::SceneGame"; }
    float play_time() const override { return 0; }
    std::shared_ptr<logic::BaseScene> current_scene() const override { return scene; }
    std::shared_ptr<logic::BaseScene> scene;
};

struct Zoom {
    Zoom()
    {
        tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
        testsupport::write_file(dir.file("attic.xml"),
                                R"(<root><scenes><attic><zoom note="true" text="Dear Mira"/></attic></scenes></root>)");
        // The id must equal the scene's name given below, as the creator's holder is expected to
        // read its attributes from the current scene's properties.
        selecter->add("attic", dir.file("attic.xml"));
        game->scene = std::make_shared<logic::BaseScene>("attic");
        game->add_game_object(factory);
    }
    ~Zoom()
    {
        // The selecter is shared by the whole program, so it is reset here or the next test would
        // still find this fixture's properties.
        game->remove_game_object(factory.get());
        tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
    }
    testsupport::TempDir dir;
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter =
        std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    std::shared_ptr<SceneGame> game = std::make_shared<SceneGame>();
    std::shared_ptr<ZoomedContentFactory> factory = std::make_shared<ZoomedContentFactory>();
};

} // namespace

TEST(ZoomedContentFactory, CallsTheCreatorOfTheTypeWithAHolderInTheCurrentScene)
{
    Zoom z;
    int calls = 0;
    std::string seen;
    z.factory->register_creator("static_text", [&](tovak::popcap::PopCapPropertyHolder& node) {
        ++calls;
        // Both attributes go into one string, so a single comparison proves that the holder points
        // at the zoom node.
        seen = node.value("note", "") + "," + node.value("text", "");
        return std::make_shared<tovak::popcap::Control>();
    });
    EXPECT_TRUE(z.factory->create("static_text", "root/scenes/attic/zoom"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "true,Dear Mira");
    // No creator is registered for "video", so the result is empty and the count stays at 1.
    EXPECT_FALSE(z.factory->create("video", "root/scenes/attic/zoom"));
    EXPECT_EQ(calls, 1);
}

TEST(ZoomedContentFactory, SavesTheVersionZeroAndRefusesANewerOne)
{
    ZoomedContentFactory factory;
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    factory.save(out);
    EXPECT_EQ(buf.str(), std::string(4, '\0'));
    // The length is given because the zeros would otherwise end the string after its first byte.
    std::stringbuf newer(std::string("\1\0\0\0", 4));
    tovak::io::IStream in(&newer);
    EXPECT_THROW(factory.load(in), tovak::io::IOVersionException);
}
