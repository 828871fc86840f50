/*
 * Drives the bot from the game's tick: update counts a timer down, passes the guards and, when
 * none holds, calls the virtual step(). The hint-following manager goes straight to hint_decision;
 * the exploring one goes there while a hint is unfinished or charged, and otherwise runs its
 * SelectBotStep programme one candidate at a time. Both kinds keep their own counts, while
 * hint_decision also writes to the shared bot_run_report().
 */
#include "devtools/bot/BotStepManagers.h"

#include "devtools/bot/BotServices.h"

#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MovieSceneObject.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/scripting/LuaScriptWrapperBase.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/gui/base/dialogs/DialogPage.h"
#include "game/gui/base/dialogs/DialogPageButtonSpot.h"
#include "game/logic/GameObjects.h"
#include "game/play/hints/HintGameObject.h"
#include "game/scripting/GameScriptEvents.h"

#include <algorithm>
#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

// The dialog takes input: its pages are turned; when that does not reach the end, one of the
// current page's answer buttons is pressed (none: the bot waits for the dialog to change).
void answer_dialog(gui::DialogControl& dialog)
{
    // A true answer from skip_pages ends the turn, so a button is looked for only when turning
    // pages was not enough.
    if (dialog.skip_pages(false) || dialog.pages().empty())
        return;
    std::vector<gui::DialogPageButtonSpot*> buttons;
    for (const auto& [name, spot] : dialog.pages().front()->spots())
        if (auto* button = dynamic_cast<gui::DialogPageButtonSpot*>(spot.get()))
            buttons.push_back(button);
    if (!buttons.empty())
        buttons[size_t(bot_random(int(buttons.size())))]->run_actions();
}

// The first script that answers true ends the search, so the scripts after it get no on_bot_step
// call in this round.
bool scripts_busy(KestrelRoadGame& game, const KestrelRoadScene& scene)
{
    if (scripts_bot_step(game.scripts()))
        return true;
    for (size_t i = 0; i < scene.input_objects_count(); ++i)
        if (auto script = std::dynamic_pointer_cast<LuaScriptSceneObject>(scene.input_object_at(unsigned(i))))
            if (script->script_wrapper() && script->script_wrapper()->on_bot_step())
                return true;
    return false;
}

} // namespace

// The update comes first, so a step that it makes active is already ticked in the same frame.
void BaseBotStepManager::tick(float dt)
{
    if (!bot_scene(game_))
        return;
    update(dt);
    if (active_step_ && !active_step_->tick(dt))
        active_step_.reset();
}

void BotStepByHintManager::update(float dt)
{
    // With an interval of 1.0 and a dt of 0.25, four updates bring the timer to 0 and the fifth
    // decides. The timer starts at 0, so the very first update decides at once.
    if (timer_ > 0) {
        timer_ -= dt;
        return;
    }
    // Set before the guards, so a guard that holds costs a whole interval before the next try.
    timer_ = interval_;
    KestrelRoadScene* scene = bot_scene(game());
    if (!scene)
        return;
    if (game()->scene_change_active() || !game()->is_update_enabled())
        return;
    // Asking a movie to skip does not end the update; the guards below decide whether the bot may
    // act already.
    if (skip_movies_)
        if (auto movie = find_first_scene_object<MovieInputHandler>(*scene))
            movie->request_skip();
    KestrelRoadSceneInputHandler* handler = bot_input_handler(*scene);
    if (!handler || !handler->ready_for_input())
        return;
    // An input-transparent dialog does not hold the bot up. Any other current dialog takes the
    // whole turn, and no step runs behind it.
    if (const auto& dialog = scene->dialogs().current_dialog(); dialog && !dialog->input_transparent()) {
        answer_dialog(*dialog);
        return;
    }
    if (scene->has_busy_event("container_opening_event"))
        return;
    if (auto open = find_open_container_of<ContainerSceneObject, ContainerFaderSceneObject>(*scene);
        open && open->is_zooming())
        return;
    // Kept as the last guard because it calls into the scripts, which are thus asked only when the
    // bot could otherwise act.
    if (scripts_busy(*game(), *scene))
        return;
    step();
}

std::string BotStepByHintManager::open_block() const
{
    KestrelRoadScene* scene = bot_scene(game());
    return scene ? scene->skipable_blocks().current_block_name() : std::string();
}

void BotStepByHintManager::step() { hint_decision(); }

// An open block comes before everything else, even before the first click in a new scene. Of the
// three outcomes, that first click is the one not counted as a decision.
void BotStepByHintManager::hint_decision()
{
    KestrelRoadScene* scene = bot_scene(game());
    if (!scene)
        return;
    if (const std::string block = open_block(); !block.empty()) {
        bot_skip_block(block, *scene);
        ++counts_.decisions;
        return;
    }
    if (scene->name() != last_scene_name_) {
        if (KestrelRoadSceneInputHandler* handler = bot_input_handler(*scene)) {
            const math::Point2<int> kept = handler->current_position();
            // The press lands far outside the window, and the cursor is then put back where it
            // was. Without a handler there is no press, but the scene still counts as entered.
            bot_press_at(*handler, {-10000, -10000});
            handler->set_cursor_position(kept, false);
        }
        last_scene_name_ = scene->name();
        return;
    }
    BotRunReport& report = bot_run_report();
    // Scenes are listed once, in the order of their first visit: going A, B, A leaves A, B. The
    // comparison with the last entry spares the search while the bot stays in one scene.
    if (report.scenes.empty() || report.scenes.back() != scene->name())
        if (std::find(report.scenes.begin(), report.scenes.end(), scene->name()) == report.scenes.end())
            report.scenes.push_back(scene->name());
    ++report.decisions;
    ++counts_.decisions;
    hint_step_.run();
    if (hint_step_.used_hint()) {
        ++counts_.hints;
        ++report.hints;
    }
}

