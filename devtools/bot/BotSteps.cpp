/*
 * Carries out the bot's acts on a scene, either as cursor, mouse and touch input to the scene's
 * handler or by running an action list directly. bot_click_object joins bot_object_point, which
 * finds a free point on the object, with bot_click_at, which counts the click, sends it and shows
 * a mark. The step classes further down pick their targets with bot_random and bot_shuffle. They
 * rely on BaseBotStep::run, which calls do_step only when there is a current scene, and so use
 * scene() without testing it.
 */
#include "devtools/bot/BotSteps.h"

#include "devtools/bot/BotServices.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/actions/ActionQueries.h"
#include "game/engine/base/inventory/BaseInventoryControl.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/base/inventory/BaseInventorySlotGameObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerFrameSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/play/inventory/InventoryItemGameObject.h"

#include "resources/GameResources.h"
#include "resources/NamedProperties.h"
#include "sexy/Image.h"
#include "sexy/Rand.h"
#include "sexy/SexyAppBase.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where a plain cast would
// give 2 and -2.
int round_half_away(double v) { return int(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

// The picture whose pixels the player can click, and the scene point of its top-left pixel.
bool click_image(MaterialSceneObject& object, std::shared_ptr<Sexy::Image>& image, math::Point2<int>& origin)
{
    // An input mask takes precedence over the drawn picture. Its origin is the object's position
    // plus the offset: position (100, 50) with offset (5, -3) gives (105, 47).
    if (const std::shared_ptr<Sexy::Image>& mask = object.input_mask()) {
        image = mask;
        const math::Vector2<int>& offset = object.input_offset();
        origin = {object.position().x() + offset.x(), object.position().y() + offset.y()};
        return true;
    }
    if (!object.renderable())
        return false;
    // The renderable may have no picture to offer, and then the object counts as not clickable.
    image = renderable_image(*object.renderable());
    origin = object.renderable()->int_position();
    return image != nullptr;
}

std::shared_ptr<ContainerSceneObject> open_container(const KestrelRoadScene& scene)
{
    return find_open_container_of<ContainerSceneObject, ContainerFaderSceneObject>(scene);
}

// Inside the open container's items when one is open.
bool reachable(const std::shared_ptr<ContainerSceneObject>& open, const std::string& name)
{
    return !open || open->contains_item(name);
}

} // namespace

// Gives 0 to n - 1, and 0 for an empty or negative range, so callers may pass a width or a count
// without checking it and never divide by zero.
int bot_random(int n) { return n > 0 ? Sexy::Rand() % n : 0; }

int bot_window_width() { return Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mWidth : 1024; }
int bot_window_height() { return Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mHeight : 768; }

// Null for a null game, for no current scene and for a scene of another type. The raw pointer does
// not keep the scene alive, so it is fetched again for each decision instead of being stored.
KestrelRoadScene* bot_scene(const KestrelRoadGame* game)
{
    return game ? dynamic_cast<KestrelRoadScene*>(game->current_scene().get()) : nullptr;
}

KestrelRoadSceneInputHandler* bot_input_handler(const KestrelRoadScene& scene)
{
    return dynamic_cast<KestrelRoadSceneInputHandler*>(scene.input_handler().get());
}

// The one check for a scene on behalf of the steps; a do_step reached by another way has to make
// sure of the scene itself.
bool BaseBotStep::run() { return scene() ? do_step() : false; }

// The bare press, with no touch, no mark and no count in the report. The cursor is moved first
// because the mouse calls carry no position.
void bot_press_at(KestrelRoadSceneInputHandler& handler, const math::Point2<int>& point)
{
    handler.set_cursor_position(point, false);
    handler.mouse_down(false);
    handler.mouse_up(false);
}

void bot_click_at(const math::Point2<int>& point, KestrelRoadScene& scene)
{
    // Counted before the handler is looked up, so a click in a scene without a handler counts too.
    ++bot_run_report().clicks;
    if (KestrelRoadSceneInputHandler* handler = bot_input_handler(scene)) {
        handler->set_cursor_position(point, false);
        const bool touch = touch_mode();
        // The touch calls get this copy, which is set again before the release, so press and
        // release start from the same point even if touch_down changes it.
        math::Point2<int> at = point;
        if (touch)
            handler->touch_down(0, at, false, true);
        handler->mouse_down(false);
        if (touch) {
            at = point;
            handler->touch_up(0, at, false);
        }
        handler->mouse_up(false);
    }
    // From here on only the visible mark is made. Without a game or a session the click has
    // already been sent and just goes unmarked.
    logic::BaseGame* game = scene.owner();
    if (!game || !game->session())
        return;
    const std::shared_ptr<GameResources> resources = game->session()->resources();
    auto mark =
        std::make_shared<Animation3DHintRenderable>(resources ? resources->animation("game/bot_click_anim") : nullptr);
    mark->set_target_position(point);
    game->actions_dispatcher().dispatch(RenderableAction(mark, 2, 0));
}

// True means that a point was found and the click sent, not that the object reacted to it.
bool bot_click_object(const std::string& name, KestrelRoadScene& scene)
{
    math::Point2<int> screen;
    if (!bot_object_point(name, scene, screen))
        return false;
    bot_report(scene.name() + ": click " + name + " at " + std::to_string(screen.x()) + ", " +
               std::to_string(screen.y()));
    bot_click_at(screen, scene);
    return true;
}

// Tries the picture's pixels in random order until one is opaque and not covered by a visible
// object above. Invisible objects, objects missing from the live list and objects without a
// picture give false and leave the output point untouched.
bool bot_object_point(const std::string& name, KestrelRoadScene& scene, math::Point2<int>& screen)
{
    const std::shared_ptr<MaterialSceneObject> object = find_scene_object<MaterialSceneObject>(scene, name);
    if (!object || !object->is_visible())
        return false;
    std::vector<std::shared_ptr<MaterialSceneObject>> objects;
    collect_live_material_objects(scene, objects);
    const auto self = std::find(objects.begin(), objects.end(), object);
    if (self == objects.end())
        return false;
    // Objects later in the collected list are taken to lie above this one, so only they can cover
    // it.
    std::vector<std::shared_ptr<MaterialSceneObject>> above;
    for (auto it = self + 1; it != objects.end(); ++it)
        if ((*it)->is_visible())
            above.push_back(*it);

    std::shared_ptr<Sexy::Image> image;
    math::Point2<int> origin;
    if (!click_image(*object, image, origin))
        return false;
    const int w = image->GetWidth(), h = image->GetHeight();
    // The product is formed in size_t so that a large picture does not overflow int. An empty
    // picture gives no pixels, and the search ends with false.
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(i);

    const float angle = object->angle();
    const double c = std::cos(angle), s = std::sin(angle);
    const double cx = object->rotation_center().x(), cy = object->rotation_center().y();
    // The pixels in uniformly random order, drawn one at a time (a shuffle that stops at the first
    // pixel that qualifies, so a mostly clear picture costs only the pixels tried).
    for (size_t i = 0; i < pixels.size(); ++i) {
        std::swap(pixels[i], pixels[i + size_t(bot_random(int(pixels.size() - i)))]);
        const uint32_t index = pixels[i];
        // The index counts pixels row by row: in a picture 100 wide, index 250 is x 50, y 2.
        int x = int(index % uint32_t(w)), y = int(index / uint32_t(w));
        if (angle != 0) {
            const double dx = x - cx, dy = y - cy;
            x = round_half_away(cx + c * dx - s * dy);
            y = round_half_away(cy + s * dx + c * dy);
        }
        if (x < 0 || y < 0 || x >= w || y >= h || !image->is_opaque_at(x, y))
            continue;
        const math::Point2<int> at{origin.x() + x, origin.y() + y};
        const bool covered =
            std::any_of(above.begin(), above.end(), [&](const auto& o) { return o->inside_scene(at); });
        if (covered)
            continue;
        // The cover test needs the scene point, while the click needs the screen point, so the
        // conversion comes last.
        screen = object->renderable() ? object->renderable()->local_to_screen(at) : at;
        return true;
    }
    return false;
}

// The target is cleared when nothing matches, so an empty answer reliably means that the object
// leads nowhere.
std::string bot_object_leads_to(MaterialSceneObject& object, KestrelRoadScene& scene)
{
    std::string target;
    if (!any_property_matches(object, scene, &target))
        target.clear();
    return target;
}

bool bot_go_to_scene(const std::string& scene_name, KestrelRoadScene& scene)
{
    std::vector<std::shared_ptr<MaterialSceneObject>> objects;
    collect_live_material_objects(scene, objects);
    // Objects come before exits. The first visible object that leads to the scene settles the
    // answer, even when no free point on it can be found.
    for (const auto& object : objects)
        if (object->is_visible() && bot_object_leads_to(*object, scene) == scene_name)
            return bot_click_object(object->name(), scene);
    std::vector<std::string> exits;
    scene.exit_rects().exit_names(exits);
    for (const std::string& exit : exits) {
        // A disabled exit is passed over, and a later one to the same scene may still serve.
        if (scene.exit_rects().target_scene(exit) != scene_name || !scene.exit_rects().is_exit_enabled(exit))
            continue;
        const std::array<int, 4> r = scene.exit_rects().exit_rect(exit);
        // The halved random part keeps the point in the half nearer the first corner: from 100 to
        // 300 it adds 0 to 99, so x lies between 100 and 199.
        const int x = r[0] + bot_random(r[2] - r[0]) / 2;
        const int y = r[1] + bot_random(r[3] - r[1]) / 2;
        bot_report(scene.name() + ": exit " + exit + " to " + scene_name + " at " + std::to_string(x) + ", " +
                   std::to_string(y));
        bot_click_at({x, y}, scene);
        // An exit's click reports itself as any click does, so the hint step's fallback click on
        // the hinted object runs only when there is no way at all.
        return true;
    }
    return false;
}

// Only the first click, which picks the object up, decides the answer. The click on the target is
// sent without checking whether it found a point.
bool bot_use_object_in_hand(ObjectInHandSceneObject& object, const std::string& target)
{
    auto* scene = dynamic_cast<KestrelRoadScene*>(object.owner());
    if (!scene || !bot_click_object(object.name(), *scene))
        return false;
    bot_click_object(target, *scene);
    return true;
}

// Takes the item by running its own click actions, so the inventory panel gets no mouse input and
// the report counts no click. A null slot object or one of another type gives false.
bool bot_take_item(const std::shared_ptr<BaseInventorySlotGameObject>& item, KestrelRoadScene& scene)
{
    const auto taken = std::dynamic_pointer_cast<InventoryItemGameObject>(item);
    if (!taken)
        return false;
    run_action_list(taken->click_actions(), &scene);
    return true;
}

// Closes the container by the action and not by a click, so no point on the screen has to be found
// for it.
void bot_close_container(const std::string& name, KestrelRoadScene& scene)
{
    auto action = std::make_shared<NamedProperties>(BasicStrDup(std::string("close_container")));
    action->set_text(BasicStrDup(std::string("name")), name);
    run_action_list(ActionList{action}, &scene);
}

void bot_skip_block(const std::string& name, KestrelRoadScene& scene)
{
    auto action = std::make_shared<NamedProperties>(BasicStrDup(std::string("skip_block")));
    action->set_text(BasicStrDup(std::string("name")), name);
    // The block is skipped by force, so a caller that wants to respect can_skip must ask before
    // calling, as the exploring manager does.
    action->set_bool(BasicStrDup(std::string("forced")), true);
    run_action_list(ActionList{action}, &scene);
}

bool BotStepClickOnObject::do_step()
{
    KestrelRoadScene* s = scene();
    std::vector<std::shared_ptr<MaterialSceneObject>> objects;
    collect_renderable_objects(*s, objects);
    // After the shuffle, taking the first object that qualifies is a random choice among them.
    bot_shuffle(objects);
    const auto open = open_container(*s);
    // With a container open, only its own items qualify. At most one object is clicked in a run,
    // and the answer is false whether or not one was.
    for (const auto& object : objects)
        if (can_click(*object) && object->is_visible() && reachable(open, object->name()) &&
            object_static_data_missing(*s, object->name())) {
            bot_click_object(object->name(), *s);
            break;
        }
    return false;
}

// Leaves out containers and whatever leads to another scene, so exploring clicks neither open a
// container nor leave the scene by such an object.
bool BotStepClickOnObjectIgnoreChangeSceneAndOpenContainer::can_click(MaterialSceneObject& object)
{
    if (dynamic_cast<ContainerSceneObject*>(&object))
        return false;
    KestrelRoadScene* s = scene();
    return !s || bot_object_leads_to(object, *s).empty();
}

// Works in pairs of runs: one takes an item from a random slot, the next presses a random point of
// the area with it.
bool BotStepUseInventoryItemOnTarget::do_step()
{
    KestrelRoadScene* s = scene();
    KestrelRoadSceneInputHandler* handler = bot_input_handler(*s);
    if (item_in_hand_) {
        // Cleared before the handler is checked, so a missing handler ends the pair and the next
        // run takes an item anew.
        item_in_hand_ = false;
        if (!handler)
            return false;
        // The lower edge is left out: from 0 to 768 the result is 0 to 767. An area without height
        // gives its top.
        const int y = area_.top() + bot_random(area_.bottom() - area_.top());
        const int x = area_.left() + bot_random(area_.right() - area_.left());
        bot_press_at(*handler, {x, y});
        return true;
    }
    const auto inventory = find_game_object<BaseInventoryGameObject>(*game());
    if (!inventory || inventory->slots_count() == 0)
        return false;
    const auto panel = inventory->inventory_panel().lock();
    // With the inventory panel hidden, nothing is taken.
    if (!panel || !panel->is_visible())
        return false;
    const unsigned slot = unsigned(bot_random(int(inventory->slots_count())));
    // An empty slot uses up this run; no other slot is tried until the next one.
    if (inventory->slot_size(slot) == 0)
        return false;
    if (!bot_take_item(inventory->slot_object(slot, inventory->slot_size(slot) - 1), *s))
        return false;
    item_in_hand_ = true;
    return true;
}

bool BotStepCheckInContainerUseInventoryItemOnTarget::do_step()
{
    std::vector<std::shared_ptr<ContainerFrameSceneObject>> frames;
    collect_material_objects<ContainerFrameSceneObject>(*scene(), frames);
    // The deepest visible frame wins, so with one container open inside another the item is tried
    // on the inner one. The stable sort keeps the collected order among frames of equal depth.
    std::stable_sort(frames.begin(), frames.end(),
                     [](const auto& a, const auto& b) { return a->deep_level() > b->deep_level(); });
    for (const auto& frame : frames)
        if (frame->visible_flag()) {
            const math::Point2<int>& p = frame->frame_position();
            const math::Dimensions2<int>& d = frame->frame_dimensions();
            // The area stays set after this run; when no frame is visible, the step goes on with
            // the area it already has.
            set_area(math::Box2<int>(p, d));
            break;
        }
    return BotStepUseInventoryItemOnTarget::do_step();
}

// Goes through bot_press_at, so these blind presses do not appear among the report's clicks.
bool BotStepAnyClick::do_step()
{
    KestrelRoadSceneInputHandler* handler = bot_input_handler(*scene());
    if (!handler)
        return false;
    const int y = area_.top() + bot_random(area_.bottom() - area_.top());
    const int x = area_.left() + bot_random(area_.right() - area_.left());
    bot_press_at(*handler, {x, y});
    return true;
}

// Sends no close action, only a press in a box of two by two pixels at the middle of the top edge.
// In a window 1024 wide, x is 512 or 513 and y is 0 or 1.
bool CloseContainersBotStep::do_step()
{
    const int w = bot_window_width();
    BotStepAnyClick click(game(), math::Box2<int>::from_corners(w / 2, 0, w / 2 + 2, 2));
    return click.run();
}

// Clicks at most one untried container in a run. The set of tried names belongs to the creator of
// the step and must outlive it.
bool OpenAnyContainerBotStep::do_step()
{
    KestrelRoadScene* s = scene();
    std::vector<std::shared_ptr<ContainerSceneObject>> containers;
    collect_material_objects<ContainerSceneObject>(*s, containers);
    bot_shuffle(containers);
    const auto open = open_container(*s);
    for (const auto& container : containers) {
        if (tried_->count(container->name()))
            continue;
        // Noted before the other checks, so a container that is hidden or out of reach now is also
        // passed over until the set is cleared.
        tried_->insert(container->name());
        if (container->is_visible() && reachable(open, container->name()) &&
            object_static_data_missing(*s, container->name())) {
            bot_click_object(container->name(), *s);
            break;
        }
    }
    return true;
}

} // namespace tovak::popcap_game::kr_engine
