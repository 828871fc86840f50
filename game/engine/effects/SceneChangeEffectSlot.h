#pragma once
// Where a game keeps one of its scene-change effects (the hide or the show effect): a new effect
// takes the place of the current one, which is killed; the slot kills its effect and lets it go
// once it is finished or dead. The screen that draws the effect holds it as well.
#include "game/engine/effects/BaseChangeSceneRenderable.h"

#include <memory>

namespace tovak::popcap_game::kr_engine {

class SceneChangeEffectSlot {
public:
    using Effect = std::shared_ptr<BaseChangeSceneRenderable>;

    ~SceneChangeEffectSlot() { clear(); }

    void set(Effect effect)
    {
        clear();
        effect_ = std::move(effect);
    }
    // Once a frame, after the effect's update.
    void update()
    {
        if (effect_ && (effect_->is_dead() || effect_->is_finished()))
            clear();
    }
    void clear()
    {
        if (effect_)
            effect_->kill();
        effect_.reset();
    }
    const Effect& effect() const { return effect_; }
    bool busy() const { return effect_ != nullptr; }

private:
    Effect effect_;
};

} // namespace tovak::popcap_game::kr_engine
