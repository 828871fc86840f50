#pragma once
// The controllers of one owner, stepped from the owner's update. A controller added is first stepped
// at the next update (also when added during an update); a finished one is dropped at the next.
#include "game/render/BaseController.h"

#include <list>
#include <memory>

namespace tovak::popcap_game {

class ControllerManager {
public:
    using Pointer = std::shared_ptr<BaseController>;

    void add(Pointer controller) { pending_.push_back(std::move(controller)); }
    void update(float dt);
    // Finishes every controller, pending ones included, and releases them; no done callback runs.
    void clear();
    bool empty() const { return active_.empty() && pending_.empty(); }
    size_t size() const { return active_.size() + pending_.size(); }

private:
    std::list<Pointer> active_;
    std::list<Pointer> pending_;
    bool walking_ = false;         // inside update's walk
    bool cleared_in_walk_ = false; // clear ran from a step: empty the list once the walk ends
};

} // namespace tovak::popcap_game
