#pragma once
// The player's difficulty: the rules answer whether hints, skips and blinks are allowed and how much
// waiting times stretch; the difficulty holder keeps them in the player's profile.
#include "game/logic/User.h"

#include "tovak/io/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

class GameDifficultRules : public io::Object {
public:
    virtual std::string name() const = 0;
    virtual bool blinks_allowed(const std::string& kind) const = 0;
    virtual bool can_hint() const = 0;
    virtual bool can_skip() const = 0;
    virtual float charge_time_factor() const = 0;
};

class KRGameDifficultRules : public GameDifficultRules {
public:
    enum DifficultType : int32_t { casual = 0, advanced = 1, expert = 2, hardcore = 3 };

    KRGameDifficultRules() = default;
    explicit KRGameDifficultRules(int32_t difficulty) : difficulty_(difficulty) {}

    int32_t difficulty() const { return difficulty_; }

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::KRGameDifficultRules"; }
    std::string name() const override;
    bool blinks_allowed(const std::string& kind) const override;
    bool can_hint() const override { return difficulty_ == casual || difficulty_ == advanced; }
    bool can_skip() const override { return can_hint(); }
    float charge_time_factor() const override { return difficulty_ == casual ? 1.0f : 2.0f; }

private:
    int32_t difficulty_ = casual;
};

class DifficultHolderProfileObject : public logic::BaseProfileObject {
public:
    DifficultHolderProfileObject() : BaseProfileObject("difficult_holder") {}

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::DifficultHolderProfileObject";
    }

    const std::shared_ptr<GameDifficultRules>& rules() const { return rules_; }
    // Posts "difficulty&mode=" + name for new rules, tells the session it is attached to that the
    // profile changed, and fires "difficult_changed" on the current session's bus (also for empty
    // rules).
    void set_rules(const std::shared_ptr<GameDifficultRules>& rules);

private:
    std::shared_ptr<GameDifficultRules> rules_;
};

// The usage-statistics events of the game layer go here (the application sets the poster).
std::function<void(const std::string& event)>
set_statistics_poster(std::function<void(const std::string& event)> poster);
void post_statistics_event(const std::string& event);

// The rules of the current player's holder; empty when there is no player, holder or rules.
std::shared_ptr<GameDifficultRules> current_difficult_rules();
// The current rules' answers, as casual without rules.
bool current_can_hint();
bool current_can_skip();
float current_charge_factor();
// The current rules' answers as the engine's objects ask them: true, true, 1 and true without rules.
bool difficulty_can_hint();
bool difficulty_can_skip();
float difficulty_time_factor();
bool difficulty_allows(const std::string& kind);

} // namespace tovak::popcap_game::kr_engine
