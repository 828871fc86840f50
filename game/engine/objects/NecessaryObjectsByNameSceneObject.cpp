/*
 * Keeps the list of objects the player must find by name and sees each take through to its end.
 * update() tops the list up from the waiting queue and then by random draws from the scene. A
 * click reaches on_action(), and take() hides the item and starts an effect. The end of that
 * effect strikes out the title on the panel, and the end of the strike-off calls finish_take().
 * The item itself leaves the list and the scene in the next update(). An item under way sits in
 * pending_ until its strike-off ends and then in finished_, and both are saved.
 */
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"

#include "game/engine/base/data/Screen.h"

#include "game/engine/effects/EffectFrame.h"
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/SettingsReaders.h"
#include "game/engine/objects/objects_local.h"

#include "game/logic/ActionNames.h"
#include "game/logic/GameSession.h"
#include "game/render/BaseRenderable.h"

#include "app/Utils.h"
#include "app/WebStatistics.h"

#include "properties/Properties.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"
#include "resources/SplitList.h"
#include "sexy/Rand.h"
#include "tovak/HookSlot.h"
#include "tovak/RuntimeRand.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

namespace {

// save() writes this number and load() branches on it. A new field belongs at the end of the
// record behind a test for a higher version, since older saves stop earlier.
constexpr int32_t saved_version = 2;
// Lower bound on the stored size of one reference, handed to read_list_count() with the stream.
// Pending takes add one byte for their flag.
constexpr uint32_t min_reference_bytes = 4;

constinit tovak::HookSlot<std::function<int()>> random_source;

// Feeds the draws in fill(). The shuffle in resolve_unique_place_tags() uses runtime_rand()
// instead, so a replaced source does not change it.
int draw() { return random_source() ? random_source()() : Sexy::Rand(); }

template <class Ptr>
Ptr object_at(const logic::BaseScene& scene, size_t i)
{
    // Null when the object at this index is of another type, which lets the look-ups below test
    // the type and fetch in one step. The qualified call takes BaseScene's own version even where
    // a scene class overrides it, matching the qualified objects_count() in the loops.
    return std::dynamic_pointer_cast<typename Ptr::element_type>(scene.BaseScene::object_at(unsigned(i)));
}

template <class Container>
void write_items(io::OStream& out, const Container& items)
{
    // The count comes first because read_items() needs it to know where the list ends.
    out.write_u32_le(static_cast<uint32_t>(items.size()));
    for (const auto& item : items)
        io::save_shared_ptr(out, item);
}

template <class Container>
void read_items(io::IStream& in, Container& items)
{
    items.clear();
    const uint32_t count = logic::read_list_count(in, min_reference_bytes);
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        typename Container::value_type item;
        io::load_shared_ptr(in, item);
        // References that load as null are dropped, so a list may come back shorter than its
        // stored count and the rest of the code can dereference its entries without a test.
        if (item)
            items.push_back(std::move(item));
    }
}

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    split_list(parts, text);
    return parts;
}

// False means the record gave no text for the key; the custom actions then stop before changing
// anything.
bool text_of(const NamedProperties& record, const char* key, std::string& out)
{
    return record.get_text(BasicStrDup(key), out);
}

std::string scene_name_of(const logic::BaseSceneObject& object)
{
    return object.owner() ? object.owner()->name() : std::string();
}

// The take effects' resources: the game's (where the burn-out and fog animations live), then the
// scene's own.
class TakeEffectResources : public ObjectResources {
public:
    TakeEffectResources(std::shared_ptr<GameResources> game, std::shared_ptr<ObjectResources> scene)
        : game_(std::move(game)), scene_(std::move(scene))
    {}
    std::shared_ptr<Sexy::Image> image(const std::string& id) override
    {
        std::shared_ptr<Sexy::Image> found = game_ ? game_->image(id) : nullptr;
        // Reads as (found or no scene) ? found : scene lookup. A picture of the game wins over one
        // of the scene with the same id, and null comes back when neither has it.
        return found || !scene_ ? found : scene_->image(id);
    }
    std::shared_ptr<popcap::a3d::Animation> animation(const std::string& id) override
    {
        std::shared_ptr<popcap::a3d::Animation> found = game_ ? game_->animation(id) : nullptr;
        return found || !scene_ ? found : scene_->animation(id);
    }
    // Kinds and id lists come from the scene alone; the game's resources are consulted just for
    // pictures and animations.
    int kind(const std::string& id) override { return scene_ ? scene_->kind(id) : unknown; }
    void ids(std::vector<std::string>& out) override
    {
        if (scene_)
            scene_->ids(out);
    }

private:
    std::shared_ptr<GameResources> game_;
    std::shared_ptr<ObjectResources> scene_;
};

// Walks from the object to its scene, game and session. A gap anywhere in the chain gives null,
// and make_take_effect() then works with the scene's resources alone.
std::shared_ptr<GameResources> session_resources_of(const logic::BaseSceneObject& object)
{
    const logic::BaseScene* scene = object.owner();
    const logic::BaseGame* game = scene ? scene->owner() : nullptr;
    const logic::BaseGameSession* session = game ? game->session() : nullptr;
    return session ? session->resources() : nullptr;
}

} // namespace

// Scene look-ups

