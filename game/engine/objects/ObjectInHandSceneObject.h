#pragma once
// An object the player picks up, carries on the cursor and uses on other objects of the scene. It
// holds the level data of the take (conditions, what a refused take does), the use-on entries (one
// per listed object, plus "default" for a release over none of them and "any_click" run after every
// release) and whether it flies back to its place; the scene's input handler does the pointer work.
#include "game/engine/objects/MaterialSceneObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class ObjectInHandSceneObject : public MaterialSceneObject {
public:
    struct ObjectData {
        ActionList actions;
        bool keep_in_hand = false;
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };

    ObjectInHandSceneObject() = default;
    ObjectInHandSceneObject(const std::string& name, int deep_level) : MaterialSceneObject(name, deep_level) {}

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::ObjectInHandSceneObject"; }
    void update(float dt) override;
    void attach() override;
    void detach() override;
    bool supports_auto_blink() const override { return true; }
    bool can_take() const override;
    const BasicStrDup& cursor_name() const override;
    BasicStrDup default_cursor() const override { return BasicStrDup("active_object"); }

    virtual void take_into_hand();
    void release_from_hand();
    // Uses the object where its renderable is drawn; true when it leaves the hand.
    virtual bool use_on_objects();
    bool run_cant_take_actions();
    void use_on_names(std::vector<std::string>& out) const;
    // The entry's actions hold one the hint system points at (by the test given).
    bool has_hint_actions_for(const std::string& name,
                              const std::function<bool(const ActionList&)>& has_hint_actions) const;

    bool place_back() const { return place_back_; }
    int saved_render_layer() const { return static_cast<int>(saved_render_layer_); }
    const std::map<std::string, std::shared_ptr<ObjectData>>& use_on_entries() const { return use_on_entries_; }
    const NamedProperties& can_take_conditions() const { return can_take_conditions_; }

    // Forgets the once-per-run look-up of the dragging cursor (tests run many programs in one).
    static void forget_dragging_cursor();

private:
    void on_objects_changed(const std::string& value);
    void run_list(const ActionList& list);

    std::map<std::string, std::shared_ptr<ObjectData>> use_on_entries_;
    std::map<std::string, std::weak_ptr<RenderableSceneObject>> found_objects_;
    bool check_pending_ = true;
    bool place_back_ = true;
    ActionList cant_take_actions_;
    NamedProperties can_take_conditions_;
    std::shared_ptr<popcap::PopCapPropertyHolder> use_on_holder_;
    std::shared_ptr<popcap::PopCapPropertyHolder> can_take_holder_;
    std::shared_ptr<popcap::PopCapPropertyHolder> cant_take_holder_;
    uint32_t saved_render_layer_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
