/*
 * Adds to the base game its own set of game objects, a versioned save record and the effects of a
 * scene change, together with the functions that draw a scene's objects to the screen or into a
 * picture. Most of its game objects are created through the factory registry by stored class name,
 * so a class whose factory is not registered is simply left out. Creation and removal of these
 * objects mirror each other. The scene change effects are chosen by name, and the zoom and
 * fish-eye ones start from a picture drawn by the snapshot functions here.
 */
#include "game/engine/core/game/Ferrowick3Game.h"

#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/effects/FadeInCurrentSceneRenderable.h"
#include "game/engine/effects/FadeOutCurrentSceneRenderable.h"
#include "game/engine/effects/ShowSceneFishEyeRenderable.h"
#include "game/engine/effects/ShowSceneRenderable.h"
#include "game/engine/effects/ShowSceneZoomInRenderable.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectOrder.h"
#include "game/logic/GameObjects.h"
#include "game/logic/Publisher.h"
#include "game/render/TransformationRenderable.h"
#include "tovak/Factory.h"
#include "tovak/HookSlot.h"

#include "app/App.h"
#include "app/ScreenCapture.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/WidgetManager.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>
#include <string>

namespace tovak::popcap_game::kr_engine {

namespace {

// Written first by save() and checked by load(); a field added to the record needs a higher number
// and its own version test in load().
constexpr int32_t current_version = 1;
const char* const params_path = "root/common/params";

constinit tovak::HookSlot<Ferrowick3Game::PointerProbe> pointer_probe;

Ferrowick3Game::PointerFocus probe_pointer(const Ferrowick3Game::ScenePtr& scene)
{
    // An installed probe replaces the whole answer, object centre included. Without one just the
    // last mouse position is filled in, and not even that when there is no application or widget
    // manager.
    if (pointer_probe())
        return pointer_probe()(scene);
    Ferrowick3Game::PointerFocus focus;
    if (popcap::App* app = popcap::App::instance(); app && app->mWidgetManager)
        focus.pointer = {app->mWidgetManager->mLastMouseX, app->mWidgetManager->mLastMouseY};
    return focus;
}

template <class T>
void remove_first(logic::BaseGame& game)
{
    if (auto object = find_game_object<T>(game))
        game.remove_game_object(object.get());
}

// The per-game objects whose classes live above the engine are made by their stored names; none
// without its factory.
const char* const stored_name_prefix = "class tovak::popcap_game::kr_engine::";

// Builds the same key as current_key(), so "InfoGameObject" is looked up as "class
// tovak::popcap_game::kr_engine::InfoGameObject". The factory hands over a raw object: the
// returned pointer takes ownership of a game object, and anything else is deleted here and
// answered with an empty pointer.
logic::GameObjectPtr made_by_name(const std::string& name)
{
    AbstractFactory* factory = AbstractFactory::find(stored_name_prefix + name);
    if (!factory)
        return {};
    // This cast is unchecked and relies on classes registered under such keys deriving from
    // io::Object; the dynamic_cast after it is the real type test.
    auto* object = static_cast<io::Object*>(factory->create());
    if (auto* game_object = dynamic_cast<logic::BaseGameObject*>(object))
        return logic::GameObjectPtr(game_object);
    delete object;
    return {};
}

void remove_by_name(logic::BaseGame& game, const std::string& name)
{
    const std::string stored = stored_name_prefix + name;
    for (size_t i = 0; i < game.game_objects_count(); ++i)
        if (game.game_object_at(unsigned(i))->class_name() == stored) {
            // The return must follow at once, because the removal changes the list that the loop
            // is indexing.
            game.remove_game_object(game.game_object_at(unsigned(i)).get());
            return;
        }
}

} // namespace

void collect_scene_objects(const logic::BaseScene& scene, std::vector<std::shared_ptr<RenderableSceneObject>>& out)
{
    // Emptied first, so a caller may pass the same vector again and keep its capacity.
    out.clear();
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto renderable = std::dynamic_pointer_cast<RenderableSceneObject>(scene.object_at(unsigned(i))))
            out.push_back(std::move(renderable));
}

std::vector<std::shared_ptr<RenderableSceneObject>> snapshot_draw_order(const logic::BaseScene& scene)
{
    std::vector<std::shared_ptr<RenderableSceneObject>> objects;
    collect_scene_objects(scene, objects);
    // The stable sort leaves objects that compare equal in the scene's own order, so overlapping
    // ones do not swap places between draws.
    std::stable_sort(objects.begin(), objects.end(), SceneObjectOrder(true));
    return objects;
}

