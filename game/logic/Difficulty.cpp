/*
 * Answers what the current player's difficulty permits and keeps that choice in the player's
 * profile. The free functions look the rules up through the session's user and its
 * difficult_holder object at each call, so a new choice takes effect at once, and without rules
 * they give permissive answers. set_rules() stores a choice and then announces it by statistics
 * event, profile change and action.
 */
#include "game/logic/Difficulty.h"

#include "game/logic/GameSession.h"

#include "tovak/Factory.h"
#include "tovak/HookSlot.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

namespace tovak::popcap_game::kr_engine {

namespace {

Factory<KRGameDifficultRules> rules_factory("class tovak::popcap_game::kr_engine::KRGameDifficultRules");
// A second name for the same type; class_name() returns the first, so that is the one the object
// reports.
Factory<KRGameDifficultRules> rules_alias_factory("class tovak::kestrel_road::KRGameDifficultRules");
Factory<DifficultHolderProfileObject>
    holder_factory("class tovak::popcap_game::kr_engine::DifficultHolderProfileObject");

constinit tovak::HookSlot<std::function<void(const std::string&)>> poster;

} // namespace

std::function<void(const std::string&)> set_statistics_poster(std::function<void(const std::string& event)> p)
{
    return poster.set(std::move(p));
}

void post_statistics_event(const std::string& event)
{
    if (poster())
        poster()(event);
}

void KRGameDifficultRules::save(io::OStream& out) const
{
    out.write_u32_le(0);
    out.write_i32_le(difficulty_);
}

void KRGameDifficultRules::load(io::IStream& in)
{
    uint32_t version = 0;
    in.read_u32_le(version);
    // The value read is kept as it is. One outside the enum is named "unknown" and permits no
    // hints, skips or blinks, with a time factor of 2.
    in.read_i32_le(difficulty_);
}

std::string KRGameDifficultRules::name() const
{
    switch (difficulty_) {
    case casual: return "casual";
    case advanced: return "advanced";
    case expert: return "expert";
    case hardcore: return "hardcore";
    default: return "unknown";
    }
}

bool KRGameDifficultRules::blinks_allowed(const std::string& kind) const
{
    if (difficulty_ == casual)
        return true;
    // With advanced, "small" is refused and other kinds pass; expert and hardcore refuse them all.
    if (difficulty_ == advanced)
        return kind != "small";
    return false;
}

void DifficultHolderProfileObject::save(io::OStream& out) const
{
    out.write_u32_le(0);
    io::save_shared_ptr(out, rules_);
}

void DifficultHolderProfileObject::load(io::IStream& in)
{
    uint32_t version = 0;
    in.read_u32_le(version);
    io::load_shared_ptr(in, rules_);
}

void DifficultHolderProfileObject::set_rules(const std::shared_ptr<GameDifficultRules>& rules)
{
    // Stored before the announcements, so code that reacts to them reads the new rules.
    rules_ = rules;
    if (rules_)
        post_statistics_event("difficulty&mode=" + rules_->name());
    // The holder of the current player is attached to the session, which keeps the choice.
    if (session())
        session()->profile_changed();
    // Sent even when this holder is not attached to a session, as long as there is a current one.
    if (logic::BaseGameSession* session = logic::current_game_session())
        session->actions_dispatcher().dispatch(logic::BaseAction(logic::ActionId("difficult_changed")));
}

std::shared_ptr<GameDifficultRules> current_difficult_rules()
{
    logic::BaseGameSession* session = logic::current_game_session();
    if (!session || !session->user())
        return {};
    // The cast gives empty for a missing object or one of another class; both then count as no
    // rules.
    auto holder =
        std::dynamic_pointer_cast<DifficultHolderProfileObject>(session->user()->profile_object("difficult_holder"));
    return holder ? holder->rules() : nullptr;
}

bool current_can_hint()
{
    auto rules = current_difficult_rules();
    return !rules || rules->can_hint();
}

bool current_can_skip()
{
    auto rules = current_difficult_rules();
    return !rules || rules->can_skip();
}

float current_charge_factor()
{
    auto rules = current_difficult_rules();
    return rules ? rules->charge_time_factor() : 1.0f;
}

bool difficulty_can_hint() { return current_can_hint(); }
bool difficulty_can_skip() { return current_can_skip(); }
float difficulty_time_factor() { return current_charge_factor(); }

bool difficulty_allows(const std::string& kind)
{
    auto rules = current_difficult_rules();
    return !rules || rules->blinks_allowed(kind);
}

} // namespace tovak::popcap_game::kr_engine

// The marker by which every link of the game logic takes this file.
extern "C" const int velmora_game_logic_difficulty_factories = 1;
