#pragma once
// Stand-ins for the engine's scene while the tests of the engine's game run: a scene saved under a
// test class name with a few objects of its own, and a scenario whose "hidden_objects" builder
// makes such scenes with the objects of the scene's level file.
#include "game/engine/core/game/KestrelRoadGame.h"

#include "game/logic/ObjectTree.h"
#include "game/logic/Scenario.h"

#include "tovak/Factory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <memory>
#include <string>

namespace enginetest {

class StandInObject : public tovak::popcap_game::logic::BaseSceneObject {
public:
    void save(tovak::io::OStream& out) const override
    {
        out.write_i32_le(0);
        out.write_string(name);
        out.write_i32_le(value);
    }
    void load(tovak::io::IStream& in) override
    {
        tovak::io::read_block_version(in, "StandInObject", 0);
        in.read_string(name);
        in.read_i32_le(value);
    }
    const char* class_name() const override { return "class enginetest::StandInObject"; }
    std::string name;
    int32_t value = 0;
};

class StandInScene : public tovak::popcap_game::logic::BaseScene {
public:
    using BaseScene::BaseScene;
    const char* class_name() const override { return "class enginetest::StandInScene"; }
};

inline tovak::Factory<StandInObject> stand_in_object_factory("class enginetest::StandInObject");
inline tovak::Factory<StandInScene> stand_in_scene_factory("class enginetest::StandInScene");

struct StandInBuilder : tovak::popcap_game::kr_engine::SceneBuilder {
    bool build(const tovak::popcap::xml::Node&, tovak::popcap_game::logic::BaseScene*) override { return true; }
};

class StandInScenario : public tovak::popcap_game::kr_engine::KestrelRoadGameScenario {
public:
    void register_builders(tovak::popcap_game::kr_engine::SceneBuilders& builders) override
    {
        builders["hidden_objects"] = std::make_shared<StandInBuilder>();
    }
    std::shared_ptr<tovak::popcap_game::logic::BaseScene> make_scene(const std::string& name,
                                                                     const std::string&) override
    {
        return std::make_shared<StandInScene>(name);
    }
};

// The engine's game with the stand-in scenario.
class StandInGame : public tovak::popcap_game::kr_engine::KestrelRoadGame {
public:
    std::shared_ptr<tovak::popcap_game::kr_engine::KestrelRoadGameScenario> create_scenario() override
    {
        return std::make_shared<StandInScenario>();
    }
};

} // namespace enginetest