void draw_scene_objects(const logic::BaseScene& scene, Sexy::Graphics& g)
{
    // The loop runs over a sorted copy of shared pointers, so an object that leaves the scene
    // during the drawing stays alive and the iteration is not disturbed.
    for (const auto& object : snapshot_draw_order(scene)) {
        const RenderableSceneObject::Renderable& renderable = object->renderable();
        if (!object->is_visible() || !renderable)
            continue;
        const std::optional<Renderer::ZoomMapping> mapping = layer_transformation(*renderable);
        if (mapping) {
            // The scope object has to live across the draw call, which is why the drawing stands
            // inside this block and is repeated in the other branch.
            const TransformationScope scope(*renderable, *mapping);
            renderable->draw_if_visible(g);
        } else {
            renderable->draw_if_visible(g);
        }
    }
}

std::shared_ptr<Sexy::RTImage> scene_snapshot(const logic::BaseScene& scene, int width, int height)
{
    auto target = std::make_shared<Sexy::RTImage>();
    target->set_size(width, height);
    // The target is cleared before anything is drawn, so places no object covers do not show
    // leftover pixels.
    target->clear();
    Sexy::Graphics3D g(target.get());
    target->begin_draw(&g);
    draw_scene_objects(scene, g);
    target->end_draw();
    return target;
}

std::shared_ptr<Sexy::RTImage> scene_snapshot(const std::shared_ptr<logic::BaseScene>& scene)
{
    popcap::App* app = popcap::App::instance();
    if (!app || !scene)
        return {};
    return scene_snapshot(*scene, app->mWidth, app->mHeight);
}

Ferrowick3Game::PointerProbe Ferrowick3Game::set_pointer_probe(PointerProbe probe)
{
    return pointer_probe.set(std::move(probe));
}

Ferrowick3Game::Ferrowick3Game()
    : params_(std::make_unique<popcap::PopCapPropertyHolder>(params_path, popcap::common_property_manager_id))
{
    // The call returns the present value, and the updater writes later changes into the same
    // field; it holds a bare this, so it must not outlive the game.
    ambient_fade_out_time_ = params_->float_value(
        "changing_scene_ambients_fade_out_time", 1.0f,
        std::make_shared<properties::PropertyValueUpdater<float>>([this](float v) { ambient_fade_out_time_ = v; }));
    inventory_item_task_ = params_->bool_value(
        "inventory_item_task", false,
        std::make_shared<properties::PropertyValueUpdater<bool>>([this](bool v) { inventory_item_task_ = v; }));
}

// Dropped first, while every field is still alive, because the updaters given to this holder write
// into the game's fields.
Ferrowick3Game::~Ferrowick3Game() { params_.reset(); }

// The order is the format: version, the base class's record, then the balance. load() has to read
// in the same order.
void Ferrowick3Game::save(io::OStream& out) const
{
    out.write_u32_le(uint32_t(current_version));
    KestrelRoadGame::save(out);
    out.write_u32_le(uint32_t(interface_balance_));
}

void Ferrowick3Game::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    // A stream that fails on the version leaves the game as it was; the newer-version check below
    // likewise throws before the base class reads anything.
    if (!in.good())
        return;
    if (version > current_version)
        throw io::IOVersionException("Ferrowick3Game: version " + std::to_string(version) + " is newer than " +
                                     std::to_string(current_version));
    KestrelRoadGame::load(in);
    // Reset before the version test, so a record of version 0, which has no balance, loads as 0
    // and does not keep the earlier game's value.
    interface_balance_ = 0;
    if (version >= 1)
        in.read_i32_le(interface_balance_);
}

void Ferrowick3Game::create_game_objects()
{
    KestrelRoadGame::create_game_objects();
    if (publisher_guide_enabled())
        if (auto guide = made_by_name("GuideGameObject"))
            add_game_object(guide);
    // All five are made before the first is added, and the empty ones are skipped. The four create
    // functions are separate so that each object can be replaced on its own.
    for (const logic::GameObjectPtr& object : {create_diary(), create_global_map(), create_scene_tasks(), create_info(),
                                               made_by_name("SceneExitsShineGameObject")})
        if (object)
            add_game_object(object);
    // Read only here, so a change of the setting during a game takes effect at the next creation.
    if (inventory_item_task_)
        if (auto task = made_by_name("InventoryItemTaskGameObject"))
            add_game_object(task);
}

