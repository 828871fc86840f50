/*
 * Draws the owner's charge as bars and passes presses on to a balloon tip. The charge is read from
 * the owner at every draw, so nothing here has to be told when it changes. A press travels from
 * wants_event through process_event to the balloon, whose timing is then driven by update.
 */
#include "game/play/hints/HintGameObjectControl.h"

#include "game/logic/Constants.h"
#include "game/logic/GameObjects.h"
#include "game/play/hints/BaloonHint.h"

#include "sexy/Graphics.h"
#include "tovak/popcap/gui/Events.h"

namespace tovak::popcap_game::kr_engine {

namespace {
const char* const indicator_node = "root/gui/interface/hint/indicator";
}

// The owner is kept as a plain pointer, so it must outlive this control. It may be null: the
// balloon then gets a null owner too, and draw takes the charge as 0.
HintGameObjectControl::HintGameObjectControl(BaseHintGameObject* owner)
    : hint_game_object_(owner), holder_(this, indicator_node, popcap::common_property_manager_id),
      balloon_area_(std::string(indicator_node) + "/baloon_hint", popcap::common_property_manager_id),
      balloon_(std::make_shared<BaloonHint>(owner ? owner->owner() : nullptr,
                                            std::string(indicator_node) + "/on_indicator_click_hint"))
{}

HintGameObjectControl::~HintGameObjectControl() = default;

popcap::EventInterest HintGameObjectControl::wants_event(const popcap::events::Event& e)
{
    popcap::EventInterest interest;
    interest.interested = dynamic_cast<const popcap::SelectPressEvent*>(&e) != nullptr;
    return interest;
}

popcap::EventResult HintGameObjectControl::process_event(const popcap::events::Event& e)
{
    const auto* press = dynamic_cast<const popcap::SelectPressEvent*>(&e);
    if (!press)
        return {};
    const math::Point2<int> at = balloon_area_.position();
    const math::Dimensions2<int> size = balloon_area_.dimensions();
    const math::Point2<int> p = press->position();
    const bool inside =
        p.x() >= at.x() && p.x() < at.x() + size.width() && p.y() >= at.y() && p.y() < at.y() + size.height();
    // A press that something else has handled closes the balloon even when it falls inside the
    // area.
    if (e.handled() || !inside || balloon_->is_shown())
        balloon_->hide_soon();
    else
        balloon_->request_show();
    return {};
}

void HintGameObjectControl::update(float seconds) { balloon_->update(seconds); }

void HintGameObjectControl::draw(Sexy::Graphics& g)
{
    const Sexy::Color kept = g.GetColor();
    const int w = dimensions().width(), h = dimensions().height();
    g.SetColor(Sexy::Color(135, 136, 121, 255));
    g.FillRect(0, 0, w, h);
    g.SetColor(Sexy::Color(45, 46, 37, 255));
    const float charge = hint_game_object_ ? hint_game_object_->charge() : 0;
    // Compared before it is turned into a count: a charge out of 0..1, or no number, draws no bars
    // or all three.
    const int bars = charge >= 1 ? 3 : charge > 0 ? int(charge * 3) : 0;
    // Bars run leftwards from the right edge, 9 wide at a step of 10. A charge of 0.7 gives
    // int(2.1), so two bars, at w - 10 and w - 20.
    for (int i = 1; i <= bars; ++i)
        g.FillRect(w - 10 * i, 1, 9, 10);
    g.SetColor(kept);
}

} // namespace tovak::popcap_game::kr_engine
