/*
 * Shows the unfinished entries of a list as a row of slots, and moves or fades the picture of an
 * object that was taken. The row is rebuilt lazily: marking the panel dirty sets a flag, and the
 * next update drops the slots and makes new ones, so an index or a slot reference holds only until
 * then. Slots point weakly at their entries. The effects add up time in update, end themselves
 * when it runs out, and derive what they draw from that time.
 */
#include "game/engine/objects/ObjectsByNamePanel.h"

#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/ObjectResources.h"

#include "animation/Model.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"

#include <algorithm>
#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

namespace {

template <class Vector>
void check_index(const Vector& v, size_t i)
{
    if (i >= v.size())
        throw std::out_of_range("invalid vector<T> subscript");
}

// The cast cuts the fraction off toward zero: from 100 to 40 at k = 0.5 gives 70.
int lerp(int a, int b, float k) { return a + static_cast<int>(static_cast<float>(b - a) * k); }

} // namespace

void NecessaryObjectByNameSlot::start_strike(std::function<void()> handler)
{
    // Set before the handler runs, so a handler that looks at the slot finds it struck.
    struck = true;
    if (handler)
        handler();
}

// The panel

NecessaryObjectsByNameControl::NecessaryObjectsByNameControl(NecessaryObjectsByNameSceneObject& list, bool wide)
    : Control("necessary_objects_by_name", "common_property_manager_id"), list_(list),
      settings_path_(std::string("root/gui/necessary_objects_by_name") + (wide ? "_wide" : ""))
{
    // The members' initial values, 120 by 40 with no gap, are passed as the fallbacks here.
    popcap::PopCapPropertyHolder settings(settings_path_, true);
    set_position(settings.position_value("position", math::Point2<int>(0, 0)));
    slot_size_ = settings.dimensions_value("slot_size", slot_size_);
    slot_gap_ = settings.int_value("slot_gap", slot_gap_);
}

int NecessaryObjectsByNameControl::slot_index(const ItemByNameSceneObject& entry) const
{
    // A slot whose entry is gone fails the lock and is passed over; entries are compared by
    // address, not by name.
    for (size_t i = 0; i < slots_.size(); ++i)
        if (auto shown = slots_[i]->entry.lock(); shown && shown.get() == &entry)
            return int(i);
    return -1;
}

math::Point2<int> NecessaryObjectsByNameControl::slot_position(size_t i) const
{
    check_index(slots_, i);
    return slots_[i]->position;
}

math::Dimensions2<int> NecessaryObjectsByNameControl::slot_size(size_t i) const
{
    check_index(slots_, i);
    return slots_[i]->size;
}

NecessaryObjectByNameSlot& NecessaryObjectsByNameControl::slot(size_t i) const
{
    check_index(slots_, i);
    return *slots_[i];
}

void NecessaryObjectsByNameControl::update(float seconds)
{
    Control::update(seconds);
    // The flag starts out true, so the slots first appear at the first update; until then
    // slot_count is 0.
    if (dirty_)
        rebuild();
}

void NecessaryObjectsByNameControl::rebuild()
{
    dirty_ = false;
    slots_.clear();
    for (size_t i = 0; i < list_.entry_count(); ++i) {
        const auto entry = list_.entry(i);
        // A finished entry leaves no hole, because the position below counts the slots made so far
        // and not i. With slots 120 wide and a gap of 10, entries 0 and 2 of a list whose entry 1
        // is finished stand at x = 0 and x = 130.
        if (list_.is_finished(*entry))
            continue;
        auto slot = make_slot();
        slot->entry = entry;
        slot->title = entry->title();
        slot->size = slot_size_;
        slot->position = {int(slots_.size()) * (slot_size_.width() + slot_gap_), 0};
        slots_.push_back(slot);
    }
    // The gap after the last slot is counted in: three slots of 120 with a gap of 10 give a width
    // of 390.
    set_dimensions({int(slots_.size()) * (slot_size_.width() + slot_gap_), slot_size_.height()});
}

void NecessaryObjectsByNameControl::change_title(const std::string& name)
{
    for (const auto& slot : slots_)
        if (auto entry = slot->entry.lock(); entry && entry->name() == name)
            slot->title = entry->title();
}

// The take effects

void TakeItemByNameRenderable::on_kill()
{
    // The handler is moved out and the member cleared before the call, so a handler that ends the
    // effect again cannot run twice. A moved-from std::function has no specified content, hence
    // the explicit null.
    auto handler = std::move(on_finished_);
    on_finished_ = nullptr;
    if (handler)
        handler();
}

TakeObjectRenderable::TakeObjectRenderable(std::shared_ptr<Sexy::Image> picture, const math::Point2<int>& start,
                                           const math::Point2<int>& target, const math::Dimensions2<int>& target_size,
                                           int deep_level)
    : picture_(std::move(picture)), start_(start), target_(target), target_size_(target_size)
{
    set_deep_level(deep_level);
}

void TakeObjectRenderable::update(float dt)
{
    time_ += dt;
    if (time_ >= flight_seconds)
        kill();
}

void TakeObjectRenderable::draw(Sexy::Graphics& g)
{
    if (!picture_)
        return;
    // The last step may overshoot the flight time; the limit keeps the picture from passing its
    // target. After 0.3 of the 0.6 seconds k is 0.5.
    const float k = std::min(time_ / flight_seconds, 1.0f);
    const int w = lerp(picture_->GetWidth(), target_size_.width(), k);
    const int h = lerp(picture_->GetHeight(), target_size_.height(), k);
    g.DrawImage(picture_.get(), lerp(start_.x(), target_.x(), k), lerp(start_.y(), target_.y(), k), w, h);
}

BurnOutTakeItemByNameRenderable::BurnOutTakeItemByNameRenderable(const std::shared_ptr<ObjectResources>& loader,
                                                                 std::shared_ptr<Sexy::Image> picture,
                                                                 const math::Point2<int>& position,
                                                                 const math::Vector2<float>& scale,
                                                                 std::shared_ptr<Sexy::Image> mask,
                                                                 const math::Point2<int>& mask_position, float delay)
    : picture_(std::move(picture)), mask_(std::move(mask)), position_(position), mask_position_(mask_position),
      scale_(scale), delay_(delay)
{
    if (loader)
        animation_ = loader->animation("game/item_by_name_dissapear");
    // An empty animation is refused because draw divides by the length, which therefore stays
    // above zero.
    if (animation_ && animation_->length() > 0)
        length_ = animation_->length();
}

void BurnOutTakeItemByNameRenderable::update(float dt)
{
    time_ += dt;
    if (time_ >= delay_ + length_)
        kill();
}

void BurnOutTakeItemByNameRenderable::draw(Sexy::Graphics& g)
{
    if (!picture_)
        return;
    // During the delay the quotient is negative and is held at 0, so the picture stays opaque.
    // With a delay of 0.2 and a length of 0.5, time 0.45 gives k = 0.5 and an alpha of 127.
    const float k = std::clamp((time_ - delay_) / length_, 0.0f, 1.0f);
    const Sexy::Color was = g.GetColor();
    const bool colorize = g.GetColorizeImages();
    g.SetColorizeImages(true);
    g.SetColor(Sexy::Color(255, 255, 255, int(255 * (1 - k))));
    g.DrawImage(picture_.get(), position_.x(), position_.y(), int(picture_->GetWidth() * scale_.x()),
                int(picture_->GetHeight() * scale_.y()));
    // The colour state belongs to the shared graphics object; left changed, it would tint what is
    // drawn next.
    g.SetColor(was);
    g.SetColorizeImages(colorize);
}

} // namespace tovak::popcap_game::kr_engine