// Asks for each object without repeating the conditions of create_game_objects(); a removal that
// finds nothing does nothing, so the guide goes even if publisher_guide_enabled() has changed
// meanwhile.
void Ferrowick3Game::remove_game_objects()
{
    KestrelRoadGame::remove_game_objects();
    remove_first<BaseInventoryGameObject>(*this);
    remove_first<BaseHintGameObject>(*this);
    remove_by_name(*this, "GuideGameObject");
    remove_first<BaseDiaryGameObject>(*this);
    remove_first<BaseGlobalMapGameObject>(*this);
    remove_first<BaseSceneTasksGameObject>(*this);
    remove_first<BaseInfoGameObject>(*this);
    remove_by_name(*this, "SceneExitsShineGameObject");
    // Whenever there is one: the setting may have changed since the object was added.
    remove_first<BaseInventoryItemTaskGameObject>(*this);
}

logic::GameObjectPtr Ferrowick3Game::create_inventory() { return made_by_name("Ferrowick3InventoryGameObject"); }

logic::GameObjectPtr Ferrowick3Game::create_hint() { return made_by_name("Ferrowick3HintGameObject"); }

std::shared_ptr<KestrelRoadGameScenario> Ferrowick3Game::create_scenario()
{
    return std::make_shared<Ferrowick3GameScenario>();
}

logic::GameObjectPtr Ferrowick3Game::create_diary() { return made_by_name("DiaryGameObject"); }
logic::GameObjectPtr Ferrowick3Game::create_global_map() { return made_by_name("GlobalMapGameObject"); }
logic::GameObjectPtr Ferrowick3Game::create_scene_tasks() { return made_by_name("SceneTasksGameObject"); }
logic::GameObjectPtr Ferrowick3Game::create_info() { return made_by_name("InfoGameObject"); }

// Only "default" has a separate leaving effect, 0.25 s of fading out, matched by the same time of
// fading in from create_show_scene_renderable(). The other named effects do their work wholly in
// that second function.
std::shared_ptr<BaseChangeSceneRenderable> Ferrowick3Game::create_change_effect(const ScenePtr&, const ScenePtr&, int&,
                                                                                int&, int&, int&)
{
    if (change_effect_name() == "default")
        return std::make_shared<FadeOutCurrentSceneRenderable>(0.25f);
    return {};
}

std::shared_ptr<BaseChangeSceneRenderable> Ferrowick3Game::create_show_scene_renderable(const ScenePtr&,
                                                                                        const ScenePtr& entered)
{
    const std::string& name = change_effect_name();
    if (name == "default")
        return std::make_shared<FadeInCurrentSceneRenderable>(0.25f);
    popcap::App* app = popcap::App::instance();
    if (name == "fade") {
        std::shared_ptr<Sexy::Image> capture = popcap::snapshot_screen();
        auto show = std::make_shared<ShowSceneRenderable>(std::move(capture), this, 0.75f, 0.5f);
        show->set_position(app ? app->screen_offset() : math::Point2<int>());
        return show;
    }
    // An unknown name gives an empty pointer, meaning no effect, and is turned away before any
    // settings are read or a snapshot is drawn.
    if (name != "zoom" && name != "fish_eye")
        return {};
    const PointerFocus probed = probe_pointer(entered ? entered : current_scene());
    // The centre of an object, when the probe reports one, is preferred to the bare mouse
    // position.
    const math::Point2<int> focus = probed.object_centre.value_or(probed.pointer);
    // For "zoom" the path is "root/common/params/change_scene_zoom_in". The holder is local, so
    // the values are read anew at each change and need no updaters.
    popcap::PopCapPropertyHolder settings(std::string(params_path) +
                                              (name == "zoom" ? "/change_scene_zoom_in" : "/change_scene_fish_eye"),
                                          popcap::common_property_manager_id);
    // Clamped before the conversion, as a width of -1 would otherwise become 4294967295.
    const auto width = uint32_t(std::max(0, settings.int_value("width", 256)));
    const float time = settings.float_value("time", 0.75f);
    const float fade_time = settings.float_value("fade_time", 0.25f);
    // This picture holds only the scene's renderable objects, unlike the "fade" capture of the
    // screen, and is empty when there is no current scene.
    std::shared_ptr<Sexy::Image> snapshot = scene_snapshot(current_scene());
    if (name == "zoom")
        return std::make_shared<ShowSceneZoomInRenderable>(this, std::move(snapshot), nullptr, focus, width, time,
                                                           fade_time);
    return std::make_shared<ShowSceneFishEyeRenderable>(this, std::move(snapshot), nullptr, focus, width, time,
                                                        fade_time);
}

} // namespace tovak::popcap_game::kr_engine
