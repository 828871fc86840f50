#include "devtools/bot/TextReaderBot.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/actions/Conditions.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/hints/HintData.h"
#include "game/engine/hints/Hinter.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/logic/GameObjects.h"
#include "game/play/journal/DiaryControl.h"
#include "game/play/journal/DiaryGameObject.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/NamedProperties.h"
#include "sexy/Image.h"
#include "sexy/SexyAppBase.h"
#include "tovak/FilePlacement.h"
#include "tovak/HookSlot.h"
#include "tovak/TextUsageLog.h"
#include "tovak/popcap/LanguageText.h"

#include <cmath>
#include <sstream>
#include <string_view>

namespace tovak::popcap_game::kr_engine {

namespace {

// The three kinds of text: the type an action's type text begins with, the prefix of its key.
struct TextKind {
    std::string_view type;
    BasicStrDup prefix;
};
const std::vector<TextKind>& text_kinds()
{
    static const std::vector<TextKind> kinds = {{"set_hint", BasicStrDup()},
                                                {"add_diary_record", BasicStrDup(std::string("diary_record#"))},
                                                {"show_dialog", BasicStrDup(std::string("show_dialog#"))}};
    return kinds;
}

bool begins_with(const BasicStrDup& text, std::string_view start)
{
    return std::string_view(text.c_str()).starts_with(start);
}

constinit tovak::HookSlot<std::function<float()>> frame_time_source;

float frame_seconds()
{
    if (frame_time_source())
        return frame_time_source()();
    return Sexy::gSexyAppBase ? float(Sexy::gSexyAppBase->mFrameTime) / 1000.0f : 0.0f;
}

constinit tovak::HookSlot<std::function<bool(const math::Point2<int>&)>> system_cursor_mover;

int round_half_away(double v) { return int(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

std::shared_ptr<ContainerSceneObject> open_container(const KestrelRoadScene& scene)
{
    return find_open_container_of<ContainerSceneObject, ContainerFaderSceneObject>(scene);
}

// No container open, or the object among the open container's items (also through containers in it).
bool reachable_in(const KestrelRoadScene& scene, const std::shared_ptr<ContainerSceneObject>& open,
                  const std::string& name)
{
    if (!open)
        return true;
    std::set<const ContainerSceneObject*> seen;
    for (auto holder = find_container_of<ContainerSceneObject>(scene, name); holder;
         holder = find_container_of<ContainerSceneObject>(scene, holder->name())) {
        if (holder == open)
            return true;
        if (!seen.insert(holder.get()).second)
            return false;
    }
    return false;
}

} // namespace

bool UsedTextKeys::contains(const BasicStrDup& prefix, const BasicStrDup& name) const
{
    const std::pair<const char*, const char*> pair(prefix.c_str(), name.c_str());
    if (found_.count(pair))
        return true;
    static std::string key; // kept for its room: building a key allocates nothing
    key.assign(pair.first).append(pair.second);
    if (!keys_.count(key))
        return false;
    found_.insert(pair);
    return true;
}

size_t UsedTextKeys::erase(const std::string& key)
{
    found_.clear();
    return keys_.erase(key);
}

void UsedTextKeys::clear()
{
    found_.clear();
    keys_.clear();
}

UsedTextKeys& used_text_keys()
{
    static UsedTextKeys keys;
    return keys;
}

int& diary_record_index()
{
    static int index = 0;
    return index;
}

// The diary

std::function<float()> DiaryBotStep::set_frame_time_source(std::function<float()> source)
{
    return frame_time_source.set(std::move(source));
}

bool DiaryBotStep::is_done()
{
    const auto diary = find_game_object<DiaryGameObject>(*game());
    return !(diary && int(diary->record_count()) > diary_record_index());
}

bool DiaryBotStep::do_step()
{
    const auto diary = find_game_object<DiaryGameObject>(*game());
    if (!diary || diary->is_open() || int(diary->record_count()) <= diary_record_index())
        return false;
    diary->select_record_page(diary->record(size_t(diary_record_index())));
    diary->open_diary();
    page_timer_ = page_interval_;
    return true;
}

bool DiaryBotStep::tick(float dt)
{
    (void)dt;
    if (page_timer_ <= 0)
        return true;
    page_timer_ -= frame_seconds();
    if (page_timer_ > 0)
        return true;
    page_timer_ = 0;
    const auto diary = find_game_object<DiaryGameObject>(*game());
    if (!diary || !diary->is_open() || !diary->diary_control())
        return true;
    const int count = int(diary->record_count());
    const int page = diary->page_first_record();
    diary_record_index() = std::min(count, page + 2);
    if (page + 2 >= count) {
        diary->request_close();
        return false;
    }
    diary->diary_control()->next_pages();
    page_timer_ = page_interval_;
    return true;
}

// The search for objects that show new texts

void TextReaderBotStepManager::LookForSetHintActionsBotStep::reset()
{
    target_.reset();
    done_ = true;
    container_name_.clear();
}

std::shared_ptr<RenderableSceneObject> TextReaderBotStepManager::LookForSetHintActionsBotStep::target_object()
{
    return wait_steps_ == 0 ? target_ : nullptr;
}

// The attributes the search reads, found in one pass by their pooled names.
struct TextReaderBotStepManager::LookForSetHintActionsBotStep::Attributes {
    static inline const BasicStrDup active_key{std::string("active")}, name_key{std::string("name")},
        conditions_key{std::string("conditions")}, conditions_base_key{std::string("conditions_prop_base")},
        manager_key{std::string("property_manager_id")}, base_key{std::string("prop_base")},
        true_text{std::string("true")};

    explicit Attributes(const NamedProperties& action)
    {
        for (const auto& [key, value] : action.values) {
            if (key == active_key)
                active = &value;
            else if (key == name_key)
                name = &value;
            else if (key == conditions_key)
                conditions = &value;
            else if (key == conditions_base_key)
                conditions_base = &value;
            else if (key == manager_key)
                manager = &value;
            else if (key == base_key)
                base = &value;
        }
    }
    // "active" present and not exactly "true".
    bool switched_off() const { return active && *active != true_text; }
    // As `test_active_conditions` tests the action.
    bool holds(KestrelRoadScene& scene) const
    {
        return !switched_off() && test_record_conditions(&scene, conditions, conditions_base, manager);
    }
    // An action without a name gives the word "name".
    const BasicStrDup& name_or_word() const { return name ? *name : name_key; }

    const BasicStrDup *active = nullptr, *name = nullptr, *conditions = nullptr, *conditions_base = nullptr,
                      *manager = nullptr, *base = nullptr;
};

std::string TextReaderBotStepManager::LookForSetHintActionsBotStep::text_key(const NamedProperties& action,
                                                                             const std::string& type,
                                                                             const std::string& prefix,
                                                                             KestrelRoadScene& scene)
{
    return text_key(action, Attributes(action), type, BasicStrDup(prefix), scene);
}

std::string TextReaderBotStepManager::LookForSetHintActionsBotStep::text_key(const NamedProperties& action,
                                                                             const Attributes& read,
                                                                             std::string_view type,
                                                                             const BasicStrDup& prefix,
                                                                             KestrelRoadScene& scene)
{
    if (read.switched_off())
        return {};
    if (read.holds(scene)) {
        if (!begins_with(action.name, type) || used_text_keys().contains(prefix, read.name_or_word()))
            return {};
        return prefix.str() + read.name_or_word().c_str();
    }
    return else_key(read, type, prefix, scene);
}

std::string TextReaderBotStepManager::LookForSetHintActionsBotStep::else_key(const Attributes& read,
                                                                             std::string_view type,
                                                                             const BasicStrDup& prefix,
                                                                             KestrelRoadScene& scene)
{
    if (!read.base || !read.manager)
        return {};
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    const std::string path = read.base->str() + "/else_actions";
    const std::string manager_id = read.manager->str();
    const auto holder = selecter ? selecter->holder(path, manager_id) : nullptr;
    if (!holder)
        return {};
    ActionList list;
    read_actions(holder->value("actions", std::string()), path, manager_id, list);
    for (const auto& each : list) {
        if (!each)
            continue;
        const Attributes each_read(*each);
        if (std::string key = text_key(*each, each_read, type, prefix, scene); !key.empty())
            return key;
        if (mode_ == 0 && !each_read.switched_off())
            break;
    }
    return {};
}

std::string TextReaderBotStepManager::LookForSetHintActionsBotStep::action_key(const NamedProperties& action,
                                                                               const Attributes& read,
                                                                               KestrelRoadScene& scene)
{
    // The three kinds of text in turn, the action's own tests made once for all of them: with its
    // conditions holding only the kind its type starts with can give a key, else each kind is
    // looked for in the else list.
    if (read.switched_off())
        return {};
    if (read.holds(scene)) {
        for (const TextKind& kind : text_kinds())
            if (begins_with(action.name, kind.type)) {
                if (used_text_keys().contains(kind.prefix, read.name_or_word()))
                    return {};
                return kind.prefix.str() + read.name_or_word().c_str();
            }
        return {};
    }
    for (const TextKind& kind : text_kinds())
        if (std::string key = else_key(read, kind.type, kind.prefix, scene); !key.empty())
            return key;
    return {};
}

void TextReaderBotStepManager::LookForSetHintActionsBotStep::scan(KestrelRoadScene& scene)
{
    std::vector<std::shared_ptr<MaterialSceneObject>> objects;
    collect_live_material_objects(scene, objects);
    // The draw order and the open container matter only once an object shows a new text: they are
    // read when the first is met.
    std::vector<std::shared_ptr<MaterialSceneObject>> drawn;
    bool drawn_read = false;
    auto not_covered = [&](const MaterialSceneObject& object) {
        if (!drawn_read) {
            collect_renderable_objects(scene, drawn);
            drawn_read = true;
        }
        return is_not_covered(drawn, object);
    };
    std::shared_ptr<ContainerSceneObject> open;
    bool open_read = false;
    auto reachable = [&](const std::string& name) {
        if (!open_read) {
            open = open_container(scene);
            open_read = true;
        }
        return reachable_in(scene, open, name);
    };
    for (const auto& object : objects) {
        for (const auto& action : object->state_actions()) {
            if (!action)
                continue;
            const Attributes read(*action);
            if (read.switched_off())
                continue; // passed over in mode 0; no text in mode 1
            std::string key = action_key(*action, read, scene);
            if (!key.empty() && !not_covered(*object))
                key.clear();
            if (key.empty()) {
                if (mode_ == 0)
                    break;
                continue;
            }
            if (object->is_visible()) {
                if (reachable(object->name())) {
                    used_text_keys().insert(key);
                    target_ = object;
                    done_ = false;
                    return;
                }
                met_outside_ = true;
                if (mode_ == 0)
                    break;
                continue;
            }
            auto holder = find_container_of<ContainerSceneObject>(scene, object->name());
            if (holder && holder->is_visible() && holder->enabled() && holder->can_open() && not_covered(*holder)) {
                if (reachable(holder->name())) {
                    target_ = holder;
                    container_name_ = holder->name();
                    enclosed_object_ = object;
                    pending_key_ = key;
                    wait_steps_ = 2;
                    done_ = false;
                    return;
                }
                met_outside_ = true;
            }
            if (mode_ == 0)
                break;
        }
    }
}

bool TextReaderBotStepManager::LookForSetHintActionsBotStep::do_step()
{
    if (wait_steps_ > 0) {
        --wait_steps_;
        done_ = false;
        return true;
    }
    target_.reset();
    done_ = true;
    KestrelRoadScene& scene = *this->scene();
    if (!container_name_.empty()) {
        auto container = find_scene_object<ContainerSceneObject>(scene, container_name_);
        if (container && container->is_open()) {
            if (container->is_zooming())
                return false;
            container_name_.clear();
            target_ = enclosed_object_;
            done_ = false;
            used_text_keys().insert(pending_key_);
            wait_steps_ = 2;
            return true;
        }
        container_name_.clear();
    }
    met_outside_ = false;
    scan(scene);
    // Only an open container makes a text object lie outside it.
    if (const auto open = !target_ && met_outside_ ? open_container(scene) : nullptr) {
        bot_close_container(open->name(), scene);
        done_ = false;
    }
    return !done_;
}

// The hint search for new texts

bool LookForInventoryItemBotStep::do_step()
{
    done_ = true;
    const auto hint = find_game_object<BaseHintGameObject>(*game());
    if (!hint)
        return false;
    KestrelRoadScene& scene = *this->scene();
    const auto inventory = find_game_object<BaseInventoryGameObject>(*game());
    Hinter hinter;
    std::shared_ptr<BaseHintData> found = hinter.find_hint(scene, nullptr, 10);
    set_hint_search_names(&used_text_keys().names());
    for (const int mode : {1, 2}) {
        if (found)
            break;
        set_hint_search_mode(mode);
        found = Hinter().find_hint(scene, inventory.get(), 1);
    }
    set_hint_search_mode(0);
    set_hint_search_names(nullptr);
    if (!found)
        return false;
    if (auto simple = std::dynamic_pointer_cast<SimpleHintData>(found)) {
        if (!simple->names().empty())
            done_ = !bot_click_object(simple->names().front(), scene);
    } else if (auto in_container = std::dynamic_pointer_cast<ItemInContainerHintData>(found)) {
        for (const std::string& name : in_container->containers())
            if (auto c = find_scene_object<ContainerSceneObject>(scene, name);
                c && c->visible_flag() && !c->is_open() && c->enabled() && c->can_open()) {
                bot_click_object(name, scene);
                return false;
            }
        bot_click_object(in_container->name(), scene);
        return false;
    } else if (auto on_target = std::dynamic_pointer_cast<InventoryItemOnTargetHintData>(found)) {
        KestrelRoadSceneInputHandler* handler = bot_input_handler(scene);
        auto target = std::dynamic_pointer_cast<MaterialSceneObject>(on_target->target());
        const int slot = on_target->slot_index();
        if (inventory && handler && target && slot >= 0 && unsigned(slot) < inventory->slots_count() &&
            inventory->slot_size(unsigned(slot)) > 0) {
            auto item = inventory->slot_object(unsigned(slot), inventory->slot_size(unsigned(slot)) - 1);
            if (bot_take_item(item, scene)) // its own action list takes it into the hand
                handler->use_item_on_target(item, target);
        }
    }
    return true;
}

// The cursor mover

std::function<bool(const math::Point2<int>&)> TextReaderBotStepManager::CursorMoverController::set_system_cursor_mover(
    std::function<bool(const math::Point2<int>&)> mover)
{
    return system_cursor_mover.set(std::move(mover));
}

TextReaderBotStepManager::CursorMoverController::CursorMoverController(RenderableSceneObject& object)
    : object_name_(object.name())
{
    if (auto* scene = dynamic_cast<KestrelRoadScene*>(object.owner()))
        input_handler_ = std::dynamic_pointer_cast<KestrelRoadSceneInputHandler>(scene->input_handler());
    const math::Point2<int> at = object.position();
    auto* material = dynamic_cast<MaterialSceneObject*>(&object);
    if (material && material->input_mask()) {
        const math::Vector2<int>& offset = material->input_offset();
        target_point_ = {at.x() + offset.x() + material->input_mask()->GetWidth() / 2,
                         at.y() + offset.y() + material->input_mask()->GetHeight() / 2};
    } else {
        target_point_ = {at.x() + object.dimensions().width() / 2, at.y() + object.dimensions().height() / 2};
    }
}

void TextReaderBotStepManager::CursorMoverController::step(float dt)
{
    const auto handler = input_handler_.lock();
    if (!handler || handler->current_position() == target_point_) {
        finish();
        return;
    }
    const math::Point2<int> cursor = handler->current_position();
    const double dx = cursor.x() - target_point_.x(), dy = cursor.y() - target_point_.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    const double r = d - double(speed_) * dt;
    math::Point2<int> next = target_point_;
    if (r > 0)
        next = {round_half_away(target_point_.x() + dx * r / d), round_half_away(target_point_.y() + dy * r / d)};
    // A system cursor reports its move to the handler as the mouse does; without one (headless) the
    // point goes to the handler here, or the move would never end.
    if (!(system_cursor_mover() && system_cursor_mover()(next)))
        handler->set_cursor_position(next, false);
    if (r <= 0)
        finish();
}

// The manager

TextReaderBotStepManager::TextReaderBotStepManager(KestrelRoadGame* game) : BotStepByHintManager(game, false, false)
{
    steps_ = {std::make_shared<DiaryBotStep>(game), std::make_shared<LookForSetHintActionsBotStep>(game, 0),
              std::make_shared<LookForSetHintActionsBotStep>(game, 1),
              std::make_shared<LookForInventoryItemBotStep>(game)};
}

void TextReaderBotStepManager::write_text_usage_log()
{
    if (TextUsageLog::instance().empty())
        return;
    std::ostringstream out;
    if (popcap::LanguageTextList* texts = popcap::language_texts())
        for (const auto& text : *texts)
            if (text)
                text->export_to(out);
    write_file_atomically(log_file, out.str());
}

void TextReaderBotStepManager::update(float dt)
{
    log_timer_ -= dt;
    if (log_timer_ <= 0) {
        log_timer_ = log_interval_;
        write_text_usage_log();
    }
    KestrelRoadScene* scene = bot_scene(game());
    if (!scene)
        return;
    if (cursor_mover_) {
        cursor_mover_->step(dt);
        if (!cursor_mover_->is_finished())
            return;
        const std::string name = cursor_mover_->object_name();
        cursor_mover_.reset();
        if (!name.empty())
            bot_click_object(name, *scene);
    }
    if (const auto& dialog = scene->dialogs().current_dialog()) {
        if (dialog.get() != current_dialog_) {
            current_dialog_ = dialog.get();
            dialog_time_ = 0;
        }
        dialog_time_ += dt;
        if (dialog_time_ >= dialog_read_time_) {
            dialog_time_ = 0;
            if (dialog->try_skip_page())
                scene->dialogs().update(dt);
        }
        return;
    }
    BotStepByHintManager::update(dt);
}

void TextReaderBotStepManager::step()
{
    KestrelRoadScene* scene = bot_scene(game());
    if (!scene)
        return;
    if (scene->dialogs().current_dialog() && dialog_time_ < dialog_read_time_)
        return;
    current_dialog_ = nullptr;
    for (const auto& each : steps_)
        if (each->run()) {
            set_active_step(each);
            ++counts_.decisions;
            if (auto target = each->target_object())
                cursor_mover_ = std::make_shared<CursorMoverController>(*target);
            return;
        }
    hint_decision();
}

} // namespace tovak::popcap_game::kr_engine
