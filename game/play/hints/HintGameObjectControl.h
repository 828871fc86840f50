#pragma once
// The engine hint object's indicator: up to three bars, one for each full third of the charge, and a
// balloon that a press on its area opens and a second press (or one anywhere else) closes.
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"

#include "properties/popcap/RectanglePropertyHolder.h"

#include <memory>

namespace tovak::popcap_game::kr_engine {

class BaloonHint;
class BaseHintGameObject;

class HintGameObjectControl : public popcap::Control {
public:
    explicit HintGameObjectControl(BaseHintGameObject* owner);
    ~HintGameObjectControl() override;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    BaloonHint& balloon() { return *balloon_; }

private:
    BaseHintGameObject* hint_game_object_;
    popcap::PropertyControlHolder holder_;
    popcap::RectanglePropertyHolder balloon_area_;
    std::shared_ptr<BaloonHint> balloon_;
};

} // namespace tovak::popcap_game::kr_engine
