#pragma once
// The game, scene and object classes of the saved-game target and of its seeds: a game of scenes
// (its own and the engine's) and objects, with the links between scenes, registered under their
// class names.
#include "../tests/support/engine/scene/SceneTestObjects.h"

#include "game/gui/base/dialogs/DialogChangeableSpots.h"
#include "game/logic/ObjectTree.h"
#include "game/logic/Scenario.h"
#include "game/logic/SkipableBlocks.h"

#include "tovak/Factory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <string>

namespace fuzzsupport {

using namespace tovak::popcap_game::logic;

using namespace tovak::popcap_game::logic;

class FuzzObject : public BaseSceneObject {
public:
    void save(tovak::io::OStream& out) const override { out.write_string(name); }
    void load(tovak::io::IStream& in) override { in.read_string(name); }
    const char* class_name() const override { return "class fuzz::Object"; }
    std::string name;
};
// A queued dialog request's record of changed spots, as the dialog manager keeps it with the request.
class FuzzDialogRequest : public BaseSceneObject {
public:
    void save(tovak::io::OStream& out) const override { spots.save(out); }
    void load(tovak::io::IStream& in) override { spots.load(in); }
    const char* class_name() const override { return "class fuzz::DialogRequest"; }
    tovak::popcap_game::gui::DialogChangeableSpots spots;
};
class FuzzScene : public BaseScene {
public:
    void save(tovak::io::OStream& out) const override
    {
        BaseScene::save(out);
        blocks.save(out);
    }
    void load(tovak::io::IStream& in) override
    {
        BaseScene::load(in);
        blocks.load(in);
    }
    const char* class_name() const override { return "class fuzz::Scene"; }
    tovak::popcap_game::kr_engine::SkipableBlocksManager blocks;
};
class FuzzGame : public BaseGame {
public:
    void save(tovak::io::OStream& out) const override
    {
        BaseGame::save(out);
        tovak::popcap_game::kr_engine::KestrelRoadGameScenario::save_scene_links(out, links);
    }
    void load(tovak::io::IStream& in) override
    {
        BaseGame::load(in);
        tovak::popcap_game::kr_engine::KestrelRoadGameScenario::load_scene_links(in, links);
    }
    const char* class_name() const override { return "class fuzz::Game"; }
    tovak::popcap_game::kr_engine::SceneLinks links;
};

inline tovak::Factory<FuzzObject> object_factory("class fuzz::Object");
inline tovak::Factory<FuzzDialogRequest> dialog_request_factory("class fuzz::DialogRequest");
inline tovak::Factory<FuzzScene> scene_factory("class fuzz::Scene");
inline tovak::Factory<FuzzGame> game_factory("class fuzz::Game");

} // namespace fuzzsupport
