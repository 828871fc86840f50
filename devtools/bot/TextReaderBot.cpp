#include "devtools/bot/TextReaderBot.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/actions/Conditions.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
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
#include "tovak/TextUsageLog.h"
#include "tovak/popcap/LanguageText.h"

#include <cmath>
#include <sstream>

namespace tovak::popcap_game::kr_engine {

namespace {

const BasicStrDup& key_of(const char* text)
{
    // The few keys the reader asks, interned once each; every caller names its key by a literal, so
    // the text's address finds it.
    static std::map<const char*, BasicStrDup> keys;
    auto found = keys.find(text);
    if (found == keys.end())
        found = keys.emplace(text, BasicStrDup(std::string(text))).first;
    return found->second;
}

bool attribute_false(const NamedProperties& action, const char* name)
{
    bool value = true;
    return action.get_bool(key_of(name), value) && !value;
}

std::function<float()>& frame_time_source()
{
    static std::function<float()> source;
    return source;
}

float frame_seconds()
{
    if (frame_time_source())
        return frame_time_source()();
    return Sexy::gSexyAppBase ? float(Sexy::gSexyAppBase->mFrameTime) / 1000.0f : 0.0f;
}

std::function<bool(const math::Point2<int>&)>& system_cursor_mover()
{
    static std::function<bool(const math::Point2<int>&)> mover;
    return mover;
}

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

std::set<std::string>& used_text_keys()
{
    static std::set<std::string> keys;
    return keys;
}

int& diary_record_index()
{
    static int index = 0;
    return index;
}

// The diary

void DiaryBotStep::set_frame_time_source(std::function<float()> source) { frame_time_source() = std::move(source); }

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

std::string TextReaderBotStepManager::LookForSetHintActionsBotStep::text_key(const NamedProperties& action,
                                                                             const std::string& type,
                                                                             const std::string& prefix,
                                                                             KestrelRoadScene& scene)
{
    if (attribute_false(action, "active"))
        return {};
    if (test_active_conditions(action, &scene)) {
        if (action.name.str().rfind(type, 0) != 0)
            return {};
        std::string name = "name";
        action.get_text(key_of("name"), name);
        const std::string key = prefix + name;
        return used_text_keys().count(key) ? std::string() : key;
    }
    return else_key(action, type, prefix, scene);
}

std::string TextReaderBotStepManager::LookForSetHintActionsBotStep::else_key(const NamedProperties& action,
                                                                             const std::string& type,
                                                                             const std::string& prefix,
                                                                             KestrelRoadScene& scene)
{
    std::string base, manager_id;
    if (!action.get_text(key_of("prop_base"), base) || !action.get_text(key_of("property_manager_id"), manager_id))
        return {};
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    const std::string path = base + "/else_actions";
    const auto holder = selecter ? selecter->holder(path, manager_id) : nullptr;
    if (!holder)
        return {};
    ActionList list;
    read_actions(holder->value("actions", std::string()), path, manager_id, list);
    for (const auto& each : list) {
        if (!each)
            continue;
        if (std::string key = text_key(*each, type, prefix, scene); !key.empty())
            return key;
        if (mode_ == 0 && !attribute_false(*each, "active"))
            break;
    }
    return {};
}

std::string TextReaderBotStepManager::LookForSetHintActionsBotStep::action_key(const NamedProperties& action,
                                                                               KestrelRoadScene& scene)
{
    // The three kinds of text in turn, the action's own tests made once for all of them: with its
    // conditions holding only the kind its name starts with can give a key, else each kind is
    // looked for in the else list.
    static const std::pair<const char*, const char*> kinds[] = {
        {"set_hint", ""}, {"add_diary_record", "diary_record#"}, {"show_dialog", "show_dialog#"}};
    if (attribute_false(action, "active"))
        return {};
    if (test_active_conditions(action, &scene)) {
        for (const auto& [type, prefix] : kinds) {
            if (action.name.str().rfind(type, 0) != 0)
                continue;
            std::string name = "name";
            action.get_text(key_of("name"), name);
            const std::string key = prefix + name;
            if (!used_text_keys().count(key))
                return key;
        }
        return {};
    }
    for (const auto& [type, prefix] : kinds)
        if (std::string key = else_key(action, type, prefix, scene); !key.empty())
            return key;
    return {};
}

void TextReaderBotStepManager::LookForSetHintActionsBotStep::scan(KestrelRoadScene& scene)
{
    std::vector<std::shared_ptr<MaterialSceneObject>> drawn;
    collect_renderable_objects(scene, drawn);
    const auto open = open_container(scene);
    std::vector<std::shared_ptr<MaterialSceneObject>> objects;
    collect_live_material_objects(scene, objects);
    for (const auto& object : objects) {
        for (const auto& action : object->state_actions()) {
            if (!action)
                continue;
            if (mode_ == 0 && attribute_false(*action, "active"))
                continue;
            std::string key = action_key(*action, scene);
            if (!key.empty() && !is_not_covered(drawn, *object))
                key.clear();
            if (key.empty()) {
                if (mode_ == 0)
                    break;
                continue;
            }
            if (object->is_visible()) {
                if (reachable_in(scene, open, object->name())) {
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
            if (holder && holder->is_visible() && holder->enabled() && holder->can_open() &&
                is_not_covered(drawn, *holder)) {
                if (reachable_in(scene, open, holder->name())) {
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
    if (const auto open = open_container(scene); open && !target_ && met_outside_) {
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
    set_hint_search_names(&used_text_keys());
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
            handler->take_item_from_inventory(item, false, false);
            handler->use_item_on_target(item, target);
        }
    }
    return true;
}

// The cursor mover

void TextReaderBotStepManager::CursorMoverController::set_system_cursor_mover(
    std::function<bool(const math::Point2<int>&)> mover)
{
    system_cursor_mover() = std::move(mover);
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
