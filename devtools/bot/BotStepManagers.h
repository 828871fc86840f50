#pragma once
// The bot's step managers: once per interval a manager decides what the bot does next in the
// current scene, after the guards that make it wait (a scene change, a busy input handler, a dialog
// that takes input, a container opening or zooming, a busy script). The hint-following manager
// takes the hint; the exploring one takes the hint only when it is charged and otherwise runs a
// programme of exploring steps.
#include "devtools/bot/BotStepByHint.h"
#include "devtools/bot/BotSteps.h"

#include <list>
#include <memory>
#include <set>
#include <string>

namespace tovak::popcap_game::kr_engine {

class BenderBotStepManager;

class BaseBotStepManager {
public:
    explicit BaseBotStepManager(KestrelRoadGame* game) : game_(game) {}
    virtual ~BaseBotStepManager() = default;
    virtual void update(float dt) = 0;
    // Nothing without a current scene; else update, then the active step's tick (dropped once it
    // answers false).
    void tick(float dt);

    KestrelRoadGame* game() const { return game_; }
    const std::shared_ptr<BaseBotStep>& active_step() const { return active_step_; }
    void set_active_step(std::shared_ptr<BaseBotStep> step) { active_step_ = std::move(step); }

    // What the manager did, counted for the bot's report.
    struct Counts {
        int decisions = 0; // decisions that acted (a step ran)
        int hints = 0;     // hints whose charge was used
    };
    const Counts& counts() const { return counts_; }

protected:
    Counts counts_;

private:
    KestrelRoadGame* game_;
    std::shared_ptr<BaseBotStep> active_step_;
};

class BotStepByHintManager : public BaseBotStepManager {
public:
    BotStepByHintManager(KestrelRoadGame* game, bool skip_movies, bool travel_by_map)
        : BaseBotStepManager(game), skip_movies_(skip_movies), hint_step_(game, travel_by_map)
    {}
    void update(float dt) override;
    virtual void step();

    bool skip_movies() const { return skip_movies_; }
    float interval() const { return interval_; }
    float timer() const { return timer_; }
    const std::string& last_scene_name() const { return last_scene_name_; }
    BotStepByHint& hint_step() { return hint_step_; }

protected:
    // The base step: an open skipable block skipped, the first decision in a scene's dismissing
    // off-screen click, else the hint step.
    void hint_decision();
    // The scene's open skipable block, empty when none.
    std::string open_block() const;

private:
    bool skip_movies_;
    float interval_ = 1.0f;
    float timer_ = 0.0f;
    std::string last_scene_name_;
    BotStepByHint hint_step_;
};

// Lets the wrapped step run a fixed number of times; done once they are used up.
class BotStepCounter : public BaseBotStep {
public:
    BotStepCounter(KestrelRoadGame* game, std::shared_ptr<BaseBotStep> step, int count)
        : BaseBotStep(game), step_(std::move(step)), count_(count), remaining_(count)
    {}
    void reset() override { remaining_ = count_; }
    bool is_done() override { return remaining_ == 0; }
    bool do_step() override;
    const std::shared_ptr<BaseBotStep>& step() const { return step_; }

private:
    std::shared_ptr<BaseBotStep> step_;
    int count_;
    int remaining_;
};

// The exploring programme: candidates run front first, one run a decision, each until it is done.
class SelectBotStep : public BaseBotStep {
public:
    explicit SelectBotStep(BenderBotStepManager* manager);
    void reset() override;
    bool is_done() override { return candidates_.empty(); }
    bool do_step() override;

    const std::set<std::string>& tried_containers() const { return tried_containers_; }
    std::set<std::string>& tried_containers() { return tried_containers_; }
    const std::list<std::shared_ptr<BaseBotStep>>& candidates() const { return candidates_; }

private:
    BenderBotStepManager* manager_;
    int refresh_period_ = 3;
    int refresh_countdown_ = 3;
    std::set<std::string> tried_containers_;
    std::list<std::shared_ptr<BaseBotStep>> candidates_;
};

class BenderBotStepManager : public BotStepByHintManager {
public:
    BenderBotStepManager(KestrelRoadGame* game, bool skip_movies);
    void step() override;
    SelectBotStep& select_step() { return *select_step_; }

private:
    std::shared_ptr<SelectBotStep> select_step_;
};

} // namespace tovak::popcap_game::kr_engine
