#pragma once
// The play-through bot's steps: one kind of thing the bot can do in the current scene (click an
// object, open or close containers, take an inventory item and use it, click anywhere), and the
// clicks every step makes as a player would, through the scene's input handler on a visible,
// uncovered pixel of the object. Random choices go through the framework's generator, so a seed
// replays a run.
#include "tovak/Box2.h"
#include "tovak/Point2.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class BaseInventorySlotGameObject;
class KestrelRoadGame;
class KestrelRoadScene;
class KestrelRoadSceneInputHandler;
class MaterialSceneObject;
class ObjectInHandSceneObject;
class RenderableSceneObject;

// random(n): the framework's generator modulo n (0 for n of 0 or less).
int bot_random(int n);
// Puts the list in uniformly random order with the framework's generator.
template <class T>
void bot_shuffle(std::vector<T>& list)
{
    for (size_t i = list.size(); i > 1; --i)
        std::swap(list[i - 1], list[size_t(bot_random(int(i)))]);
}

// The game's current scene when it is the engine's, else null.
KestrelRoadScene* bot_scene(const KestrelRoadGame* game);
// The scene's engine input handler, or null.
KestrelRoadSceneInputHandler* bot_input_handler(const KestrelRoadScene& scene);

// A complete player click at the screen point (touch press and release around the button's in
// touch input), then the click mark "game/bot_click_anim" there ("add_renderable", layer 2, 0).
void bot_click_at(const math::Point2<int>& point, KestrelRoadScene& scene);
// Clicks the named object on one of its opaque pixels that no later visible object covers; false
// when there is none (or no such visible object).
bool bot_click_object(const std::string& name, KestrelRoadScene& scene);
// The screen point such a click would take (one of the framework generator's draws); false as above.
bool bot_object_point(const std::string& name, KestrelRoadScene& scene, math::Point2<int>& screen);
// Clicks a way to the named scene: a visible object whose action leads there (the click's result),
// else the first active exit towards it (a point in its top-left quarter, true); false without a way.
bool bot_go_to_scene(const std::string& scene_name, KestrelRoadScene& scene);
// Clicks the object in hand, and when that happened the target; whether the first click happened.
bool bot_use_object_in_hand(ObjectInHandSceneObject& object, const std::string& target);
// Takes the inventory item into the hand as the player's click on its slot does: its own action
// list runs in the scene. False, with nothing run, when it is no item the hand takes.
bool bot_take_item(const std::shared_ptr<BaseInventorySlotGameObject>& item, KestrelRoadScene& scene);
// Runs one "close_container" action for the container, as level data would.
void bot_close_container(const std::string& name, KestrelRoadScene& scene);
// Skips the scene's block as the skip button does: the forced "skip_block" action, which also
// completes the attached mini-game whose block it is.
void bot_skip_block(const std::string& name, KestrelRoadScene& scene);
// A press and release at the point through the handler, without a mark.
void bot_press_at(KestrelRoadSceneInputHandler& handler, const math::Point2<int>& point);
// The scene an action of the object's current state leads to; empty when none.
std::string bot_object_leads_to(MaterialSceneObject& object, KestrelRoadScene& scene);

class BaseBotStep {
public:
    explicit BaseBotStep(KestrelRoadGame* game) : game_(game) {}
    virtual ~BaseBotStep() = default;
    virtual void reset() = 0;
    virtual bool is_done() = 0;
    virtual std::shared_ptr<RenderableSceneObject> target_object() { return nullptr; }
    // Called on every manager tick while the step is the manager's active step; false ends that.
    virtual bool tick(float dt)
    {
        (void)dt;
        return false;
    }
    virtual bool do_step() = 0;
    // do_step while the game has a current scene; false otherwise.
    bool run();
    KestrelRoadGame* game() const { return game_; }
    KestrelRoadScene* scene() const { return bot_scene(game_); }

private:
    KestrelRoadGame* game_;
};

// Clicks one random clickable, visible object (inside the open container when one is open) that the
// game's static data does not know.
class BotStepClickOnObject : public BaseBotStep {
public:
    using BaseBotStep::BaseBotStep;
    void reset() override {}
    bool is_done() override { return true; }
    bool do_step() override;
    virtual bool can_click(MaterialSceneObject& object)
    {
        (void)object;
        return true;
    }
};

// The same, never a container nor an object whose action changes the scene.
class BotStepClickOnObjectIgnoreChangeSceneAndOpenContainer : public BotStepClickOnObject {
public:
    using BotStepClickOnObject::BotStepClickOnObject;
    bool can_click(MaterialSceneObject& object) override;
};

// Alternately takes a random inventory item into the hand (its own action list does, as the
// player's click on its slot) and clicks a random point of the area.
class BotStepUseInventoryItemOnTarget : public BaseBotStep {
public:
    BotStepUseInventoryItemOnTarget(KestrelRoadGame* game, const math::Box2<int>& area) : BaseBotStep(game), area_(area)
    {}
    void reset() override {}
    bool is_done() override { return !item_in_hand_; }
    bool do_step() override;
    const math::Box2<int>& area() const { return area_; }
    void set_area(const math::Box2<int>& area) { area_ = area; }
    bool item_in_hand() const { return item_in_hand_; }

private:
    math::Box2<int> area_;
    bool item_in_hand_ = false;
};

// The same, its area first moved onto the topmost visible container frame.
class BotStepCheckInContainerUseInventoryItemOnTarget : public BotStepUseInventoryItemOnTarget {
public:
    using BotStepUseInventoryItemOnTarget::BotStepUseInventoryItemOnTarget;
    bool do_step() override;
};

// A press and release at a random point of the area, without a mark.
class BotStepAnyClick : public BaseBotStep {
public:
    BotStepAnyClick(KestrelRoadGame* game, const math::Box2<int>& area) : BaseBotStep(game), area_(area) {}
    void reset() override {}
    bool is_done() override { return true; }
    bool do_step() override;

private:
    math::Box2<int> area_;
};

// A click on one of the four pixels at the window's top centre, outside any container frame.
class CloseContainersBotStep : public BaseBotStep {
public:
    using BaseBotStep::BaseBotStep;
    void reset() override {}
    bool is_done() override { return true; }
    bool do_step() override;
};

// Clicks one container not tried yet (each chosen is noted as tried, clicked or not); true always.
class OpenAnyContainerBotStep : public BaseBotStep {
public:
    OpenAnyContainerBotStep(KestrelRoadGame* game, std::set<std::string>* tried) : BaseBotStep(game), tried_(tried) {}
    void reset() override {}
    bool is_done() override { return true; }
    bool do_step() override;

private:
    std::set<std::string>* tried_;
};

// The application window's width and height (1024 x 768 without an application).
int bot_window_width();
int bot_window_height();

} // namespace tovak::popcap_game::kr_engine