std::shared_ptr<NecessaryObjectsByNameSceneObject> find_necessary_objects_by_name(const logic::BaseScene& scene)
{
    for (size_t i = 0; i < scene.BaseScene::objects_count(); ++i)
        if (auto list = object_at<std::shared_ptr<NecessaryObjectsByNameSceneObject>>(scene, i))
            return list;
    return nullptr;
}

// The result shares ownership of the items, so a caller may remove objects from the scene while
// walking it, as resolve_unique_place_tags() does.
std::vector<std::shared_ptr<ItemByNameSceneObject>> collect_items_by_name(const logic::BaseScene& scene)
{
    std::vector<std::shared_ptr<ItemByNameSceneObject>> items;
    for (size_t i = 0; i < scene.BaseScene::objects_count(); ++i)
        if (auto item = object_at<std::shared_ptr<ItemByNameSceneObject>>(scene, i))
            items.push_back(item);
    return items;
}

// The first match in scene order wins when several items share a name; null when none has it.
std::shared_ptr<ItemByNameSceneObject> find_item_by_name(const logic::BaseScene& scene, const std::string& name)
{
    for (size_t i = 0; i < scene.BaseScene::objects_count(); ++i)
        if (auto item = object_at<std::shared_ptr<ItemByNameSceneObject>>(scene, i); item && item->name() == name)
            return item;
    return nullptr;
}

std::shared_ptr<ItemsByNameGroupManagerSceneObject> find_items_by_name_group_manager(const logic::BaseScene& scene)
{
    for (size_t i = 0; i < scene.BaseScene::objects_count(); ++i)
        if (auto groups = object_at<std::shared_ptr<ItemsByNameGroupManagerSceneObject>>(scene, i))
            return groups;
    return nullptr;
}

// Without a group manager one item by name in the scene is enough. With one, items of completed
// groups do not count: three leftovers of a completed group give false, and update() can then
// announce the end of the search.
bool has_items_by_name_left(const logic::BaseScene& scene)
{
    const auto groups = find_items_by_name_group_manager(scene);
    for (const auto& item : collect_items_by_name(scene))
        if (!groups || !groups->is_group_complete(item->group()))
            return true;
    return false;
}

// Lets one random item keep each contested place and removes its rivals from the scene. With tags
// A {left}, B {left, top} and C {top}, the order A, B, C keeps A, removes B and keeps C, because a
// removed item claims no tags. The order B, A, C keeps B alone. Items without a tag stay.
void resolve_unique_place_tags(logic::BaseScene& scene)
{
    auto items = collect_items_by_name(scene);
    // A uniform shuffle over the runtime's 0..32767 generator.
    for (size_t i = items.size(); i > 1; --i) {
        // j runs from 0 to i - 1, so an item may stay where it is. Three items take two draws,
        // modulo 3 and then modulo 2.
        const size_t j = static_cast<size_t>(runtime_rand()) % i;
        std::swap(items[i - 1], items[j]);
    }
    std::set<std::string> taken;
    for (const auto& item : items) {
        if (item->unique_place_tag().empty())
            continue;
        const std::vector<std::string> tags = split(item->unique_place_tag());
        // One shared tag is enough to lose the place, even if the item's other tags are free.
        const bool clash = std::any_of(tags.begin(), tags.end(), [&](const std::string& t) { return taken.count(t); });
        if (clash)
            scene.remove_object(item.get());
        else
            taken.insert(tags.begin(), tags.end());
    }
}

// The list

NecessaryObjectsByNameSceneObject::NecessaryObjectsByNameSceneObject()
    : panel_off_(!is_interface_mode_enabled("item_by_name"))
{}

// Callbacks given to effects, slots and settings hold a weak reference to this flag and test its
// value too. Clearing it first silences them even while the members are still being destroyed.
NecessaryObjectsByNameSceneObject::~NecessaryObjectsByNameSceneObject() { *alive_ = false; }

std::function<int()> NecessaryObjectsByNameSceneObject::set_random_source(std::function<int()> source)
{
    return random_source.set(std::move(source));
}

namespace {

constinit tovak::HookSlot<std::function<void(const std::string&)>> statistics_sink;

// A sink that is set replaces the web statistics entirely; the event is not sent to both.
void post_statistics(const std::string& event)
{
    if (statistics_sink())
        statistics_sink()(event);
    else
        popcap::WebStatistics::instance().send_event(event);
}

} // namespace

std::function<void(const std::string&)>
NecessaryObjectsByNameSceneObject::set_statistics_sink(std::function<void(const std::string&)> sink)
{
    return statistics_sink.set(std::move(sink));
}

