/*
 * Gives the tests classes whose handling can be read back afterwards. LoggedObject and LoggedScene
 * append an entry to one shared string for each hook they override, so the order of calls across
 * objects and scenes can be compared as text. DataObject and SlotGame carry values through save()
 * and load(), which have to handle the fields in the same order.
 */
#pragma once
// Logged game, scene and object classes for the game logic tests, registered with the factories.
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <string>

namespace logictest {

using namespace tovak::popcap_game::logic;

// The string lives as long as the process, so entries from earlier calls stay until a caller
// clears them through this reference.
std::string& hook_log();

class LoggedObject : public BaseSceneObject {
public:
    LoggedObject() = default;
    explicit LoggedObject(std::string name) : name(std::move(name)) {}
    void save(tovak::io::OStream& out) const override { out.write_string(name); }
    void load(tovak::io::IStream& in) override { in.read_string(name); }
    const char* class_name() const override { return "class logictest::LoggedObject"; }
    void start() override { note("start"); }
    void added() override { note("added"); }
    void removed() override { note("removed"); }
    void attach() override { note("attach"); }
    void detach() override { note("detach"); }
    // Starting an object named "a" adds "a.start "; the trailing space separates the entries.
    void note(const char* what) const { hook_log() += name + "." + what + " "; }
    std::string name;
};

class LoggedScene : public BaseScene {
public:
    LoggedScene() = default;
    explicit LoggedScene(std::string name) : BaseScene(std::move(name)) {}
    const char* class_name() const override { return "class logictest::LoggedScene"; }
    void object_inserted(const SceneObjectPtr&) override { note("object_inserted"); }
    void object_removing(const SceneObjectPtr&) override { note("object_removing"); }
    void object_attached(const SceneObjectPtr& o) override
    {
        // Noted before the base call, so the scene's entry precedes anything logged during it. The
        // other three overrides only log.
        note("object_attached");
        BaseScene::object_attached(o);
    }
    void object_detached(const SceneObjectPtr&) override { note("object_detached"); }
    void note(const char* what) const { hook_log() += name() + "." + what + " "; }
};

// A game object with a payload, for sized trees.
class DataObject : public BaseGameObject {
public:
    void save(tovak::io::OStream& out) const override
    {
        out.write_u32_le(0);
        out.write_u32_le(value);
        out.write_string(text);
    }
    void load(tovak::io::IStream& in) override
    {
        // Read only to step past the leading word that save() writes; its value is not checked.
        uint32_t version = 0;
        in.read_u32_le(version);
        in.read_u32_le(value);
        in.read_string(text);
    }
    const char* class_name() const override { return "class logictest::DataObject"; }
    uint32_t value = 0;
    std::string text;
};

class SlotGame : public BaseGame, public tovak::popcap_game::kr_engine::SlotNamed {
public:
    void save(tovak::io::OStream& out) const override
    {
        out.write_u32_le(0);
        // The base part lies between the version word and this class's own fields. Moving it here
        // but not in load() would make slot and serial read the wrong bytes.
        BaseGame::save(out);
        out.write_string(slot);
        out.write_u32_le(serial);
    }
    void load(tovak::io::IStream& in) override
    {
        uint32_t version = 0;
        in.read_u32_le(version);
        BaseGame::load(in);
        in.read_string(slot);
        in.read_u32_le(serial);
    }
    const char* class_name() const override { return "class logictest::SlotGame"; }
    const std::string& slot_name() const override { return slot; }
    std::string slot = "s";
    uint32_t serial = 0;
};

} // namespace logictest
