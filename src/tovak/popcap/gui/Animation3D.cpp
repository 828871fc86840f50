#include "tovak/popcap/gui/Animation3D.h"

#include "animation/render/AnimationRender.h"
#include "sexy/Flags.h"

namespace tovak::popcap {

namespace {

// Draws the animation at (x, y) of the graphics at the time, scale 1, in the colour, without
// starting its sounds.
void draw_at(a3d::AnimationRender& player, const std::shared_ptr<a3d::Animation>& animation, Sexy::Graphics& g, float x,
             float y, float time, const Sexy::Color& color)
{
    if (player.animation() != animation) {
        player.set_sounds_enabled_flag(false);
        player.set_animation(animation);
    }
    player.set_time(time);
    player.set_position(x, y);
    player.set_color(color);
    player.draw(g);
}

} // namespace

Animation3dButton::Animation3dButton() : player_(std::make_unique<a3d::AnimationRender>())
{
    widget()->mWidgetFlagsMod.mRemoveFlags |= Sexy::WIDGETFLAGS_CLIP; // animations may reach outside
}

Animation3dButton::Animation3dButton(Control* parent)
    : BasicButton(parent, "", "lang_property_manager_id"), player_(std::make_unique<a3d::AnimationRender>())
{
    widget()->mWidgetFlagsMod.mRemoveFlags |= Sexy::WIDGETFLAGS_CLIP;
}

Animation3dButton::~Animation3dButton() { states_.clear(); }

void Animation3dButton::grow(unsigned index)
{
    if (states_.size() < index + 1)
        states_.resize(index + 1);
}

void Animation3dButton::set_animation(unsigned index, std::shared_ptr<a3d::Animation> animation)
{
    grow(index);
    states_[index].animation = std::move(animation);
    states_[index].color = Sexy::Color(255, 255, 255, 255);
}

void Animation3dButton::set_color(unsigned index, const Sexy::Color& color)
{
    grow(index);
    states_[index].color = color;
}

std::shared_ptr<a3d::Animation> Animation3dButton::animation(unsigned index) const
{
    return index < states_.size() ? states_[index].animation : nullptr;
}

float Animation3dButton::current_length() const
{
    const auto s = static_cast<unsigned>(state());
    return s < states_.size() && states_[s].animation ? states_[s].animation->length() : 0.0f;
}

void Animation3dButton::update(float seconds)
{
    if (playing_)
        time_ += seconds;
}

void Animation3dButton::draw(Sexy::Graphics& g)
{
    const auto s = static_cast<unsigned>(state());
    if (s >= states_.size() || !states_[s].animation)
        return;
    draw_at(*player_, states_[s].animation, g, 0, 0, time_, states_[s].color);
}

void Animation3dButton::state_changed()
{
    if (reset_on_state_change_)
        time_ = 0;
}

void Animation3dButton::on_selected()
{
    BasicButton::on_selected();
    state_changed();
}
void Animation3dButton::on_deselected()
{
    BasicButton::on_deselected();
    state_changed();
}
void Animation3dButton::on_activated()
{
    BasicButton::on_activated();
    state_changed();
}
void Animation3dButton::on_deactivated()
{
    BasicButton::on_deactivated();
    state_changed();
}

StaticAnimation3D::StaticAnimation3D() = default;
StaticAnimation3D::StaticAnimation3D(std::shared_ptr<a3d::AnimationRender> animation) : animation_(std::move(animation))
{}
StaticAnimation3D::StaticAnimation3D(const std::string& name, const std::string& manager_id) : Control(name, manager_id)
{}
StaticAnimation3D::~StaticAnimation3D() { animation_.reset(); }

void StaticAnimation3D::update(float seconds)
{
    if (animation_)
        animation_->update(seconds);
}

void StaticAnimation3D::draw(Sexy::Graphics& g)
{
    if (animation_)
        animation_->draw(g);
}

A3DCursorDrawer::A3DCursorDrawer(std::shared_ptr<a3d::Animation> animation)
    : animation_(std::move(animation)), player_(std::make_unique<a3d::AnimationRender>())
{}
A3DCursorDrawer::~A3DCursorDrawer() = default;

void A3DCursorDrawer::draw(Sexy::Graphics* g, int x, int y)
{
    if (animation_ && g)
        draw_at(*player_, animation_, *g, static_cast<float>(x), static_cast<float>(y), time_,
                Sexy::Color(255, 255, 255, 255));
}

} // namespace tovak::popcap
