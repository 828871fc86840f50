/*
 * Opens, closes and draws close-up panels over a scene, and lists the pictures such panels will
 * need. Opening asks the game's content factory for the content, builds a framed panel with a
 * close button and perhaps a veil, attaches them through the game's action dispatcher and stores
 * the view under its node path. A click on the button or veil queues that path, and the next
 * update erases the queued views, whose destructor releases the controls. The picture list reads
 * the level data and touches no open view.
 */
#include "game/engine/support/ZoomObjectsManager.h"

#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/objects/PasswordHolderSceneObject.h"
#include "game/logic/Actions.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string style_path = "root/common/tooltips/zoomable_object";

// "a; b" as two ints; anything else gives 0 and 0.
math::Point2<int> pair_of(const std::string& text)
{
    // With "-30; 12" the semicolon is at 3, so the halves are "-30" and " 12"; atoi skips the
    // leading space and the result is -30 and 12. A half that doesn't begin with a number counts
    // as 0 on its own: "x; 5" gives 0 and 5.
    const size_t semicolon = text.find(';');
    if (semicolon == std::string::npos)
        return {};
    return {std::atoi(text.substr(0, semicolon).c_str()), std::atoi(text.substr(semicolon + 1).c_str())};
}

// Searches the game's objects in order and takes the first one that is also a content factory. The
// pointer is borrowed, so use it at once and don't store it. Null means that this game can't open
// views.
BaseZoomedContentFactory* content_factory(const logic::BaseGame& game)
{
    for (unsigned i = 0; i < game.game_objects_count(); ++i)
        if (auto* factory = dynamic_cast<BaseZoomedContentFactory*>(game.game_object_at(i).get()))
            return factory;
    return nullptr;
}

// The node's attribute as the level data gives it; empty when the node or the attribute is missing.
std::string attribute(const properties::PropertyManager& manager, const std::string& path, const char* name)
{
    // A missing node, a missing attribute and an empty value look the same to the caller, which is
    // why picture_ids tests for empty text instead of for existence.
    const properties::PropertyManager::NodePtr node = manager.find(path);
    const properties::Properties::PropertyPtr value = node ? node->find_property(std::string(name)) : nullptr;
    return value ? value->value().str() : std::string();
}

} // namespace

popcap::EventInterest FaderControl::wants_event(const popcap::events::Event& e)
{
    (void)e;
    return {true, false};
}

popcap::EventResult FaderControl::process_event(const popcap::events::Event& e)
{
    // An event that something else has already handled passes through without a click. The rest
    // are reported as taken, whether or not they are presses, so moves and releases stop here too.
    if (e.handled())
        return {false};
    if (dynamic_cast<const popcap::SelectPressEvent*>(&e) && on_click_)
        on_click_();
    return {true};
}

void FaderControl::draw(Sexy::Graphics& g)
{
    // The colour belongs to the graphics context, which others draw with as well, so it is put
    // back after the fill. Alpha 150 of 255 darkens what lies below by about 59 percent.
    const Sexy::Color before = g.GetColor();
    g.SetColor(Sexy::Color(0, 0, 0, 150));
    g.FillRect(0, 0, dimensions().width(), dimensions().height());
    g.SetColor(before);
}

ZoomObjectsManager::ZoomedObject::~ZoomedObject()
{
    // The button and the holder were built on the tooltip's raw pointer, so the tooltip must go
    // after them. The node is released last, when the members themselves are destroyed.
    fader.reset();
    close_button.reset();
    holder.reset();
    tooltip.reset();
}

ZoomObjectsManager::ZoomObjectsManager(logic::BaseScene* scene) : scene_(scene) {}