// Returns a shared reference, so the item outlives its removal from the list for as long as the
// caller holds it.
NecessaryObjectsByNameSceneObject::Item NecessaryObjectsByNameSceneObject::entry(size_t i) const
{
    if (i >= entries_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return entries_[i];
}

// Compares identity alone. A part of a listed multi item does not count as listed here;
// find_entry() is the look-up that covers parts.
bool NecessaryObjectsByNameSceneObject::listed(const ItemByNameSceneObject* object) const
{
    return std::any_of(entries_.begin(), entries_.end(), [object](const Item& e) { return e.get() == object; });
}

NecessaryObjectsByNameSceneObject::Item
NecessaryObjectsByNameSceneObject::find_entry(const ItemByNameSceneObject& object) const
{
    // A direct entry is looked for before the multi items, so a part that is also listed by itself
    // resolves to its own entry.
    for (const Item& e : entries_)
        if (e.get() == &object)
            return e;
    for (const Item& e : entries_)
        if (auto* multi = dynamic_cast<const MultiItemByNameSceneObject*>(e.get()); multi && multi->has_part(object))
            return e;
    return nullptr;
}

// True from take() until the strike-off ends, whatever the value of the done flag.
bool NecessaryObjectsByNameSceneObject::is_pending(const ItemByNameSceneObject& object) const
{
    return std::any_of(pending_.begin(), pending_.end(), [&](const auto& p) { return p.first.get() == &object; });
}

bool NecessaryObjectsByNameSceneObject::is_finished(const MaterialSceneObject& object) const
{
    return std::any_of(finished_.begin(), finished_.end(), [&](const auto& f) { return f.get() == &object; });
}

// Covers the whole take: pending_ while the effect and strike-off run, then finished_ until
// update() removes the object.
bool NecessaryObjectsByNameSceneObject::is_take_under_way(const MaterialSceneObject& object) const
{
    return is_finished(object) ||
           std::any_of(pending_.begin(), pending_.end(), [&](const auto& p) { return p.first.get() == &object; });
}

// The order of the fields is the format and must match load() step for step. Effects and
// strike-offs in progress are not written, only the items they belong to.
void NecessaryObjectsByNameSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(saved_version);
    write_items(out, entries_);
    write_items(out, waiting_);
    write_items(out, finished_);
    out.write_u32_le(static_cast<uint32_t>(pending_.size()));
    for (const auto& [item, done] : pending_) {
        io::save_shared_ptr(out, item);
        out.write_bool(done);
    }
    out.write_i32_le(size_);
    out.write_bool(size_follows_setting_);
    out.write_string(task_context_);
    out.write_u32_le(static_cast<uint32_t>(saved_contexts_.size()));
    for (const auto& [name, lists] : saved_contexts_) {
        out.write_string(name);
        // load() reads an integer here and discards it, so it has to stay for the context lists
        // after it to line up.
        out.write_i32_le(0);
        write_items(out, lists.first);
        write_items(out, lists.second);
    }
    out.write_bool(panel_off_);
    out.write_bool(filled_once_);
}

// Restores the state without touching the panel or the scene; attach() builds the panel and
// update() carries on with the takes.
void NecessaryObjectsByNameSceneObject::load(io::IStream& in)
{
    const int32_t version = io::read_block_version(in, "NecessaryObjectsByNameSceneObject", saved_version);
    read_items(in, entries_);
    read_items(in, waiting_);
    read_items(in, finished_);
    pending_.clear();
    const uint32_t pending_count = logic::read_list_count(in, min_reference_bytes + 1);
    for (uint32_t i = 0; i < pending_count && in.good(); ++i) {
        Item item;
        bool done = false;
        io::load_shared_ptr(in, item);
        // The flag is read to move past its byte, but its value is not used. No effect or
        // strike-off survives a save, so a take left at false would have nothing to end it.
        in.read_bool(done);
        if (item)
            pending_[item] = true; // every take under way finishes after loading
    }
    in.read_i32_le(size_);
    in.read_bool(size_follows_setting_);
    // Version 0 records end before this block, and the contexts and the panel flag then keep the
    // values they had.
    if (version >= 1) {
        in.read_string(task_context_);
        saved_contexts_.clear();
        const uint32_t contexts = logic::read_list_count(in, 16);
        for (uint32_t i = 0; i < contexts && in.good(); ++i) {
            std::string name;
            int32_t zero = 0;
            in.read_string(name);
            in.read_i32_le(zero);
            auto& lists = saved_contexts_[name];
            read_items(in, lists.first);
            read_items(in, lists.second);
        }
        in.read_bool(panel_off_);
    }
    if (version >= 2)
        in.read_bool(filled_once_);
    // The first update after loading leaves the restored takes in pending_; the second one
    // finishes them.
    skip_pending_sweep_ = true;
}

// May be null, so code that dispatches tests it first.
logic::ActionDispatcher* NecessaryObjectsByNameSceneObject::dispatcher() const { return dispatcher_of(*this); }

