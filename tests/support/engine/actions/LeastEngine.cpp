/*
 * Runs actions against a small scene and game that keep their state in plain containers a test can
 * set and read. Fired actions travel as custom_action events on the session's dispatcher, where
 * the scene, the game and the world's recorder listen independently. The scene holds back
 * postponed and delayed actions until update(), and the game stores actions meant for another
 * scene until enter() runs them. The dispatcher is reached through the session, so the game has to
 * be attached to one before its listeners or a scene's can connect.
 */
#include "support/engine/actions/LeastEngine.h"

#include "game/logic/GameStat.h"

#include "resources/SplitList.h"
#include "tovak/LogChannel.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>
#include <cmath>

namespace actiontest {

namespace {
const logic::ActionId& custom_action_id()
{
    static const logic::ActionId id("custom_action");
    return id;
}
} // namespace

LeastScene::~LeastScene() = default;

// Writes the executed keys, then the delayed records with their remaining seconds, each list
// behind its count; load() reads in the same order. Postponed actions, answers and delegates are
// not written.
void LeastScene::save(tovak::io::OStream& out) const
{
    out.write_u32_le(static_cast<uint32_t>(executed_once.size()));
    for (const std::string& key : executed_once)
        out.write_string(key);
    out.write_u32_le(static_cast<uint32_t>(delayed.size()));
    for (const auto& [delay, record] : delayed) {
        out.write_f32_le(delay);
        tovak::popcap_game::write_named_properties(out, record);
    }
}

void LeastScene::load(tovak::io::IStream& in)
{
    executed_once.clear();
    delayed.clear();
    uint32_t keys = 0;
    in.read_u32_le(keys);
    // Testing the stream in each round ends the loop soon after a truncated stream fails, however
    // large the count it gave.
    for (uint32_t i = 0; i < keys && in.good(); ++i) {
        std::string key;
        in.read_string(key);
        executed_once.insert(key);
    }
    uint32_t count = 0;
    in.read_u32_le(count);
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        float delay = 0;
        in.read_f32_le(delay);
        NamedProperties record;
        tovak::popcap_game::read_named_properties(in, record);
        delayed.emplace_back(delay, record);
    }
}

void LeastScene::attach()
{
    BaseScene::attach();
    ActionGame* game = owner_game();
    // A scene outside a game, or in a game without a session, attaches without listening.
    if (!game || !game->action_dispatcher())
        return;
    connections_ = std::make_unique<logic::PacketActionRegistrator>(game->action_dispatcher());
    connections_->add(custom_action_id(), [this](const logic::BaseAction& action) {
        answer(static_cast<const tovak::popcap_game::logic::CustomActionEvent&>(action).properties);
    });
}

void LeastScene::detach()
{
    connections_.reset();
    BaseScene::detach();
}

// Hands the record to the delegate pushed last, or to this scene when there is none. A delegate
// that is not a LeastScene leaves the record unrecorded here. The record is stored before
// on_answer runs, so the callback already finds it in answered.
void LeastScene::answer(const NamedProperties& record)
{
    auto* target = delegates.empty() ? this : dynamic_cast<LeastScene*>(delegates.back());
    if (target)
        target->answered.push_back(record);
    if (target && target->on_answer)
        target->on_answer(record);
}

void LeastScene::update(float elapsed)
{
    BaseScene::update(elapsed);
    if (!postponed.empty() && !zooming_out) {
        // The queue is emptied before it runs, so an action postponed again during the run lands
        // in postponed for a later update instead of in the list being walked.
        ActionQueue list;
        list.swap(postponed);
        tovak::popcap_game::kr_engine::run_action_list(list, this);
    }
    ActionGame* game = owner_game();
    logic::ActionDispatcher* dispatcher = game ? game->action_dispatcher() : nullptr;
    for (auto& entry : delayed)
        entry.first -= elapsed;
    // Due records are taken out before any is dispatched, since a listener may add to delayed. A
    // delay of 0.5 with updates of 0.25 goes to 0.25, then 0, and fires in the second update.
    // Without a dispatcher the due records are dropped.
    std::vector<NamedProperties> due;
    for (auto it = delayed.begin(); it != delayed.end();) {
        if (it->first <= 0) {
            due.push_back(it->second);
            it = delayed.erase(it);
        } else {
            ++it;
        }
    }
    if (dispatcher)
        for (const NamedProperties& record : due)
            dispatcher->dispatch(tovak::popcap_game::logic::CustomActionEvent(record));
}

