/*
 * Steps a list of controllers once per update, with a walk flag that postpones emptying the list
 * while the loop is on it.
 */
#include "game/render/ControllerManager.h"

namespace tovak::popcap_game {

void ControllerManager::update(float dt)
{
    active_.splice(active_.end(), pending_);
    walking_ = true;
    for (auto it = active_.begin(); it != active_.end();) {
        if ((*it)->is_finished()) {
            it = active_.erase(it);
            continue;
        }
        (*it)->step(dt);
        ++it;
    }
    walking_ = false;
    if (cleared_in_walk_) {
        cleared_in_walk_ = false;
        active_.clear();
    }
}

void ControllerManager::clear()
{
    // Pending ones join first so the single loop finishes them too; splicing leaves a running
    // walk's iterator valid.
    active_.splice(active_.end(), pending_);
    for (const Pointer& c : active_)
        c->finish();
    if (walking_)
        cleared_in_walk_ = true; // the walk still stands on the list
    else
        active_.clear();
}

} // namespace tovak::popcap_game