// Reads the settings, registers the action handlers and builds the panel last, because attaching
// the panel needs the layer and depth read here.
void NecessaryObjectsByNameSceneObject::attach()
{
    // Comes before any fill, so that items losing their place are gone before the list can pick
    // them.
    if (owner())
        resolve_unique_place_tags(*owner());
    const std::string scene = scene_name_of(*this);
    const bool design = in_design_mode();
    if (design) {
        popcap::PopCapPropertyHolder common("root/common/params", true);
        common.int_value("task_list_size", 12);
        common.bool_value("task_list_fill_once", false);
    }
    // The settings follow live edits while the list is attached.
    const std::weak_ptr<bool> alive = alive_;
    // Wraps a setter so that it runs only while the list is alive. The updater may be called after
    // the list is gone, when this would dangle; the flag is tested before this is used.
    auto live = [this, alive]<class T>(std::function<void(NecessaryObjectsByNameSceneObject&, T)> set) {
        return std::make_shared<properties::PropertyValueUpdater<T>>([this, alive, set](T v) {
            if (auto a = alive.lock(); a && *a)
                set(*this, v);
        });
    };
    params_holder_ = std::make_shared<popcap::PopCapPropertyHolder>("root/scenes/" + scene + "/params", scene);
    popcap::PopCapPropertyHolder common("root/common/params", true);
    // The common value is the fallback for the scene's own. With 10 in common and nothing in the
    // scene the size is 10; a scene value of 6 wins. Just the scene's property gets an updater.
    const int32_t common_size = common.int_value("task_list_size", task_list_size_);
    const bool common_once = common.bool_value("task_list_fill_once", false);
    task_list_size_ = params_holder_->int_value(
        "task_list_size", common_size,
        live.operator()<int32_t>([](NecessaryObjectsByNameSceneObject& l, int32_t v) { l.task_list_size_ = v; }));
    task_list_fill_once_ = params_holder_->bool_value(
        "task_list_fill_once", common_once,
        live.operator()<bool>([](NecessaryObjectsByNameSceneObject& l, bool v) { l.task_list_fill_once_ = v; }));
    gui_holder_ = std::make_shared<popcap::PopCapPropertyHolder>("root/gui/items_by_name", true);
    // A live edit changes the stored number, which is next used when the panel is attached again.
    // The same holds for deep_level below.
    set_control_layer(gui_holder_->value("control_layer", "interface",
                                         properties::make_property_value_updater([this, alive](const std::string& t) {
                                             if (auto a = alive.lock(); a && *a)
                                                 set_control_layer(t);
                                         })));
    deep_level_ = gui_holder_->int_value(
        "deep_level", 1,
        live.operator()<int32_t>([](NecessaryObjectsByNameSceneObject& l, int32_t v) { l.deep_level_ = v; }));
    // make_take_effect() compares this with "burn_out"; any other text selects the flying picture.
    take_effect_type_ = gui_holder_->value("take_effect_type", "burn_out",
                                           properties::make_property_value_updater([this, alive](const std::string& t) {
                                               if (auto a = alive.lock(); a && *a)
                                                   take_effect_type_ = t;
                                           }));
    remove_from_list_delay_ = gui_holder_->float_value(
        "remove_from_list_delay", 0.25f,
        live.operator()<float>([](NecessaryObjectsByNameSceneObject& l, float v) { l.remove_from_list_delay_ = v; }));
    // Offers the accepted texts as choices for the two settings when a registry is present.
    // Nothing else here depends on it.
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        if (!gui_holder_->path().str().empty()) {
            properties::register_value_selecter(
                *registry, gui_holder_->path().str(), "control_layer",
                properties::make_strings_selecter("below_interface; interface; above_interface"));
            properties::register_value_selecter(*registry, gui_holder_->path().str(), "take_effect_type",
                                                properties::make_strings_selecter("burn_out; whirl_fly"));
        }
    // size_ is the length update() keeps to, and task_list_size_ is the setting behind it. When a
    // loaded save or an action has fixed the size, the flag is false and that size stands.
    if (size_follows_setting_)
        size_ = task_list_size_;
    if (design && params_holder_->properties() && !params_holder_->properties()->find_property("local_hint"))
        popcap::PopCapPropertyHolder(params_holder_->path().str(), scene).bool_value("local_hint", true);
    // These handlers hold a bare this without the alive_ test, so the registrator must not outlive
    // the list; detach() drops it.
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher());
    for (const logic::ActionId& id :
         {ids::click_takeable_object, logic::ActionId("cheat_start_next_scene"), logic::ActionId("make_app_window"),
          logic::actions::custom_action(), ids::item_by_name_change_title})
        registrator_->add(id, [this](const logic::BaseAction& a) { on_action(a); });
    if (ObjectScene* host = owner() ? dynamic_cast<ObjectScene*>(owner()) : nullptr)
        if (auto resources = host->scene_resources())
            disappear_animation_ = resources->animation("game/item_by_name_dissapear");
    rebuild_panel();
}

void NecessaryObjectsByNameSceneObject::set_control_layer(const std::string& layer)
{
    // Below is 0, above is 2, and any other text, misspelled ones included, counts as the
    // interface layer, 1.
    control_layer_ = layer == "below_interface" ? 0 : layer == "above_interface" ? 2 : 1;
}

