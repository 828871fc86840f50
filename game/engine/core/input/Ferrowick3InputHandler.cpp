/*
 * Chooses the cursor and draws the contour for the inventory item in the hand, on top of the
 * engine's input handler. The work is in update_target_hint, which finds the object under the
 * pointer, picks a cursor and starts, keeps or fades the contour. The target is held weakly and
 * the contour strongly; update compares the two with the hand on each tick and kills a contour
 * that has lost its reason. Detaching sets a flag around the engine's own detach, because that
 * calls back into update_target_hint.
 */
#include "game/engine/core/input/Ferrowick3InputHandler.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/base/inventory/BaseInventorySlotGameObject.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"

#include "game/render/ContourImages.h"
#include "properties/Properties.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

namespace {

const char* const item_in_hand_path = "root/common/item_in_hand";
const char* const contour_path = "root/gui/contours/item_in_hand_over_object";
const std::string normal_cursor = "normal";
constexpr float contour_fade_in = 0.25f;

// The item's own node, else "root/common/item_in_hand", else "normal".
std::string item_cursor(const BaseInventorySlotGameObject& item, const std::string& key)
{
    const std::string path = item.property_path().str();
    if (!path.empty()) {
        popcap::PopCapPropertyHolder own(path, item.scene_name().str());
        // The key is looked up before it is read, so an item node that lacks it falls through to
        // the common node instead of answering "normal" here.
        if (own.properties() && own.properties()->find_property(key))
            return own.value(key, normal_cursor);
    }
    popcap::PopCapPropertyHolder common(item_in_hand_path, ids::common_property_manager_id);
    return common.value(key, normal_cursor);
}

bool is_target_of(const BaseInventorySlotGameObject& item, const std::string& name)
{
    // Special target names are ruled out first, so an object that happens to bear one is never
    // outlined.
    return !BaseInventorySlotGameObject::is_special_target(name) && item.target_actions(name) != nullptr;
}

} // namespace

Ferrowick3InputHandler::Ferrowick3InputHandler()
{
    if (design_mode()) { // the property editor learns the two settings
        popcap::PopCapPropertyHolder common(item_in_hand_path, ids::common_property_manager_id);
        (void)common.value("cursor", normal_cursor);
        (void)common.value("over_container_cursor", normal_cursor);
    }
}

Ferrowick3InputHandler::~Ferrowick3InputHandler()
{
    contour_renderable_.reset();
    contour_target_.reset();
}

void Ferrowick3InputHandler::save(io::OStream& out) const
{
    out.write_i32_le(0);
    KestrelRoadSceneInputHandler::save(out);
}

void Ferrowick3InputHandler::load(io::IStream& in)
{
    int32_t version = 0;
    // The version is read only to bring the stream to the engine handler's part; its value changes
    // nothing.
    in.read_i32_le(version);
    KestrelRoadSceneInputHandler::load(in);
}

void Ferrowick3InputHandler::update(float elapsed)
{
    KestrelRoadSceneInputHandler::update(elapsed);
    if (!contour_renderable_)
        return;
    const auto target = contour_target_.lock();
    // A target without an owner has left its scene. This runs without a pointer move, so a contour
    // does not linger when the object vanishes under a resting pointer.
    if (!item_in_hand() || !target || !target->owner() || !target->is_visible())
        drop_contour();
}

void Ferrowick3InputHandler::detach()
{
    // The engine's detach calls update_target_hint(true); the flag turns that call into a no-op,
    // and the contour is then killed below rather than faded.
    detaching_ = true;
    KestrelRoadSceneInputHandler::detach();
    detaching_ = false;
    drop_contour();
}

void Ferrowick3InputHandler::drop_contour()
{
    if (contour_renderable_)
        contour_renderable_->kill();
    contour_renderable_.reset();
}

