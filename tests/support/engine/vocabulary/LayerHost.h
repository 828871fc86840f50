/*
 * Turns the layer actions of a bus into state that a test can inspect, update or draw. The
 * constructor registers one handler for each action id it answers; the handler picks a branch by
 * id and changes the render sets, counters, control lists or input handler list. The accessors
 * read that state, and update and draw pass over render sets whose control layer is hidden. Some
 * actions carry a render set and others a control layer, so the two numberings must not be mixed.
 */
#pragma once
// A stand-in for the in-game screen's layers in tests: three render sets, each a RenderLayers, and
// four control layers (render sets 0, 1 and 2 are control layers 0, 2 and 3), answering the layer
// actions of the engine's vocabulary as the game screen does: show and freeze counters per control
// layer, controls ordered by priority, minimum priorities, clip rectangles and zoom blocks. Update
// and draw hold the game-logic lock, so the scene-preparation worker's actions, which the bus
// delivers under the same lock, never run beside them.
#include "game/engine/base/data/EngineConstants.h"
#include "game/logic/Lock.h"
#include "game/render/RenderLayers.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace enginetest {

// The registered handler captures this object's address, so the host has to stay in place while it
// is registered.
class LayerHost {
public:
    using Children = std::vector<std::pair<tovak::popcap::Control*, int>>; // control, priority

    explicit LayerHost(tovak::popcap_game::logic::ActionDispatcher& bus) : connections_(&bus)
    {
        namespace ids = tovak::popcap_game::ids;
        using tovak::popcap_game::logic::BaseAction;
        // Registration happens in the constructor body, when the render sets and counters already
        // exist, so an action can be handled from the first registration on.
        const auto handle = [this](const BaseAction& a) { on_action(a); };
        for (const auto* id : {&ids::add_renderable, &ids::attach_control, &ids::show_control_layer,
                               &ids::freeze_control_layer, &ids::set_sub_layer_min_priority, &ids::push_clip_rect,
                               &ids::pop_clip_rect, &ids::add_zoom_block, &ids::remove_zoom_block,
                               &ids::restart_current_scene, &ids::attach_input_handler, &ids::detach_input_handler})
            connections_.add(*id, handle);
    }

    // The render-layer control of a render set: control layers 0, 2 and 3.
    static int control_layer_of(int render_set) { return render_set == 0 ? 0 : render_set + 1; }

    // A bad number throws std::out_of_range. A negative one becomes a huge size_t and is caught
    // the same way.
    tovak::popcap_game::RenderLayers& render_set(int set) { return *sets_.at(size_t(set)); }
    // Zero counts as visible, so layers start out shown: one hide gives -1 and hides the layer,
    // and one show brings it back. The index is not checked and must be 0 to 3.
    bool is_visible(int control_layer) const { return show_[size_t(control_layer)] >= 0; }
    // Works like the show counter: below zero means frozen, and the index must be 0 to 3.
    bool takes_input(int control_layer) const { return freeze_[size_t(control_layer)] >= 0; }
    int show_counter(int control_layer) const { return show_[size_t(control_layer)]; }
    const Children& children(int control_layer) const { return children_[size_t(control_layer)]; }
    const std::vector<tovak::popcap_game::logic::BaseInputHandler*>& input_handlers() const { return handlers_; }
    int actions_answered() const { return answered_; }

    // The render sets of the visible control layers, under the game-logic lock.
    void update(float dt)
    {
        // Held over the whole loop, so the visibility tests and the updates see one state of the
        // layers.
        tovak::popcap_game::logic::GameLogicLock lock(tovak::popcap_game::logic::game_logic_mutex());
        for (int set = 0; set < 3; ++set)
            if (is_visible(control_layer_of(set)))
                sets_[size_t(set)]->update(dt);
    }
    void draw(Sexy::Graphics& g)
    {
        tovak::popcap_game::logic::GameLogicLock lock(tovak::popcap_game::logic::game_logic_mutex());
        for (int set = 0; set < 3; ++set)
            if (is_visible(control_layer_of(set)))
                sets_[size_t(set)]->draw(g);
    }

private:
    static bool valid_set(int set) { return set >= 0 && set < 3; }
    // Show and freeze act on layers 0 to 2; any other number acts on layer 2.
    static size_t counted_layer(int layer) { return layer >= 0 && layer <= 2 ? size_t(layer) : 2; }