// Order matters: the settings go first so that no edit arrives midway, then the effects, then the
// panel their handlers use. A take still in striking_ afterwards is completed by rebuild_panel()
// at the next attach.
void NecessaryObjectsByNameSceneObject::detach()
{
    gui_holder_.reset();
    params_holder_.reset();
    // Ending the effects runs their finished handlers while the panel still exists.
    const auto effects = std::move(renderables_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly. The loop walks
    // the local copy, which stays valid if a finished handler adds to renderables_.
    renderables_.clear();
    for (const auto& effect : effects)
        if (effect)
            effect->kill();
    if (panel_)
        panel_->remove_from_parent();
    panel_.reset();
    registrator_.reset();
    disappear_animation_.reset();
}

NecessaryObjectsByNameSceneObject::Panel NecessaryObjectsByNameSceneObject::create_panel()
{
    return std::make_shared<NecessaryObjectsByNameControl>(*this, is_wide_screen());
}

void NecessaryObjectsByNameSceneObject::attach_panel(logic::ActionDispatcher& dispatcher, const Panel& panel)
{
    // The action receives a plain pointer; the list's panel_ keeps the panel alive, and it is
    // taken off its parent before that reference is dropped.
    dispatcher.dispatch(AttachControlAction(panel.get(), control_layer_, deep_level_));
}

// Replaces the panel at attach and when the application window is made anew. The old panel leaves
// its parent before the new one is created.
void NecessaryObjectsByNameSceneObject::rebuild_panel()
{
    if (panel_)
        panel_->remove_from_parent();
    panel_ = create_panel();
    // A switched-off panel is still created, so that the "switch_interface_mode" action has one to
    // attach later.
    if (!panel_off_ && panel_)
        if (auto* d = dispatcher())
            attach_panel(*d, panel_);
    panel_created();
    // Takes whose strike-off was under way on the old panel are finished now.
    while (!striking_.empty()) {
        // Copied before the erase, which would destroy the element. The loop asks for the first
        // element afresh each round because finish_take() dispatches events that may change the
        // set.
        const Item object = *striking_.begin();
        striking_.erase(striking_.begin());
        auto found = pending_.find(object);
        if (found != pending_.end()) {
            // Erased before finishing, so a late callback from the old slot finds nothing in
            // on_strike_finished() and the take is not finished twice.
            pending_.erase(found);
            finish_take(object);
        }
    }
}

// Decides whether a random draw may list the candidate. A null marks holder or group manager means
// that its conditions do not apply. Being listed already is tested by fill(), not here.
bool NecessaryObjectsByNameSceneObject::is_eligible(const ItemByNameSceneObject& candidate, KeyHolderSceneObject* marks,
                                                    ItemsByNameGroupManagerSceneObject* groups) const
{
    if (!candidate.is_takeable() || candidate.task_context() != task_context_)
        return false;
    if (groups) {
        const std::string& group = candidate.group();
        if (!groups->is_group_enabled(group) || groups->is_group_complete(group))
            return false;
        // Keeps the list from holding more of a group than it still needs. With 3 needed and 1
        // collected, 2 are left: one listed item still allows another, two listed items refuse it.
        const int32_t left = groups->needed_count(group) - groups->collected_count(group);
        const auto listed_of_group =
            std::count_if(entries_.begin(), entries_.end(), [&](const Item& e) { return e->group() == group; });
        if (left <= 0 || left <= listed_of_group)
            return false;
    }
    if (marks) {
        for (const std::string& m : candidate.have_marks())
            if (!marks->has_mark(m))
                return false;
        for (const std::string& m : candidate.not_have_marks())
            if (marks->has_mark(m))
                return false;
    }
    // A dependency holds the candidate back while a takeable object of that name is in the scene.
    // Once that object is removed, the next fill may list the candidate; a name that matches
    // nothing does not block.
    if (logic::BaseScene* scene = candidate.owner())
        for (const std::string& name : candidate.dependencies())
            for (size_t i = 0; i < scene->BaseScene::objects_count(); ++i)
                if (auto* t = dynamic_cast<TakeableSceneObject*>(scene->BaseScene::object_at(unsigned(i)).get());
                    t && t->name() == name)
                    return false;
    return true;
}

// Adds random eligible items until the list has size_ entries or the candidates run out, so the
// list may stay short. Existing entries are left as they are.
void NecessaryObjectsByNameSceneObject::fill()
{
    if (!owner())
        return;
    const logic::BaseScene& scene = *owner();
    // The scene's marks and group manager, found again only when gone.
    auto marks = marks_.lock();
    auto groups = groups_.lock();
    // A cached object that has left this scene or moved to another is forgotten, and the loop
    // below looks for a new one.
    if (marks && marks->owner() != owner())
        marks.reset();
    if (groups && groups->owner() != owner())
        groups.reset();
    std::vector<unsigned> candidates; // indices of the scene's items by name, in scene order
    candidates.reserve(scene.BaseScene::objects_count());
    for (size_t i = 0; i < scene.BaseScene::objects_count(); ++i) {
        const logic::SceneObjectPtr& object = scene.BaseScene::object_at(unsigned(i));
        if (dynamic_cast<ItemByNameSceneObject*>(object.get())) {
            // Indices stay valid for the rest of the function, since nothing here adds to or
            // removes from the scene.
            candidates.push_back(unsigned(i));
            continue;
        }
        if (!marks)
            if ((marks = std::dynamic_pointer_cast<KeyHolderSceneObject>(object)))
                marks_ = marks;
        if (!groups)
            if ((groups = std::dynamic_pointer_cast<ItemsByNameGroupManagerSceneObject>(object)))
                groups_ = groups;
    }
    // Each candidate is drawn at most once, which bounds the loop even when none is eligible. With
    // indices 4, 7, 9 and a draw of 10, i is 1: object 7 is tested, 9 moves into its place, and
    // the next round draws from 4 and 9.
    size_t n = candidates.size();
    while (n > 0 && int32_t(entries_.size()) < size_) {
        const size_t i = static_cast<size_t>(draw()) % n;
        auto* candidate = static_cast<ItemByNameSceneObject*>(scene.BaseScene::object_at(candidates[i]).get());
        // Tested at the moment of the draw, so items listed earlier in this pass already count
        // towards their group's limit.
        if (!listed(candidate) && is_eligible(*candidate, marks.get(), groups.get()))
            entries_.push_back(
                std::static_pointer_cast<ItemByNameSceneObject>(scene.BaseScene::object_at(candidates[i])));
        candidates[i] = candidates[n - 1];
        --n;
    }
}

// Runs in a fixed order: finished items leave, waiting items move in, then random ones fill the
// gaps or the surplus is cut. The panel hears of changes once, after the list has settled. Takes
// swept at the end reach finished_ and are removed by the following update.
void NecessaryObjectsByNameSceneObject::update(float dt)
{
    bool changed = false;
    if (!finished_.empty()) {
        for (const auto& object : finished_) {
            auto at =
                std::find_if(entries_.begin(), entries_.end(), [&](const Item& e) { return e.get() == object.get(); });
            if (at != entries_.end()) {
                // Called while the entry is still in the list, so the index refers to the item
                // being removed.
                entry_removed(size_t(at - entries_.begin()));
                entries_.erase(at);
                changed = true;
            }
            // A handler of the take events may already have removed the object or moved it to
            // another scene; then there is nothing to do here.
            if (owner() && object->owner() == owner())
                owner()->remove_object(object.get());
        }
        finished_.clear();
        // Tested only after something was finished, so an emptied scene does not repeat the event
        // every frame.
        if (owner() && !has_items_by_name_left(*owner()))
            if (auto* d = dispatcher())
                d->dispatch(logic::GameEvent(ids::necessary_objects_by_name_taked, nullptr));
    }
    // Pushed items go ahead of random ones, oldest first, and are not checked for eligibility
    // again. The size is compared as a signed number so that a negative size_ counts as no room.
    while (int32_t(entries_.size()) < size_ && !waiting_.empty()) {
        entries_.push_back(waiting_.front());
        waiting_.pop_front();
        changed = true;
    }
    bool dirty = changed;
    if (int32_t(entries_.size()) < size_) {
        // In fill-once mode a taken item leaves a gap that random draws do not close; a list of 12
        // shrinks to 11, then 10. Waiting items can still move in above.
        if (!task_list_fill_once_ || !filled_once_) {
            fill();
            // An attempt that leaves the list empty does not use up the single fill, so it is
            // tried again until something is eligible.
            if (!entries_.empty())
                filled_once_ = true;
            dirty = true;
        }
    } else if (int32_t(entries_.size()) > size_) {
        // Cuts from the end: 8 entries with size 5 lose the last three, which a later fill may
        // draw again. The max guards against a negative size turning into a huge unsigned one.
        entries_.resize(size_t(std::max(size_, 0)));
        dirty = true;
    }
    if (panel_) {
        if (dirty)
            panel_->request_relayout();
        panel_->update_slots(dt);
    }
    if (!skip_pending_sweep_) {
        for (auto it = pending_.begin(); it != pending_.end();) {
            // True marks takes restored by load(), as take() stores false. Takes played in this
            // session end through on_strike_finished() instead.
            if (it->second) {
                const Item object = it->first;
                it = pending_.erase(it);
                finish_take(object);
            } else {
                ++it;
            }
        }
    }
    skip_pending_sweep_ = false;
    std::erase_if(renderables_, [](const auto& r) { return !r || r->is_dead(); });
}

void NecessaryObjectsByNameSceneObject::on_action(const logic::BaseAction& action)
{
    if (action.id == ids::click_takeable_object) {
        auto clicked = static_cast<const logic::GameEvent&>(action).as<ItemByNameSceneObject>();
        if (!clicked)
            return;
        // Clicks on items that are neither listed nor part of a listed multi item are ignored.
        const Item entry = find_entry(*clicked);
        if (!entry)
            return;
        if (entry != clicked)
            clicked->set_takeable(true);
        // The slot is that of the entry, not of the clicked item, so a part flies to the title of
        // its multi item. Without a panel -1 is passed, and take() then has no target.
        take(clicked, panel_ ? panel_->slot_index_of(*entry) : -1);
        post_statistics("take_item_by_name&name=" + clicked->name());
    } else if (action.id == logic::ActionId("make_app_window")) {
        if (panel_)
            rebuild_panel();
    } else if (action.id == ids::item_by_name_change_title) {
        if (panel_)
            panel_->refresh_name(static_cast<const logic::TextEvent&>(action).text);
    } else if (action.id == logic::ActionId("cheat_start_next_scene")) {
        if (auto* d = dispatcher())
            d->dispatch(logic::GameEvent(ids::necessary_objects_by_name_taked, nullptr));
    } else if (action.id == logic::actions::custom_action()) {
        on_custom_action(static_cast<const logic::CustomActionEvent&>(action).properties);
    }
}

void NecessaryObjectsByNameSceneObject::on_custom_action(const NamedProperties& record)
{
    const std::string type = record.name.str();
    std::string text;
    if (type == "take_object") {
        std::string instantly;
        if (!text_of(record, "name", text) || !text_of(record, "instantly", instantly) || !owner())
            return;
        for (const std::string& name : split(text)) {
            const Item object = find_item_by_name(*owner(), name);
            if (!object)
                continue;
            // An unlisted item has no title to strike and is finished at once, as is a listed one
            // with "instantly" set to "true". Other listed items go through the click action and
            // so get the effect, the sound and the statistics event.
            if (!listed(object.get()))
                finish_take(object);
            else if (instantly == "true")
                finish_take(object);
            else if (auto* d = dispatcher())
                d->dispatch(make_click_takeable_object_action(object));
        }
    } else if (type == "task_list_size") {
        if (!text_of(record, "size", text))
            return;
        // A negative number hands the size back to the setting; 7 fixes it at 7. Text without a
        // leading number reads as 0, which empties the list at the next update.
        const int32_t value = std::atoi(text.c_str());
        size_follows_setting_ = value < 0;
        size_ = value < 0 ? task_list_size_ : value;
    } else if (type == "push_item_in_task") {
        if (!text_of(record, "name", text) || !owner())
            return;
        for (const std::string& name : split(text)) {
            const Item object = find_item_by_name(*owner(), name);
            // An object already waiting or listed is not pushed twice.
            if (object && object->is_takeable() && !listed(object.get()) &&
                std::find(waiting_.begin(), waiting_.end(), object) == waiting_.end())
                waiting_.push_back(object);
        }
    } else if (type == "clear_task_list") {
        // The waiting queue is kept, so the next update with room fills the gaps from it first.
        entries_.clear();
    } else if (type == "switch_interface_mode") {
        if (!text_of(record, "mode", text) || !panel_)
            return;
        const std::vector<std::string> modes = split(text);
        const bool shown = std::find(modes.begin(), modes.end(), "item_by_name") != modes.end();
        // Switching off detaches the panel but keeps it in panel_, so switching on can attach the
        // same one. Asking for a mode that already holds does nothing.
        if (!shown && !panel_off_) {
            panel_->remove_from_parent();
            panel_off_ = true;
        } else if (shown && panel_off_) {
            panel_->request_relayout();
            if (auto* d = dispatcher())
                attach_panel(*d, panel_);
            panel_off_ = false;
        }
    } else if (type == "set_task_context") {
        // Setting the current context again must stop here, or the list would be stored and
        // restored for nothing.
        if (!text_of(record, "name", text) || text == task_context_)
            return;
        // Each context has its own list and queue. Leaving a context for "cellar" stores its lists
        // under its name, and returning brings back the same entries in the same order. In an
        // unvisited context the lists start empty, and is_eligible() admits only items of that
        // context.
        saved_contexts_[task_context_] = {entries_, waiting_};
        task_context_ = text;
        auto found = saved_contexts_.find(text);
        if (found != saved_contexts_.end()) {
            entries_ = found->second.first;
            waiting_ = found->second.second;
            // Dropped once restored, since the live lists now stand for this context and save()
            // writes those separately.
            saved_contexts_.erase(found);
        } else {
            entries_.clear();
            waiting_.clear();
        }
        if (panel_)
            panel_->request_relayout();
    }
}

// Builds either the picture flying to the slot or the burn-out at the object's place. The target
// is in absolute coordinates and matters to the flight alone. Null means there is no picture to
// burn, and take() then goes on without an effect.
std::shared_ptr<TakeItemByNameRenderable>
NecessaryObjectsByNameSceneObject::make_take_effect(ItemByNameSceneObject& object, const math::Point2<int>& target,
                                                    const math::Dimensions2<int>& size)
{
    const std::shared_ptr<Sexy::Image> full = object.full_image();
    const math::Vector2<int> full_offset = object.full_image_offset();
    const auto& renderable = object.renderable();
    auto moved = [](const math::Point2<int>& p, const math::Vector2<int>& v) {
        return math::Point2<int>(p.x() + v.x(), p.y() + v.y());
    };
    if (take_effect_type_ != "burn_out") {
        std::shared_ptr<Sexy::Image> picture = full;
        math::Point2<int> start = object.position();
        if (full)
            start = moved(start, full_offset);
        else if (renderable)
            picture = renderable_image(*renderable);
        int w = object.dimensions().width(), h = object.dimensions().height(), dx = 0, dy = 0;
        // Adjusts the object's width and height to the slot's size; dx and dy then shift the end
        // point within the slot.
        math::fit_scale(size.width(), size.height(), w, h, dx, dy);
        const math::Point2<int> offset = effect_screen_offset();
        const math::Point2<int> end(target.x() + dx + offset.x(), target.y() + dy + offset.y());
        return std::make_shared<TakeObjectRenderable>(picture, start, end, math::Dimensions2<int>(w, h), 0);
    }
    std::shared_ptr<ObjectResources> scene_resources;
    if (ObjectScene* host = owner() ? dynamic_cast<ObjectScene*>(owner()) : nullptr)
        scene_resources = host->scene_resources();
    std::shared_ptr<GameResources> game_resources = session_resources_of(*this);
    std::shared_ptr<ObjectResources> loader =
        game_resources ? std::make_shared<TakeEffectResources>(game_resources, scene_resources) : scene_resources;
    math::Point2<int> position = object.position();
    std::shared_ptr<Sexy::Image> picture, mask;
    math::Point2<int> mask_position;
    if (full) {
        picture = mask = full;
        // The offset is added before the conversion, so it passes through the same transform as
        // the position. Without a renderable the plain position is used.
        position = renderable ? renderable->local_to_screen(moved(renderable->int_position(), full_offset))
                              : moved(position, full_offset);
        mask_position = position;
    } else {
        if (renderable) {
            picture = renderable_image(*renderable);
            if (dynamic_cast<SceneObjectRenderable*>(renderable.get())) {
                position = renderable->local_to_screen(renderable->int_position());
            } else if (auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(renderable.get())) {
                // Where the frame's picture lies: its bounds from the renderable's position.
                const popcap::a3d::Bounds b = animated->bounds();
                // floor rounds towards the upper left for negative bounds as well: -2.5 gives -3,
                // where a plain cast would give -2.
                position = renderable->local_to_screen(
                    moved(renderable->int_position(), {int(std::floor(b.left)), int(std::floor(b.top))}));
            }
        }
        // Loaded on demand, so it has to be requested before input_mask() is asked. An object
        // without a mask burns in the shape of its own picture.
        object.load_input_mask();
        if (object.input_mask()) {
            mask = object.input_mask();
            mask_position = renderable ? renderable->local_to_screen(moved(
                                             moved(renderable->int_position(), full_offset), object.input_offset()))
                                       : moved(object.position(), object.input_offset());
        } else {
            mask = picture;
            mask_position = position;
        }
    }
    math::Vector2<float> scale(1, 1);
    if (renderable) {
        // Converting a 1 by 1 size yields the scale itself, for instance 1.5 for a scene shown
        // half as large again. The effect takes the horizontal factor.
        const math::Dimensions2<float> unit = renderable->local_to_screen_size(math::Dimensions2<float>(1, 1));
        scale = {unit.width(), unit.height()};
    }
    if (!picture)
        return nullptr;
    return std::make_shared<BurnOutTakeItemByNameRenderable>(loader, picture, position, scale.x(), mask, mask_position,
                                                             remove_from_list_delay_);
}

// Begins a take and returns before it is over; the item stays listed until an update after the
// strike-off.
void NecessaryObjectsByNameSceneObject::take(const Item& object, int slot)
{
    math::Point2<int> target(0, 0);
    math::Dimensions2<int> size(0, 0);
    if (slot != -1 && panel_) {
        // Slot records are relative to the panel. A panel at (0, 700) and a record at (300, 20)
        // give the target (300, 720).
        const math::Point2<int> at = panel_->absolute_position();
        const NecessaryObjectsByNameControl::TargetRecord& in = panel_->target_at(size_t(slot));
        target = {at.x() + in.x, at.y() + in.y};
        size = panel_->slot_size_at(size_t(slot));
    }
    // Built before hide(), while the object's picture, mask and renderable are still those on the
    // screen.
    const std::shared_ptr<TakeItemByNameRenderable> effect = make_take_effect(*object, target, size);
    // Must precede every path to on_take_effect_finished(): on_strike_finished() gives up on an
    // item that is not pending, and the take would never complete.
    pending_[object] = false;
    object->hide();
    if (ObjectScene* host = owner() ? dynamic_cast<ObjectScene*>(owner()) : nullptr)
        host->play_sound("take_item_by_name", true);
    if (effect) {
        std::weak_ptr<bool> alive = alive_;
        // The handler holds its own reference to the item, which keeps it alive until the effect
        // lets go of the handler.
        effect->set_on_finished([this, alive, object] {
            if (auto a = alive.lock(); a && *a)
                on_take_effect_finished(object);
        });
        // Kept here so that detach() can end the effect early; update() drops it once it is dead.
        renderables_.push_back(effect);
        if (auto* d = dispatcher())
            d->dispatch(RenderableAction(effect, 1, 0));
    } else {
        // Nothing would end the take: it is finished as after its strike-off.
        on_take_effect_finished(object);
    }
}

void NecessaryObjectsByNameSceneObject::on_take_effect_finished(const Item& object)
{
    // Recorded before the strike-off starts, so that rebuild_panel() can finish the take if the
    // slot disappears with the old panel before calling back.
    striking_.insert(object);
    const int k = panel_ ? panel_->slot_index_of(*object) : -1;
    // An item with no slot, or a list with no panel, has nothing to strike out and goes straight
    // to the last step.
    if (k >= 0 && size_t(k) < panel_->slot_count()) {
        std::weak_ptr<bool> alive = alive_;
        panel_->slot_at(size_t(k))->strike_out([this, alive, object] {
            if (auto a = alive.lock(); a && *a)
                on_strike_finished(object);
        });
    } else {
        on_strike_finished(object);
    }
}

void NecessaryObjectsByNameSceneObject::on_strike_finished(const Item& object)
{
    striking_.erase(object);
    auto found = pending_.find(object);
    // The take was already completed, for example by rebuild_panel(); stopping here keeps the
    // events from being sent twice.
    if (found == pending_.end())
        return;
    pending_.erase(found);
    finish_take(object);
}

// Announces the take but removes nothing yet. Handlers of the two events still find the object in
// its scene, and is_take_under_way() is true for it because finished_ is filled first. Custom
// actions call this directly, without an effect or a pending entry.
void NecessaryObjectsByNameSceneObject::finish_take(const Item& object)
{
    finished_.push_back(object);
    if (auto* d = dispatcher()) {
        d->dispatch(logic::GameEvent(ids::take_object, object));
        d->dispatch(logic::GameEvent(ids::take_object_by_name, object));
    }
}

} // namespace tovak::popcap_game::kr_engine
