/*
 * Turns the property node of a dialog page into live spots, timed actions and sounds, and runs
 * them until the page is complete. The constructor ties the node's texts to callbacks, and the
 * list callbacks rebuild their own part of the page from the text they get. After that, update
 * spends the time: it places spots in the draw layers, runs due actions, starts and polls sounds
 * and sets complete_, after which it does nothing more. Pointer input goes through one shared
 * walk, offer, over a sorted list that is rebuilt after spots_ changes. At a page turn, enter must
 * run before leave, and both before the new page's first update, because leave reads carried_,
 * which that update empties.
 */
#include "game/gui/base/dialogs/DialogPage.h"

#include "game/gui/base/dialogs/DialogPageAnimation3dSpot.h"
#include "game/gui/base/dialogs/DialogPageImageSpot.h"
#include "game/gui/base/dialogs/DialogPageTextSpot.h"
#include "game/gui/base/dialogs/DialogSpotKinds.h"

#include "game/gui/base/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/base/dialogs/DialogPageSpot.h"
#include "game/gui/base/dialogs/DialogResources.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/NamedProperties.h"
#include "resources/SoundPlayback.h"
#include "resources/SplitList.h"
#include "tovak/LogChannel.h"
#include "tovak/StringHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>

namespace tovak::popcap_game::gui {

namespace {

// The choices registered for a page's "spots" text. Registering a maker does not add its name
// here, so a new kind has to be added by hand to be among them.
const char* const spot_kinds = "text; color; image; baloon; animation; animation_3d; button; question";

// The map is built on the first call, so a maker may be registered from another file's static
// initializer without depending on the order of initialization.
std::map<std::string, DialogSpotMaker>& spot_makers()
{
    static std::map<std::string, DialogSpotMaker> makers = {
        {"baloon", [](const DialogSpotContext& c) -> std::shared_ptr<DialogPageSpot> {
             return std::make_shared<DialogPageBaloonSpot>(c.resources, c.control, c.path, c.manager_id, c.design_mode);
         }}};
    return makers;
}

// Does nothing when there is no selecter instance; the page then gets its values without these
// links.
void link_template(const std::string& path, const std::string& manager_id, const std::string& template_path)
{
    if (popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance())
        selecter->import(path, manager_id, template_path, popcap::templates_property_manager_id);
}

std::string two_decimals(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f", value);
    return text;
}

// Makes each key once and keeps it, so the per-frame lookups in update build no new BasicStrDup.
// Entries are never erased and a std::map does not move its nodes, so the returned reference stays
// valid as more keys are added.
const BasicStrDup& key_of(const char* name)
{
    static std::map<std::string, BasicStrDup> keys;
    auto it = keys.find(name);
    if (it == keys.end())
        it = keys.emplace(name, BasicStrDup(std::string(name))).first;
    return it->second;
}

template <class T, class F>
std::shared_ptr<properties::PropertyValueUpdater<T>> updater(F f)
{
    return std::make_shared<properties::PropertyValueUpdater<T>>(std::move(f));
}

// Pass true for flags where the text is a list of several names (spots, actions) and false where
// it is a single choice. Without a registry nothing is registered.
void register_choices(const std::string& path, const std::string& name, const std::string& choices, bool flags)
{
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(*registry, path, name,
                                            properties::make_strings_selecter(choices, false, flags, flags));
}

} // namespace

// A registered maker wins over the layer's own kind of the same name. The result may be null, and
// spots_changed then leaves that name out of the page.
std::shared_ptr<DialogPageSpot> make_dialog_page_spot(const DialogSpotContext& context)
{
    const auto& makers = spot_makers();
    if (const auto it = makers.find(context.type); it != makers.end())
        return it->second(context);
    // The layer's own kinds.
    DialogSpotArguments arguments;
    arguments.resources = context.resources;
    // A raw pointer: the spot gets no share in the dispatcher's ownership through these arguments,
    // unlike a maker, which receives the shared pointer in its context.
    arguments.dispatcher = context.dispatcher.get();
    arguments.actions_reader = context.actions_reader;
    arguments.owner = context.control;
    arguments.path = context.path;
    arguments.manager_id = context.manager_id;
    arguments.design_mode = context.design_mode;
    return make_dialog_spot(context.type, arguments);
}

void register_dialog_page_spot_maker(const std::string& type, DialogSpotMaker maker)
{
    // Only spots made after this call are affected. The maker must not be empty, because the
    // lookup would still find it and calling an empty std::function throws.
    spot_makers()[type] = std::move(maker);
}

bool DialogPage::change_spot(const std::string& name, SpotKind kind, const std::string& value)
{
    const auto it = spots_.find(name);
    // A missing name becomes a null pointer, on which dynamic_cast also gives null, so an unknown
    // name and a spot of another kind both end in false. Using find rather than the index operator
    // keeps an unknown name from adding an empty entry to spots_.
    DialogPageSpot* spot = it == spots_.end() ? nullptr : it->second.get();
    switch (kind) {
    case SpotKind::balloon:
        if (auto* balloon = dynamic_cast<DialogPageBaloonSpot*>(spot))
            return balloon->set_text_key(value), true;
        break;
    case SpotKind::text:
        if (auto* text = dynamic_cast<DialogPageTextSpot*>(spot))
            return text->set_text_key(value), true;
        break;
    case SpotKind::image:
        if (auto* image = dynamic_cast<DialogPageImageSpot*>(spot))
            return image->set_image(value), true;
        break;
    case SpotKind::animation:
        if (auto* animation = dynamic_cast<DialogPageAnimation3dSpot*>(spot))
            return animation->set_animation(value), true;
        break;
    }
    return false;
}

DialogPage::DialogPage(popcap::Control* control, std::shared_ptr<DialogResources> resources,
                       std::shared_ptr<DialogPageActionDispatcher> dispatcher, const std::string& path,
                       const std::string& manager_id, DialogActionsReader actions_reader,
                       DialogSoundPlayer sound_player, bool design_mode)
    : control_(control), resources_(std::move(resources)), dispatcher_(std::move(dispatcher)),
      actions_reader_(std::move(actions_reader)), sound_player_(std::move(sound_player)), design_mode_(design_mode),
      path_(path), manager_id_(manager_id)
{
    // All three holders are made before any callback is tied to them, because sounds_changed and
    // actions_changed ask their holder for its path. The callbacks capture this, so the page must
    // stay at its address. The holders are the last members and are therefore destroyed before the
    // fields the callbacks write.
    page_holder_ = std::make_unique<popcap::PopCapPropertyHolder>(path, manager_id);
    sounds_holder_ = std::make_unique<popcap::PopCapPropertyHolder>(path + "/sounds", manager_id);
    actions_holder_ = std::make_unique<popcap::PopCapPropertyHolder>(path + "/actions", manager_id);
    link_template(path, manager_id, "root/templates/dialog/page");
    link_template(path + "/sounds", manager_id, "root/templates/dialog/page/sounds");
    link_template(path + "/actions", manager_id, "root/templates/dialog/page/actions");

    page_holder_->value(
        "spots", "", properties::make_property_value_updater([this](const std::string& text) { spots_changed(text); }));
    page_holder_->float_value("duration", 0, updater<float>([this](float v) { duration_ = v; }));
    page_holder_->bool_value("can_skip", true, updater<bool>([this](bool v) { can_skip_ = v; }));
    page_holder_->value("input_transparancy", "unset",
                        properties::make_property_value_updater([this](const std::string& text) {
                            // Any text other than the two names counts as unset. The property's
                            // spelling must stay the same here and in the choices registered
                            // below, as it is the stored name.
                            input_transparency_ = text == "transparent" ? 1 : text == "non_transparent" ? 2 : 0;
                        }));
    sounds_holder_->value("sounds", "", properties::make_property_value_updater([this](const std::string& text) {
                              sounds_changed(text);
                          }));
    actions_holder_->value("actions", "", properties::make_property_value_updater([this](const std::string& text) {
                               actions_changed(text);
                           }));
    register_choices(path, "spots", spot_kinds, true);
    register_choices(path, "input_transparancy", "unset; transparent; non_transparent", false);
}

DialogPage::~DialogPage()
{
    // A sound still waiting for its delay has handle 0 and needs no stop. One with
    // stop_on_page_complete off plays on after the page is gone.
    for (const Sound& sound : sounds_)
        if (sound.handle != 0 && sound.stop_on_page_complete)
            popcap::stop_sound(static_cast<uint32_t>(sound.handle));
    // As the draw layers kill theirs: a carried spot is revived by the page it went on to.
    for (const auto& spot : unplaced_)
        spot->kill();
}

std::string DialogPage::spot_action_names(const std::string& type) { return (void)type, "show; hide"; }

// In design mode the holder is kept after the call. The keep flag picks the list: spot_holders_ is
// emptied whenever the page's "spots" text changes, while carried_holders_ is left alone, so the
// holders of spots taken over from earlier pages outlast such an edit.
void DialogPage::read_spot_action_holder(const std::string& key, const std::string& node, bool keep)
{
    auto holder = std::make_shared<popcap::PopCapPropertyHolder>(node, manager_id_);
    holder->value("actions", "", properties::make_property_value_updater([this, key, node](const std::string& text) {
                      spot_actions_changed(text, key, node);
                  }));
    if (design_mode_)
        (keep ? spot_holders_ : carried_holders_).push_back(std::move(holder));
}

void DialogPage::spots_changed(const std::string& text)
{
    // The old spots are set aside rather than destroyed, so a name that is still in the new text
    // keeps its spot object and its present state.
    spot_holders_.clear();
    Spots aside;
    aside.swap(spots_);
    input_order_valid_ = false;
    std::vector<std::string> keys;
    split_list(keys, text);
    for (const std::string& key : keys) {
        if (key.empty())
            continue;
        if (const auto it = aside.find(key); it != aside.end()) {
            spots_[key] = it->second;
            aside.erase(it);
            continue;
        }
        // The key names both kind and node: "baloon_2" asks for the kind "baloon" and reads the
        // node "baloon_2" below the page, so one page can hold several spots of a kind.
        DialogSpotContext context{
            strip_number_suffix(key), path_ + "/" + key, manager_id_, control_, resources_, dispatcher_,
            actions_reader_,          design_mode_};
        std::shared_ptr<DialogPageSpot> spot = make_dialog_page_spot(context);
        if (!spot)
            continue;
        spot->start_fade(0, 0, 0);
        // The first update at once: a control a spot lends the dialog (a button) is taken off again,
        // or the button of a page not yet shown would be live on the page before it.
        spot->update(0);
        // Before the first update a new spot has to wait in unplaced_, or it would enter the
        // layers ahead of the carried spots and be drawn beneath them.
        if (placed_)
            layers_.add(spot, 0);
        else
            unplaced_.push_back(spot);
        spots_[key] = spot;
        read_spot_action_holder(key, context.path, true);
        register_choices(context.path, "actions", spot_action_names(context.type), true);
    }
    // What is left here has no name in the new text.
    for (auto& [key, spot] : aside)
        spot->kill();
}

// Rebuilds the actions of one spot from its node. An item "show_2" has the type "show" and its
// values at node/show_2. With a show_time of 0.5 and a start_time of 1.25 the stored texts are
// "0.50" and "1.25", and alpha is "1.00" unless the node sets it; a hide defaults to "0.00".
void DialogPage::spot_actions_changed(const std::string& text, const std::string& key, const std::string& node)
{
    std::vector<NamedProperties>& list = timed_actions_[key];
    list.clear();
    std::vector<std::string> items;
    split_list(items, text);
    for (const std::string& item : items) {
        if (item.empty())
            continue;
        NamedProperties action{BasicStrDup(strip_number_suffix(item))};
        popcap::PopCapPropertyHolder holder(node + "/" + item, manager_id_);
        const std::string type = action.name.str();
        if (type == "show" || type == "hide") {
            const bool show = type == "show";
            action.set_text(key_of(show ? "show_time" : "hide_time"),
                            two_decimals(holder.float_value(show ? "show_time" : "hide_time", 0)));
            action.set_text(key_of("alpha"), two_decimals(holder.float_value("alpha", show ? 1.0f : 0.0f)));
        }
        // run_spot_action finds the spot by this name, so it must be the key in spots_. For a
        // carried spot that is the key enter gave it, not the name on its first page.
        action.set_text(key_of("name"), key);
        action.set_text(key_of("start_time"), two_decimals(holder.float_value("start_time", 0)));
        list.push_back(std::move(action));
    }
    // Keeps timed_actions_ free of empty lists. The reference list is dead after the erase.
    if (list.empty())
        timed_actions_.erase(key);
}

void DialogPage::sounds_changed(const std::string& text)
{
    sounds_.clear();
    std::vector<std::string> items;
    split_list(items, text);
    const std::string base = sounds_holder_->path().str();
    for (const std::string& item : items) {
        if (item.empty())
            continue;
        // The resource id defaults to the item's name. In design mode a sound named like a balloon
        // takes the balloon's text key instead, with every "root/" and then every "@" cut out:
        // "@root/intro/hello" gives "intro/hello".
        std::string res_default = item;
        if (design_mode_)
            if (const auto it = spots_.find(item); it != spots_.end())
                if (const auto* balloon = dynamic_cast<const DialogPageBaloonSpot*>(it->second.get())) {
                    res_default = balloon->text_key();
                    for (const char* cut : {"root/", "@"})
                        for (size_t at; (at = res_default.find(cut)) != std::string::npos;)
                            res_default.erase(at, std::string(cut).size());
                }
        popcap::PopCapPropertyHolder holder(base + "/" + item, manager_id_);
        Sound sound;
        sound.name = item;
        sound.countdown = holder.float_value("start_time", 0);
        sound.res_id = holder.value("res_id", res_default);
        sound.complete_page = holder.bool_value("page_complete_on_play_over", false);
        sound.common = holder.bool_value("common", false);
        sound.stop_on_page_complete = holder.bool_value("stop_on_page_complete", true);
        sounds_.push_back(std::move(sound));
    }
}

void DialogPage::actions_changed(const std::string& text)
{
    // Cleared first, so that without a reader the page has no actions.
    actions_.clear();
    if (actions_reader_)
        actions_reader_(text, actions_holder_->path().str(), manager_id_, actions_);
}

void DialogPage::run_spot_action(const NamedProperties& action)
{
    std::string name;
    if (!action.get_text(key_of("name"), name))
        return;
    // An action whose spot is no longer on the page is dropped without effect.
    if (const auto it = spots_.find(name); it != spots_.end() && it->second)
        it->second->handle_command(action);
}

void DialogPage::update(float seconds)
{
    if (complete_)
        return;
    // The order matters: carried spots are placed before anything is updated or run, and the
    // layers are updated before the actions, so an action started in this step gets none of this
    // step's seconds from the layers.
    place_spots();
    layers_.update(seconds);
    elapsed_ += seconds;

    for (auto it = timed_actions_.begin(); it != timed_actions_.end();) {
        std::vector<NamedProperties>& list = it->second;
        for (size_t i = 0; i < list.size();) {
            // An action without a readable start time gets FLT_MAX and so waits for good.
            float start = FLT_MAX;
            if (!list[i].get_float(key_of("start_time"), start))
                start = FLT_MAX;
            if (start <= elapsed_) {
                // Copied because the erase destroys the element, and erased before it runs so that
                // it can run only once. The index stays put, since the next action has moved into
                // this place. Actions due in the same step run in key and list order, not by start
                // time.
                const NamedProperties action = list[i];
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                run_spot_action(action);
            } else {
                ++i;
            }
        }
        it = list.empty() ? timed_actions_.erase(it) : std::next(it);
    }

    for (auto it = sounds_.begin(); it != sounds_.end();) {
        // A countdown below 0 marks a started sound, which from then on is only polled. When it
        // has ended it completes the page if its node asks for that, and leaves the list.
        if (it->countdown < 0) {
            if (popcap::is_sound_playing(static_cast<uint32_t>(it->handle))) {
                ++it;
                continue;
            }
            complete_ = complete_ || it->complete_page;
            it = sounds_.erase(it);
            continue;
        }
        it->countdown -= seconds;
        if (it->countdown <= 0) {
            // The fixed -1 matters when the countdown lands exactly on 0, which would otherwise
            // read as still waiting and play the sound again at the next update. With a start_time
            // of 0.5 and steps of 0.2 the sound starts in the third step; with 0 it starts in the
            // first.
            it->countdown = -1;
            it->handle = sound_player_ ? sound_player_(it->res_id, it->common) : 0;
            if (it->handle == 0) {
                // Nothing plays: a page waiting for this sound would never end, so it ends now.
                if (it->complete_page) {
                    complete_ = true;
                    if (auto s = logs::warning().stream())
                        s << "dialog page " << path_ << ": sound " << it->res_id << " did not play; the page completes"
                          << std::endl;
                }
                it = sounds_.erase(it);
                continue;
            }
        }
        ++it;
    }

    // A duration of 0 sets no time limit; only a sound can then complete the page here.
    if (!complete_ && duration_ != 0 && duration_ <= elapsed_)
        complete_ = true;
}

void DialogPage::place_spots()
{
    // The spots the page carries on go under its own, in the order they were drawn in, so that each
    // page stands above what it carries (a dim, a portrait) as the first page does; deep levels
    // still order them all.
    for (auto& [key, spot] : carried_) {
        // The page before kills the spots in its layers when it goes, so a spot taken over from it
        // may be marked dead by now.
        spot->revive();
        layers_.add(spot, 0);
    }
    carried_.clear();
    if (placed_)
        return;
    placed_ = true;
    // A spot made and then removed by a change of the "spots" text before the first update is
    // still in this list, but dead.
    for (const auto& spot : unplaced_)
        if (!spot->is_dead())
            layers_.add(spot, 0);
    unplaced_.clear();
}

std::vector<std::shared_ptr<DialogPageSpot>> DialogPage::draw_order() const
{
    // Once the page has been placed, carried_ and unplaced_ are empty and the layers alone give
    // the answer. Before that the layers are empty, and the two lists are joined in the order
    // place_spots will add them.
    std::vector<std::shared_ptr<DialogPageSpot>> order;
    for (const auto& [key, spot] : carried_)
        order.push_back(spot);
    RenderLayers::Renderables placed;
    layers_.layer_renderables(0, placed);
    for (const auto& renderable : placed)
        if (auto spot = std::dynamic_pointer_cast<DialogPageSpot>(renderable))
            order.push_back(std::move(spot));
    order.insert(order.end(), unplaced_.begin(), unplaced_.end());
    return order;
}

void DialogPage::settle()
{
    // Gathered over all spots first, because timed_actions_ is ordered by key while the final look
    // depends on time: a show at 0 and a hide at 2 must leave the spot hidden, whatever their
    // order in the list. The stable sort keeps list order for equal times.
    std::vector<std::pair<float, NamedProperties>> actions;
    for (const auto& [key, list] : timed_actions_)
        for (const NamedProperties& action : list) {
            const std::string type = action.name.str();
            if (type != "show" && type != "hide")
                continue;
            float start = FLT_MAX;
            if (!action.get_float(key_of("start_time"), start))
                continue; // never runs
            // Works on a copy with a fade time of 0, so the spot takes its final alpha without a
            // fade.
            NamedProperties at_once = action;
            at_once.set_text(key_of(type == "show" ? "show_time" : "hide_time"), "0");
            actions.emplace_back(start, std::move(at_once));
        }
    std::stable_sort(actions.begin(), actions.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [start, action] : actions)
        run_spot_action(action);
    timed_actions_.clear();
}

void DialogPage::order_spots()
{
    input_order_.clear();
    std::vector<std::shared_ptr<DialogPageSpot>> living;
    for (const auto& [key, spot] : spots_)
        if (spot)
            living.push_back(spot);
    // Sorted with the lowest level first, since offer walks the list backwards. Among equal levels
    // the later key is offered first: with levels 1, 3 and 3 for a, b and c the order is c, b, a.
    std::stable_sort(living.begin(), living.end(),
                     [](const auto& a, const auto& b) { return a->deep_level() < b->deep_level(); });
    // Held as weak pointers, so this list does not keep a removed spot alive.
    input_order_.assign(living.begin(), living.end());
    input_order_valid_ = true;
}

// The callable already holds the point. A spot with alpha 0 or below is passed over, so a hidden
// spot does not block those under it.
template <class F>
bool DialogPage::offer(const math::Point2<int>& p, F f)
{
    (void)p;
    if (!input_order_valid_)
        order_spots();
    for (auto it = input_order_.rbegin(); it != input_order_.rend(); ++it) {
        const std::shared_ptr<DialogPageSpot> spot = it->lock();
        if (!spot || spot->alpha() <= 0)
            continue;
        if (f(*spot))
            return true;
    }
    return false;
}

void DialogPage::pointer_moved(const math::Point2<int>& p)
{
    // The answer is not needed, but a spot that returns true still keeps the spots below it from
    // being told of the move.
    offer(p, [&](DialogPageSpot& spot) { return spot.on_pointer_move(p); });
}

bool DialogPage::pointer_released(const math::Point2<int>& p)
{
    return offer(p, [&](DialogPageSpot& spot) { return spot.on_click(p); });
}

bool DialogPage::context_pressed(const math::Point2<int>& p)
{
    offer(p, [&](DialogPageSpot& spot) { return spot.on_context_press(p); });
    return true;
}

std::shared_ptr<DialogPageSpot> DialogPage::spot_at(const math::Point2<int>& p)
{
    std::shared_ptr<DialogPageSpot> found;
    offer(p, [&](DialogPageSpot& spot) {
        if (!spot.hit_test(p))
            return false;
        // The walk hands out a plain reference, so the shared pointer is looked up again by
        // address.
        for (const auto& [key, candidate] : spots_)
            if (candidate.get() == &spot)
                found = candidate;
        return true;
    });
    return found;
}

// Call this on a fully built page, since it adds to the spots the constructor made. The previous
// page keeps its own entries; both pages share the spots until the old one goes.
void DialogPage::enter(DialogPage& previous, int page_index)
{
    const std::vector<std::shared_ptr<DialogPageSpot>> drawn = previous.draw_order();
    for (const auto& [key, spot] : previous.spots_) {
        if (!spot)
            continue;
        const long die = static_cast<long>(spot->die_on_page());
        // A value below 1 sets no last page. Leaving page 2, a spot with die_on_page 2 stays
        // behind and one with 3 goes on; leaving page 3, that one stays behind too.
        if (die >= 1 && die <= page_index)
            continue;
        std::string new_key, home;
        // The prefix marks a spot that was already carried, and its number is the page it came
        // from. Leaving "d/page_2", the key "page_1_image" stays as it is with the home
        // "d/page_1/image", while the page's own "image" becomes "page_2_image" with the home
        // "d/page_2/image". Keeping the first page's number prevents clashes between equal names
        // from different pages.
        if (key.rfind("page_", 0) == 0) {
            size_t end = 5;
            while (end < key.size() && key[end] >= '0' && key[end] <= '9')
                ++end;
            const std::string number = key.substr(5, end - 5);
            const std::string rest = end < key.size() ? key.substr(end + 1) : std::string();
            new_key = key;
            home = strip_number_suffix(previous.path_) + "_" + number + "/" + rest;
        } else {
            new_key = "page_" + std::to_string(page_index) + "_" + key;
            home = previous.path_ + "/" + key;
        }
        // The page being entered has the number page_index + 1, so the actions a spot runs there
        // are kept at its home node under that number. In the example above they are at
        // "d/page_1/image/page_3_actions", and their start times count from the start of the new
        // page.
        const std::string action_node = home + "/page_" + std::to_string(page_index + 1) + "_actions";
        carried_.emplace_back(key, spot);
        spots_[new_key] = spot;
        input_order_valid_ = false;
        read_spot_action_holder(new_key, action_node, false);
        register_choices(action_node, "actions", spot_action_names(strip_number_suffix(key)), true);
    }
    // The loop above went through the spots by key, so the draw order has to be restored. A spot
    // that was not drawn ranks behind all the others.
    const auto rank = [&drawn](const std::shared_ptr<DialogPageSpot>& spot) {
        return std::find(drawn.begin(), drawn.end(), spot) - drawn.begin();
    };
    std::stable_sort(carried_.begin(), carried_.end(),
                     [&rank](const auto& a, const auto& b) { return rank(a.second) < rank(b.second); });
}

void DialogPage::leave(DialogPage* next)
{
    for (const auto& [key, spot] : spots_) {
        if (!spot)
            continue;
        bool carried = false;
        // Compared by pointer, because a spot can have a different key on the next page. Once the
        // next page has been updated its carried_ is empty, and every spot would count as left
        // behind and have its resources unloaded.
        if (next)
            for (const auto& [next_key, next_spot] : next->carried_)
                carried = carried || next_spot == spot;
        if (!carried)
            spot->unload_resources();
    }
}

} // namespace tovak::popcap_game::gui