ActionGame* LeastScene::owner_game() const { return dynamic_cast<ActionGame*>(owner()); }

// True means the scene has kept the action and update() will run it once zooming_out is off.
bool LeastScene::postpone_for_zoom_out(const ActionPtr& action)
{
    if (!zooming_out)
        return false;
    postponed.push_back(action);
    return true;
}

// True the first time a prop_base value is seen, false on a repeat. A record without prop_base is
// not remembered and gives false as well.
bool LeastScene::record_executed_once(const NamedProperties& action)
{
    std::string key;
    if (!action.get_text(tovak::BasicStrDup(std::string("prop_base")), key))
        return false;
    return executed_once.insert(key).second;
}

bool LeastScene::already_executed(const NamedProperties& action) const
{
    std::string key;
    return action.get_text(tovak::BasicStrDup(std::string("prop_base")), key) && executed_once.count(key) != 0;
}

void LeastScene::add_delayed_action(const NamedProperties& action, float delay)
{
    // NaN stays NaN however much is subtracted and never compares as <= 0, so such an entry would
    // stay in delayed forever.
    if (std::isnan(delay)) {
        if (auto s = tovak::logs::warning().stream())
            s << "delayed action \"" << action.name.c_str() << "\" without a number of seconds; dropped" << std::endl;
        return;
    }
    delayed.emplace_back(delay, action);
}

// The guard removes whichever delegate is last, not this one by name, so nested guards must end in
// reverse order. The delegate is kept by address and must outlive its guard.
ActionScene::DelegateGuard LeastScene::push_action_delegate(ActionScene& delegate)
{
    delegates.push_back(&delegate);
    return DelegateGuard(this, [](LeastScene* scene) {
        if (!scene->delegates.empty())
            scene->delegates.pop_back();
    });
}

// No value means the test has set no marks at all; false means marks are set and this one is not
// among them.
std::optional<bool> LeastScene::has_mark(const std::string& mark) const
{
    if (!marks)
        return std::nullopt;
    return marks->count(mark) != 0;
}

std::optional<bool> LeastScene::object_visible(const std::string& name) const
{
    auto it = visible.find(name);
    if (it == visible.end())
        return std::nullopt;
    return it->second;
}

std::optional<bool> LeastScene::group_complete(const std::string& group) const
{
    if (!complete_groups)
        return std::nullopt;
    return complete_groups->count(group) != 0;
}

// Once complete_groups is set, every group counts as enabled, even one not listed there.
std::optional<bool> LeastScene::group_enabled(const std::string&) const
{
    if (!complete_groups)
        return std::nullopt;
    return true;
}

// The listener writes to global_marks and counters, so it is cut before the members are destroyed.
LeastGame::~LeastGame() { connections_.reset(); }

void LeastGame::attach()
{
    BaseGame::attach();
    connections_ = std::make_unique<logic::PacketActionRegistrator>(&session()->actions_dispatcher());
    connections_->add(custom_action_id(), [this](const logic::BaseAction& action) {
        const NamedProperties& r = static_cast<const tovak::popcap_game::logic::CustomActionEvent&>(action).properties;
        const std::string type = r.name.str();
        std::string name;
        if (!r.get_text(tovak::BasicStrDup(std::string("name")), name))
            return;
        // Marks take the name as a list, while the counters below use it whole as one key.
        std::vector<std::string> names;
        tovak::popcap_game::split_list(names, name);
        if (type == "set_global_mark")
            global_marks.insert(names.begin(), names.end());
        else if (type == "reset_global_mark")
            for (const std::string& n : names)
                global_marks.erase(n);
        else if (type == "inc_counter")
            ++counters[name];
        else if (type == "dec_counter") {
            // A counter that would fall to 0 is erased, and counter() reads a missing one as 0.
            // Two inc_counter and three dec_counter give 1, 2, 1, erased, then -1.
            auto it = counters.find(name);
            if (it == counters.end())
                counters[name] = -1;
            else if (it->second == 1)
                counters.erase(it);
            else
                --it->second;
        }
    });
}