void Ferrowick3InputHandler::update_target_hint(bool hide)
{
    if (detaching_) // the engine's detach hides its own hint here; this handler has none
        return;
    std::shared_ptr<MaterialSceneObject> object;
    KestrelRoadScene* s = scene();
    if (!hide) {
        // The hand's own target goes first; the plain hit test only fills in when there is none.
        // With hide set the object stays null and the item takes its "cursor" setting.
        object = item_target();
        if (!object && s)
            object = hit_test(*s, current_position(), nullptr, false);
    }
    std::string cursor = normal_cursor;
    bool need_contour = false;
    if (const ItemPtr& item = item_in_hand()) {
        // The container test precedes the use entry, so an object that leads to another scene
        // shows the container cursor even when it is also a target of the item.
        const bool over_container = object && (dynamic_cast<ContainerSceneObject*>(object.get()) ||
                                               (s && !leads_to_scene(*object, *s).empty()));
        if (over_container)
            cursor = item_cursor(*item, "over_container_cursor");
        else if (!object)
            cursor = item_cursor(*item, "cursor");
        else
            cursor = item->over_object_cursor(object->name()).str();
        // The contour needs both a use entry for this object and its "need_contour" flag, which
        // counts as false when absent. Past this point need_contour implies a non-null object.
        if (object && is_target_of(*item, object->name()))
            if (const auto holder = item->target_holder(object->name()))
                need_contour = holder->bool_value("need_contour", false);
    }
    // A permanent cursor outranks the item's choice, but the contour below is handled either way.
    if (permanent_cursor().empty())
        set_cursor(cursor);
    if (!need_contour) {
        contour_target_.reset();
        fade_out_contour();
        return;
    }
    // Still the same target: the contour goes on with its fade-in instead of starting again at
    // each pointer move.
    if (object == contour_target_.lock())
        return;
    // Recorded before the contour is made, so a target whose picture gives no outline is not tried
    // again on each move.
    contour_target_ = object;
    drop_contour();
    show_contour(*object);
}

void Ferrowick3InputHandler::show_contour(MaterialSceneObject& object)
{
    auto* picture = dynamic_cast<SceneObjectRenderable*>(object.renderable().get());
    if (!picture || !picture->image())
        return;
    popcap::PopCapPropertyHolder style(contour_path, ids::common_property_manager_id);
    math::Point2<float> offset{0, 0};
    std::shared_ptr<Sexy::Image> outline =
        create_contour_image(*picture->image(), read_contour_settings(style), &offset);
    if (!outline)
        return;
    // One level above the object, so the outline is ordered directly after it.
    contour_renderable_ = std::make_shared<AlphaFaderImageRenderable>(outline, object.deep_level() + 1, 0.0f, 1.0f,
                                                                      contour_fade_in, false);
    contour_renderable_->set_alpha(0);
    const math::Point2<float> at = object.position_f();
    // The offset filled in by create_contour_image places the outline image relative to the
    // object's position.
    contour_renderable_->set_position(math::Point2<float>(at.x() + offset.x(), at.y() + offset.y()));
    if (KestrelRoadScene* s = scene(); s && owner())
        actions_dispatcher().dispatch(RenderableAction(contour_renderable_, 0, s->layer_index()));
}

void Ferrowick3InputHandler::fade_out_contour()
{
    if (!contour_renderable_)
        return;
    // The member is emptied first, so the handler no longer counts the leaving contour as shown;
    // only the local pointer keeps it for its image and place.
    const std::shared_ptr<AlphaFaderImageRenderable> shown = std::move(contour_renderable_);
    contour_renderable_.reset();
    shown->kill();
    if (!shown->image())
        return;
    const float a = shown->alpha();
    // The fade starts at the alpha reached so far and is shortened in proportion: at alpha 0.4 it
    // lasts 0.25 * 0.4 = 0.1 seconds, the same speed as the fade-in.
    auto fade = std::make_shared<AlphaFaderImageRenderable>(shown->image(), shown->deep_level(), a, 0.0f,
                                                            contour_fade_in * a, true);
    fade->set_alpha(a);
    fade->set_position(shown->position());
    if (KestrelRoadScene* s = scene(); s && owner())
        actions_dispatcher().dispatch(RenderableAction(fade, 0, s->layer_index()));
}

void Ferrowick3InputHandler::miss_click()
{
    // With none of the three lists of wanted objects in the scene, a click on nothing is no
    // mistake and stays silent.
    if (wanted_by_name().expired() && wanted_by_type().expired() && wanted_by_contour().expired())
        return;
    if (const auto& play = installed_hooks().play_sound_variant)
        play("miss_click");
}

} // namespace tovak::popcap_game::kr_engine