// Each run uses up one count whatever the wrapped step answers, and that step's own is_done is not
// asked. With a count of 5 the fifth run makes this step done.
bool BotStepCounter::do_step()
{
    if (remaining_ == 0)
        return false;
    --remaining_;
    return step_->run();
}

SelectBotStep::SelectBotStep(BenderBotStepManager* manager) : BaseBotStep(manager->game()), manager_(manager) {}

// Builds a fresh programme, so the counters inside it start full.
void SelectBotStep::reset()
{
    candidates_.clear();
    const auto hint = find_game_object<BaseHintGameObject>(*game());
    // While a delayed hint scene is set, the programme stays empty and therefore done, and the
    // refresh countdown does not move.
    if (auto* pending = dynamic_cast<HintGameObject*>(hint.get()); pending && !pending->delayed_hint_scene().empty())
        return;
    // The countdown goes 3, 2, 1, 0 over three resets, and the fourth forgets the tried containers
    // so that they can be opened again.
    if (refresh_countdown_ > 0) {
        --refresh_countdown_;
    } else {
        refresh_countdown_ = refresh_period_;
        tried_containers_.clear();
    }
    KestrelRoadGame* g = game();
    const math::Box2<int> window(0, 0, bot_window_width(), bot_window_height());
    auto click = [&](int n) {
        return std::make_shared<BotStepCounter>(
            g, std::make_shared<BotStepClickOnObjectIgnoreChangeSceneAndOpenContainer>(g), n);
    };
    auto use = [&](int n) {
        return std::make_shared<BotStepCounter>(
            g, std::make_shared<BotStepCheckInContainerUseInventoryItemOnTarget>(g, window), n);
    };
    auto any = [&](int n) {
        return std::make_shared<BotStepCounter>(g, std::make_shared<BotStepAnyClick>(g, window), n);
    };
    auto close = [&] { return std::make_shared<CloseContainersBotStep>(g); };
    // The step gets a pointer to this object's own set, so containers tried in one programme stay
    // tried in the next.
    auto open = [&] { return std::make_shared<OpenAnyContainerBotStep>(g, &tried_containers_); };
    KestrelRoadScene* scene = this->scene();
    // With a local hint the programme is shorter and has no clicks at random points: its counted
    // steps add up to 22 runs against 35.
    if (scene && scene->local_hint())
        candidates_ = {close(), click(10), use(5), open(), click(5), use(2), close()};
    else
        candidates_ = {close(), click(10), use(5), close(), open(), click(5), use(5), close(), any(10), close()};
}

// The check for being done comes after the run, so a candidate gets at least one run. The last one
// popped still answers true; is_done tells that the programme is over.
bool SelectBotStep::do_step()
{
    if (candidates_.empty())
        return false;
    const std::shared_ptr<BaseBotStep> front = candidates_.front();
    front->run();
    if (front->is_done())
        candidates_.pop_front();
    return true;
}

// The step reads game() from this half-built manager, which works because the base part that holds
// the game is constructed first. The hint step never travels by the map here.
BenderBotStepManager::BenderBotStepManager(KestrelRoadGame* game, bool skip_movies)
    : BotStepByHintManager(game, skip_movies, false), select_step_(std::make_shared<SelectBotStep>(this))
{}

void BenderBotStepManager::step()
{
    KestrelRoadScene* scene = bot_scene(game());
    if (!scene)
        return;
    const auto hint = find_game_object<BaseHintGameObject>(*game());
    // A hint once begun is carried to its end, whatever the charge is by then.
    if (!hint_step().is_done()) {
        hint_decision();
        return;
    }
    if (const std::string block = open_block(); !block.empty()) {
        // Unlike hint_decision, this asks whether the block can be skipped. If it cannot, the bot
        // waits, as the return is taken either way.
        if (scene->skipable_blocks().can_skip(block))
            bot_skip_block(block, *scene);
        return;
    }
    // Without a hint object the charge reads as not charged: the programme explores.
    const auto charged = [&] { return hint && hint->charge() == 1.0f; };
    if (charged()) {
        hint_decision();
        return;
    }
    // The programme starts out empty, so the first run does nothing and the reset below fills it.
    select_step_->run();
    ++counts_.decisions;
    if (select_step_->is_done()) {
        // The charge is read anew, since it may have filled during the run. The reset follows the
        // hint decision, so it sees a delayed hint scene which that decision may have set.
        if (charged())
            hint_decision();
        select_step_->reset();
    }
}

} // namespace tovak::popcap_game::kr_engine