void ZoomObjectsManager::zoom(const std::string& path)
{
    // The scene, its game, the factory and the content are checked before anything is attached or
    // stored, so a failed call leaves an open view of the same path as it was.
    logic::BaseGame* game = scene_ ? scene_->owner() : nullptr;
    BaseZoomedContentFactory* factory = game ? content_factory(*game) : nullptr;
    if (!factory)
        return;
    auto node = std::make_shared<popcap::PopCapPropertyHolder>(path, scene_->name());
    std::shared_ptr<popcap::Control> content = factory->create(node->value("content_type", ""), path);
    if (!content)
        return;

    auto view = std::make_shared<ZoomedObject>();
    view->node = node;
    // Two property managers are in play: the look of the panel comes from the common one, what it
    // shows from the scene's own.
    view->tooltip = std::make_shared<popcap::Tooltip>(style_path, content, popcap::common_property_manager_id);
    popcap::PopCapPropertyHolder style(style_path, popcap::common_property_manager_id);
    const logic::BaseGameSession* session = game->session();
    const std::shared_ptr<GameResources> resources = session ? session->resources() : nullptr;
    const std::string frame = style.value("frame_image", "data/gui/tooltips/zoomed_object_frame");
    if (resources)
        view->tooltip->set_border(resources->image(frame));

    // The size is read once the frame is set, then given to both the holder and the panel, so the
    // panel ends with the size that places the close button below.
    const math::Dimensions2<int> size = view->tooltip->dimensions();
    view->holder = std::make_shared<popcap::PropertyControlHolder>(view->tooltip.get(), path, scene_->name());
    view->holder->set_dimensions(size);
    view->tooltip->set_dimensions(size);

    view->close_button =
        std::make_shared<popcap::ImagePushButton>(view->tooltip.get(), "", popcap::lang_property_manager_id);
    if (resources) {
        static const char* const states[] = {"buttons/close_normal", "buttons/close_active", "buttons/close_selected",
                                             "buttons/close_disabled"};
        // The index in the array is the button's state number, so the order of the names matters.
        // A state without a picture is skipped, and the button takes its size from the normal
        // picture when there is one.
        for (int state = 0; state < 4; ++state)
            if (std::shared_ptr<Sexy::Image> image = resources->image(states[state]))
                view->close_button->set_state_image(image, state);
        if (const auto& normal = view->close_button->normal_image())
            view->close_button->set_dimensions({normal->mWidth, normal->mHeight});
    }
    // The click merely queues the path. Erasing the view here would destroy the button while its
    // own callback is still running.
    view->close_button->set_on_click([this, path] { request_close(path); });
    // The offset is counted from the panel's top right corner: with a width of 400 and "-30; 12"
    // the button goes to 370, 12.
    const math::Point2<int> offset = pair_of(style.value("close_button_right_offset", "0; 0"));
    view->close_button->set_position({size.width() + offset.x(), offset.y()});

    // The view owns the node that this updater is registered with. A shared pointer in the lambda
    // would let the view keep itself alive through its own node.
    const std::weak_ptr<ZoomedObject> weak = view;
    view->allow_hint =
        node->bool_value("allow_hint", false, std::make_shared<properties::PropertyValueUpdater<bool>>([weak](bool on) {
                             if (const auto v = weak.lock())
                                 v->allow_hint = on;
                         }));
    logic::ActionDispatcher& dispatcher = game->actions_dispatcher();
    // The veil and the panel use the same layer and order numbers, so the veil is attached first
    // and the panel after it.
    if (node->bool_value("fader", false)) {
        view->fader = std::make_shared<FaderControl>();
        view->fader->set_on_click([this, path] { request_close(path); });
        const ScreenMetrics screen = screen_metrics();
        view->fader->set_position({0, 0});
        view->fader->set_dimensions({screen.initial_width, screen.initial_height});
        dispatcher.dispatch(AttachControlAction(view->fader.get(), 0, 0));
    }
    dispatcher.dispatch(SetCursorEvent("normal"));
    dispatcher.dispatch(AttachControlAction(view->tooltip.get(), 0, 0));
    // An earlier view of this path is let go here, after the new one has been attached.
    zoomed_[path] = std::move(view);
}

void ZoomObjectsManager::hide_all()
{
    // The views stay in the map until the next update, so all_closed() is still false right after
    // this call. A path queued twice does no harm, as erasing an absent key does nothing.
    for (const auto& [path, view] : zoomed_)
        pending_close_.push_back(path);
}

void ZoomObjectsManager::update(float elapsed)
{
    (void)elapsed;
    // The path is popped after the erase because the erase reads it by reference. A request queued
    // while a view is being destroyed joins the end of the list and is served in this same loop.
    while (!pending_close_.empty()) {
        zoomed_.erase(pending_close_.front());
        pending_close_.pop_front();
    }
}

void ZoomObjectsManager::clear()
{
    // Destroys the views at once, unlike hide_all, so it must not be called from inside a view's
    // own click. Dropping the queue keeps an old request from closing a view opened later under
    // the same path.
    zoomed_.clear();
    pending_close_.clear();
}

std::vector<std::string> ZoomObjectsManager::picture_ids(const std::string& scene_name)
{
    std::vector<std::string> ids;
    const properties::PropertyManager* manager = popcap::property_manager(scene_name);
    if (!manager)
        return ids;
    // Keeps the order of first appearance and drops empty and repeated ids, so two objects that
    // share a picture yield one entry.
    const auto add = [&ids](std::string id) {
        if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(std::move(id));
    };
    const std::string objects = scene_objects_path(scene_name, "");
    std::set<std::string> names;
    properties::child_names(*manager, objects, names);
    for (const std::string& name : names) {
        const std::string path = objects + "/" + name;
        const std::string type = attribute(*manager, path, "content_type");
        // A node without a "content_type" is an ordinary object of the scene and has no view.
        if (type.empty())
            continue;
        add(attribute(*manager, path, "image"));
        if (type == "print_password") {
            // The pad draws its own picture, and the pictures of its answers as they show.
            const std::string pad = password_pad_path(scene_name);
            for (const char* shown : {"", "/print_done", "/incorrect_password"})
                add(attribute(*manager, pad + shown, "image"));
        }
    }
    return ids;
}

bool ZoomObjectsManager::all_allow_hint() const
{
    // The flags follow their nodes while the views are open, so the answer can change without a
    // view opening or closing.
    for (const auto& [path, view] : zoomed_)
        if (!view->allow_hint)
            return false;
    return true;
}

} // namespace tovak::popcap_game::kr_engine
