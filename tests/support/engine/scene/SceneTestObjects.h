/*
 * Swaps the saved form of engine scene objects for a few known fields, so that a scene can be
 * written and read back without the real objects' own formats. Three templates override save and
 * load on top of an engine base class, and a macro turns each pairing into a concrete class with a
 * factory registered under its class name. The function at the end builds a scene out of these
 * classes and sets the rest of its state through the scene's own calls. In each template, save and
 * load must handle the same fields in the same order.
 */
#pragma once
// Saved stand-ins for the objects an engine scene indexes and holds, registered under test keys, and
// a scene filled with one of everything it saves.
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/BaseMiniGameSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneHelperObjects.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"

#include "tovak/Factory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <memory>
#include <string>

namespace scenetest {

namespace kr = tovak::popcap_game::kr_engine;

// Writes and reads a name, and for drawn objects the deep level and sub-scene too.
template <class Base>
class Named : public Base {
public:
    Named() = default;
    // The base depends on the template parameter, so inherited members are found only through
    // "this->".
    explicit Named(const std::string& name) { this->set_name(name); }
    void save(tovak::io::OStream& out) const override { out.write_string(this->name()); }
    void load(tovak::io::IStream& in) override
    {
        std::string name;
        in.read_string(name);
        this->set_name(name);
    }
};

template <class Base>
class Drawn : public Base {
public:
    // Needed for the same reason as in Named: the two-argument constructor would otherwise leave
    // no way to make an empty object.
    Drawn() = default;
    Drawn(const std::string& name, int32_t level)
    {
        this->set_name(name);
        this->set_deep_level(level);
    }
    void save(tovak::io::OStream& out) const override
    {
        // The name, the level as a little-endian 32-bit integer and the sub-scene follow one
        // another without tags. A field added or moved here needs the same change in load, or the
        // later reads start at the wrong byte.
        out.write_string(this->name());
        out.write_i32_le(this->deep_level());
        out.write_string(this->sub_scene());
    }
    void load(tovak::io::IStream& in) override
    {
        std::string name, sub_scene;
        int32_t level = 0;
        in.read_string(name);
        in.read_i32_le(level);
        in.read_string(sub_scene);
        // The setters run only after the three reads, so the object changes in one go from local
        // values.
        this->set_name(name);
        this->set_deep_level(level);
        this->set_sub_scene(sub_scene);
    }
};

// For objects whose content does not matter to the test: one fixed byte stands for the whole
// state. Load reads it to keep the stream in step for whatever follows, and neither checks nor
// keeps the value.
template <class Base>
class Plain : public Base {
public:
    void save(tovak::io::OStream& out) const override { out.write_u8(7); }
    void load(tovak::io::IStream& in) override
    {
        uint8_t seven = 0;
        in.read_u8(seven);
    }
};

// The name is stringized for both class_name and the factory key, so the two cannot drift apart:
// Material gives "class scenetest::Material" in both places. The Inherited alias gives the
// template base a single name through which its constructors are taken over. The factory is an
// inline variable, so several sources can include this header and still share one definition.
#define SCENETEST_CLASS(Name, Base)                                                                                    \
    struct Name : Base {                                                                                               \
        using Inherited = Base;                                                                                        \
        using Inherited::Inherited;                                                                                    \
        const char* class_name() const override { return "class scenetest::" #Name; }                                  \
    };                                                                                                                 \
    inline tovak::Factory<Name> Name##_factory("class scenetest::" #Name);

// The wrapper decides which constructor a class takes over: Material("vase", 5) uses the name and
// level of Drawn, Script("clock") the name of Named, while the Plain classes add no constructor of
// their own.
SCENETEST_CLASS(Material, Drawn<kr::MaterialSceneObject>)
SCENETEST_CLASS(Renderable, Drawn<kr::RenderableSceneObject>)
SCENETEST_CLASS(Fader, Drawn<kr::ContainerFaderSceneObject>)
SCENETEST_CLASS(Frame, Drawn<kr::ContainerFrameSceneObject>)
SCENETEST_CLASS(Script, Named<kr::ScriptSceneObject>)
SCENETEST_CLASS(LuaScript, Named<kr::LuaScriptSceneObject>)
SCENETEST_CLASS(Trigger, Named<kr::TriggerSceneObject>)
SCENETEST_CLASS(MiniGame, Named<kr::BaseMiniGameSceneObject>)
SCENETEST_CLASS(KeyHolder, Plain<kr::KeyHolderSceneObject>)
SCENETEST_CLASS(Groups, Plain<kr::ItemsByNameGroupManagerSceneObject>)
SCENETEST_CLASS(Resources, Plain<kr::SceneResourcesObject>)
SCENETEST_CLASS(Blinks, Plain<kr::BlinksSceneObject>)

#undef SCENETEST_CLASS

// A game object the scene's older forms referred to; any class may stand for it.
struct RetiredItem : tovak::popcap_game::logic::BaseGameObject {
    void save(tovak::io::OStream& out) const override { out.write_string("item"); }
    void load(tovak::io::IStream& in) override
    {
        // The text is read only to move past it; the object has no state to restore.
        std::string text;
        in.read_string(text);
    }
    const char* class_name() const override { return "class scenetest::RetiredItem"; }
};
// Registered by hand, since the macro is undefined by now. The key must stay equal to the string
// class_name returns.
inline tovak::Factory<RetiredItem> RetiredItem_factory("class scenetest::RetiredItem");

// A scene whose every saved member differs from a new scene's.
inline std::shared_ptr<kr::KestrelRoadScene> filled_scene()
{
    auto scene = std::make_shared<kr::KestrelRoadScene>("hall");
    scene->set_render_order(2);
    auto vase = std::make_shared<Material>("vase", 5);
    auto cup = std::make_shared<Material>("cup", 3);
    cup->set_sub_scene("shelf");
    auto smoke = std::make_shared<Renderable>("smoke", 1);
    // The list's element type converts the differing pointer types to one, so a single loop can
    // add them all.
    for (const auto& o : std::initializer_list<tovak::popcap_game::logic::SceneObjectPtr>{
             vase, cup, smoke, std::make_shared<KeyHolder>(), std::make_shared<Groups>(), std::make_shared<Resources>(),
             std::make_shared<Blinks>(), std::make_shared<LuaScript>("lua")})
        scene->add_object(o);
    scene->added(); // the input handler
    // The handler is used without a null check and cast without a type check, so this must come
    // after added().
    std::static_pointer_cast<kr::KestrelRoadSceneInputHandler>(scene->input_handler())->lock_input(false, true);
    scene->queue_removal(smoke);
    scene->sub_scenes().collect({vase, cup});
    tovak::popcap_game::NamedProperties custom(tovak::BasicStrDup(std::string("custom")));
    custom.set_text(tovak::BasicStrDup(std::string("name")), "vase");
    scene->add_delayed_action(custom, 1.5f);
    // The shorter time is added second, so the order of adding differs from the order of the
    // times.
    scene->add_delayed_action(tovak::popcap_game::NamedProperties(tovak::BasicStrDup(std::string("late"))), 0.5f);
    custom.set_text(tovak::BasicStrDup(std::string("prop_base")), "once");
    // The record is reused and grows on the way: here it holds "name" and "prop_base", and the
    // exit's action below is constructed from it with both.
    scene->record_executed_once(custom);
    scene->suspended_mini_games()["lock"] = std::make_shared<MiniGame>("lock");
    scene->set_mini_game(std::make_shared<MiniGame>("puzzle"), "puzzle");
    scene->set_next_mini_game(std::make_shared<MiniGame>("next"));
    scene->skipable_blocks().enter("intro", 2.0f);
    scene->named_scripts()["clock"] = std::make_shared<Script>("clock");
    auto exit = std::make_shared<kr::SceneExitRectsHolder::ExitRectData>();
    exit->name = "stairs";
    exit->target_scene = "attic";
    exit->cursor = "up";
    exit->position = tovak::math::Point2<int>(10, 0);
    exit->deep_level = 4;
    exit->actions.push_back(std::make_shared<tovak::popcap_game::NamedProperties>(custom));
    // The map key repeats the exit's own name; change both together.
    scene->exit_rects().exits()["stairs"] = exit;
    scene->add_busy_event("zooming_out_event");
    scene->set_local_hint(true);
    scene->set_pan_zoom_disabled(3);
    return scene;
}

} // namespace scenetest
