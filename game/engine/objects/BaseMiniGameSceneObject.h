#pragma once
// The scene object that hosts one mini-game control: it reads its settings from the scene's
// "mini_games" node, brings the control on screen (with a fade-in when it is the scene's current
// mini-game), runs its action lists when the game begins to leave, is left or is completed, fades
// the control out and saves its progress flags. The scene drives its start and its end; the
// control talks to it through a MiniGameCallback. The two kinds that make the control derive
// from it.
#include "game/engine/objects/KRSceneObject.h"
#include "game/engine/objects/ObjectScene.h"

#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <memory>
#include <string>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game {
class BaseRenderable;
}

namespace tovak::popcap::mini_games {
class BaseMiniGameResources;
}

namespace tovak::popcap_game::kr_engine {

class BaseMiniGameSceneObject : public KRSceneObject {
public:
    // Shows a renderable over the mini-game's place and swallows every input event meanwhile.
    class ControlRenderable : public popcap::Control {
    public:
        explicit ControlRenderable(std::shared_ptr<BaseRenderable> renderable);
        ~ControlRenderable() override;
        popcap::EventInterest wants_event(const popcap::events::Event&) override { return {true, false}; }
        popcap::EventResult process_event(const popcap::events::Event&) override { return {true}; }
        void update(float seconds) override;
        void draw(Sexy::Graphics& g) override;
        const std::shared_ptr<BaseRenderable>& renderable() const { return renderable_; }

    private:
        std::shared_ptr<BaseRenderable> renderable_;
    };

    BaseMiniGameSceneObject();
    explicit BaseMiniGameSceneObject(std::string name);
    ~BaseMiniGameSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::BaseMiniGameSceneObject"; }
    void update(float dt) override;
    void attach() override;
    void detach() override;

    virtual bool use_item(const std::string& item, const math::Point2<int>& position);
    virtual bool on_not_ready();
    virtual std::shared_ptr<BaseRenderable> create_leave_renderable(popcap::Control& control);

    const std::string& name() const { return name_; }
    void set_name(const std::string& name) { name_ = name; }
    bool leaving() const { return leaving_; }
    void set_leaving(bool on) { leaving_ = on; }
    bool completed() const { return completed_; }
    void set_completed(bool on) { completed_ = on; }
    bool ready() const { return ready_; }
    void set_ready(bool on) { ready_ = on; }
    bool entered() const { return entered_; }
    float time_to_skip() const { return time_to_skip_; }
    const std::string& overed_objects() const { return overed_objects_; }
    const std::shared_ptr<popcap::PopCapPropertyHolder>& properties() const { return properties_; }
    const ActionList& on_complete_actions() const { return on_complete_actions_; }
    const ActionList& on_leave_actions() const { return on_leave_actions_; }
    ActionList& on_complete_actions() { return on_complete_actions_; }
    ActionList& on_leave_actions() { return on_leave_actions_; }
    const ActionList& on_begin_leave_actions() const { return on_begin_leave_actions_; }
    const ActionList& not_ready_actions() const { return not_ready_actions_; }
    bool has_control_renderable() const { return control_renderable_ != nullptr; }
    const std::shared_ptr<ControlRenderable>& control_renderable() const { return control_renderable_; }
    const std::string& attached_mini_game_type() const { return attached_type_; }
    const std::string& attached_mini_game_name() const { return attached_name_; }
    void set_attached_mini_game(const std::string& type, const std::string& name)
    {
        attached_type_ = type;
        attached_name_ = name;
    }
    std::shared_ptr<popcap::Control> control() const { return control_.lock(); }
    // Resources that replace the scene's for the mini-game's controls (empty: the scene's).
    void set_mini_game_resources(const std::shared_ptr<popcap::mini_games::BaseMiniGameResources>& resources)
    {
        mini_game_resources_ = resources;
    }
    const std::shared_ptr<popcap::mini_games::BaseMiniGameResources>& mini_game_resources() const
    {
        return mini_game_resources_;
    }

    // Brings the freshly made control on screen.
    void enter(const std::weak_ptr<popcap::Control>& control);
    void show_control();
    // The scene's current mini-game is this one.
    bool is_current() const;

protected:
    // The priority of its control on the game screen's control layer while it is the scene's
    // current mini-game; the inventory lies at -1.
    virtual int current_control_order() const { return -1; }
    // Alive while the object is; callbacks check it.
    const std::shared_ptr<void>& alive() const { return alive_; }
    void run_list(const ActionList& list);
    void run_one(const std::string& type, const std::string& names, const char* time_key);

private:
    std::string name_;
    bool leaving_ = false;
    bool completed_ = false;
    bool ready_ = true;
    float time_to_skip_ = 120.0f;
    std::string attached_type_;
    std::string attached_name_;
    bool entered_ = false;
    std::string overed_objects_;
    ActionList on_complete_actions_, on_begin_leave_actions_, on_leave_actions_, not_ready_actions_;
    std::weak_ptr<popcap::Control> control_;
    std::shared_ptr<ControlRenderable> control_renderable_;
    std::shared_ptr<popcap::PopCapPropertyHolder> properties_;
    std::shared_ptr<popcap::PopCapPropertyHolder> list_holders_[4];
    std::shared_ptr<void> alive_;
    std::shared_ptr<popcap::mini_games::BaseMiniGameResources> mini_game_resources_;
};

} // namespace tovak::popcap_game::kr_engine