void LeastGame::detach()
{
    connections_.reset();
    BaseGame::detach();
}

logic::ActionDispatcher* LeastGame::action_dispatcher() const
{
    return session() ? &session()->actions_dispatcher() : nullptr;
}

// Files the action under its scene_name for enter(); one without a scene name is not kept.
void LeastGame::defer_action(const ActionPtr& action)
{
    std::string scene;
    if (action->get_text(tovak::BasicStrDup(std::string("scene_name")), scene) && !scene.empty())
        stored[scene].push_back(action);
}

int LeastGame::counter(const std::string& name) const
{
    auto it = counters.find(name);
    return it == counters.end() ? 0 : it->second;
}

std::optional<bool> LeastGame::inventory_holds(const std::string& item) const
{
    if (!inventory)
        return std::nullopt;
    return inventory->count(item) != 0;
}

void LeastGame::enter(const std::shared_ptr<LeastScene>& scene)
{
    // Entering a scene again must not add it to the game twice.
    bool held = false;
    for (size_t i = 0; i < game_objects_count(); ++i)
        held = held || game_object_at(unsigned(i)) == scene;
    if (!held)
        add_game_object(scene);
    current = scene;
    auto it = stored.find(scene->name());
    if (it == stored.end())
        return;
    // Taken out of stored before the run, so an action deferred to this scene meanwhile waits for
    // the next enter().
    ActionQueue list = std::move(it->second);
    stored.erase(it);
    const tovak::BasicStrDup delay_key(std::string("action_delay"));
    for (const ActionPtr& action : list) {
        float delay = 0;
        // A missing or zero delay becomes -1, while a delay such as 2.5 stays as it is.
        if (!action->get_float(delay_key, delay) || delay == 0)
            action->set_text(delay_key, tovak::popcap_game::kr_engine::format_number(-1));
    }
    tovak::popcap_game::kr_engine::run_action_list(list, scene.get());
}

ActionWorld::ActionWorld()
    : selecter(std::make_shared<tovak::popcap::PropertyManagerSelecter>()), game(std::make_shared<LeastGame>()),
      hall(std::make_shared<LeastScene>("hall"))
{
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    // The hall looks for its dispatcher through the game's session, so the session comes before
    // enter(). The recorder connects last, so fired starts after this set-up.
    session.attach_game(game, true);
    game->enter(hall);
    recorder_ = session.actions_dispatcher().connect(custom_action_id(), [this](const logic::BaseAction& action) {
        fired.push_back(static_cast<const tovak::popcap_game::logic::CustomActionEvent&>(action).properties);
    });
}

ActionWorld::~ActionWorld()
{
    // The recorder writes into fired through this, so it goes first; the selecter stays installed
    // until the game is detached.
    session.actions_dispatcher().disconnect(recorder_);
    session.detach_game();
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
}

void ActionWorld::load(const std::string& id, const std::string& xml)
{
    const std::string path = dir.file(id + ".xml");
    selecter->remove(id); // first: a manager saves its changes when it goes
    testsupport::write_file(path, xml);
    selecter->add(id, path);
}

// A missing manager, node or "actions" property is no error: read_actions then gets an empty text.
tovak::popcap_game::kr_engine::ActionList ActionWorld::read(const std::string& node_path, const std::string& id)
{
    tovak::popcap_game::kr_engine::ActionList list;
    std::string entries;
    if (tovak::properties::PropertyManager* m = selecter->manager(id))
        if (auto node = m->find(node_path))
            if (auto a = node->find_property("actions"))
                entries = a->value().str();
    tovak::popcap_game::kr_engine::read_actions(entries, node_path, id, list);
    return list;
}

// Type names in the order they were fired, repeats included.
std::vector<std::string> ActionWorld::fired_names() const
{
    std::vector<std::string> names;
    for (const NamedProperties& r : fired)
        names.push_back(r.name.str());
    return names;
}

} // namespace actiontest