    void on_action(const tovak::popcap_game::logic::BaseAction& a)
    {
        namespace ids = tovak::popcap_game::ids;
        namespace kr = tovak::popcap_game::kr_engine;
        // Counted before the checks below, so an action ignored for a bad set or host is included.
        ++answered_;
        if (a.id == ids::add_renderable) {
            // The casts in these branches are unchecked: the id alone vouches for the action's
            // type.
            const auto& r = static_cast<const kr::RenderableAction&>(a);
            if (valid_set(r.render_set) && r.renderable)
                sets_[size_t(r.render_set)]->add(r.renderable, r.layer);
        } else if (a.id == ids::attach_control) {
            const auto& c = static_cast<const tovak::popcap_game::AttachControlAction&>(a);
            if (c.host < 0 || c.host > 3)
                return;
            Children& list = children_[size_t(c.host)];
            // Attaching a control again on the same host replaces its entry, which is how its
            // order changes. Entries on other hosts are left alone.
            std::erase_if(list, [&](const auto& e) { return e.first == c.control; });
            list.emplace_back(c.control, c.order);
            // Lower orders come first, and equal ones keep their order of attaching: 5, 3, 5
            // becomes 3, 5, 5 with the newer 5 last. A control attached again therefore lands
            // behind its equals.
            std::stable_sort(list.begin(), list.end(),
                             [](const auto& x, const auto& y) { return x.second < y.second; });
        } else if (a.id == ids::show_control_layer) {
            const auto& s = static_cast<const kr::ControlLayerAction&>(a);
            // Shows and hides add up: after two hides the counter is -2, and it takes two shows to
            // make the layer visible.
            show_[counted_layer(s.control_layer)] += s.flag ? 1 : -1;
        } else if (a.id == ids::freeze_control_layer) {
            const auto& s = static_cast<const kr::ControlLayerAction&>(a);
            // The sign is the reverse of the show counter's, because a set flag freezes: it takes
            // the counter from 0 to -1, where takes_input turns false.
            freeze_[counted_layer(s.control_layer)] += s.flag ? -1 : 1;
        } else if (a.id == ids::set_sub_layer_min_priority) {
            const auto& p = static_cast<const kr::SubLayerMinPriorityAction&>(a);
            // The setter is called only when the value differs, so a repeated action leaves the
            // render set untouched.
            if (valid_set(p.render_set) && sets_[size_t(p.render_set)]->sub_layer_min_priority(p.layer) != p.priority)
                sets_[size_t(p.render_set)]->set_sub_layer_min_priority(p.layer, p.priority);
        } else if (a.id == ids::push_clip_rect) {
            const auto& p = static_cast<const kr::PushClipRectAction&>(a);
            if (valid_set(p.render_set))
                sets_[size_t(p.render_set)]->push_clip_rect(
                    p.layer, tovak::math::Box2<int>::from_corners(p.left, p.top, p.right, p.bottom), p.min_deep_level,
                    p.max_deep_level, p.transform);
        } else if (a.id == ids::pop_clip_rect) {
            const auto& p = static_cast<const kr::PopClipRectAction&>(a);
            if (valid_set(p.render_set))
                sets_[size_t(p.render_set)]->pop_clip_rect(p.layer);
        } else if (a.id == ids::add_zoom_block) {
            const auto& z = static_cast<const kr::AddZoomBlockAction&>(a);
            if (valid_set(z.render_set))
                sets_[size_t(z.render_set)]->add_zoom_block(z.name, z.source, z.target, z.layer, z.min_deep_level,
                                                            z.max_deep_level);
        } else if (a.id == ids::remove_zoom_block) {
            const auto& z = static_cast<const kr::RemoveZoomBlockAction&>(a);
            if (valid_set(z.render_set))
                sets_[size_t(z.render_set)]->remove_zoom_block(z.name, z.layer);
        } else if (a.id == ids::restart_current_scene) {
            // Only layer 1's show counter is reset. No render set belongs to that layer, so
            // drawing does not change, and the freeze counters keep their values.
            show_[1] = 0;
        } else if (a.id == ids::attach_input_handler) {
            // Duplicates are kept, in order of attaching; one detach removes every entry of that
            // handler.
            handlers_.push_back(static_cast<const tovak::popcap_game::logic::InputHandlerAction&>(a).handler);
        } else if (a.id == ids::detach_input_handler) {
            std::erase(handlers_, static_cast<const tovak::popcap_game::logic::InputHandlerAction&>(a).handler);
        }
    }

    tovak::popcap_game::logic::PacketActionRegistrator connections_;
    std::array<std::unique_ptr<tovak::popcap_game::RenderLayers>, 3> sets_{
        std::make_unique<tovak::popcap_game::RenderLayers>(), std::make_unique<tovak::popcap_game::RenderLayers>(),
        std::make_unique<tovak::popcap_game::RenderLayers>()};
    // Both counter arrays start at zero, which reads as visible and taking input.
    std::array<int, 4> show_{};
    std::array<int, 4> freeze_{};
    std::array<Children, 4> children_;
    // Plain pointers that the host neither owns nor dereferences.
    std::vector<tovak::popcap_game::logic::BaseInputHandler*> handlers_;
    int answered_ = 0;
};

} // namespace enginetest
