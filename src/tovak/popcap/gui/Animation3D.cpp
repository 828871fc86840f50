/*
 * Draws 3-D animations as a button, as a plain control and as a mouse cursor. The button keeps a
 * table of animations indexed by BasicButton::state() and one clock for the whole table; update()
 * advances the clock and draw() poses a private player at that time. The property-driven button
 * fills the table by name through a loader whenever a property of its node is updated. The button
 * and the cursor share draw_at(), while the plain control hands time and drawing to a player it is
 * given.
 */
#include "tovak/popcap/gui/Animation3D.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include "animation/render/AnimationRender.h"
#include "properties/PropertyValueUpdater.h"
#include "sexy/Flags.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Tooltip.h"

namespace tovak::popcap {

namespace {

// Draws the animation at (x, y) of the graphics at the time, scale 1, in the colour, without
// starting its sounds.
void draw_at(a3d::AnimationRender& player, const std::shared_ptr<a3d::Animation>& animation, Sexy::Graphics& g, float x,
             float y, float time, const Sexy::Color& color)
{
    // The player keeps its animation between draws, so drawing the same one again only changes
    // time, place and colour. Sounds are switched off before a new animation is handed over, so it
    // never arrives with them enabled.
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

// The empty path tells BasicButton that there is no node, so its constructor does not search the
// skin for an input mask.
Animation3dButton::Animation3dButton(Control* parent)
    : BasicButton(parent, "", lang_property_manager_id), player_(std::make_unique<a3d::AnimationRender>())
{
    widget()->mWidgetFlagsMod.mRemoveFlags |= Sexy::WIDGETFLAGS_CLIP;
}

Animation3dButton::~Animation3dButton() { states_.clear(); }

// Only ever enlarges the table. Setting index 2 on an empty table gives three entries, where 0 and
// 1 hold no animation and the colour white.
void Animation3dButton::grow(unsigned index)
{
    if (states_.size() < index + 1)
        states_.resize(index + 1);
}

void Animation3dButton::set_animation(unsigned index, std::shared_ptr<a3d::Animation> animation)
{
    grow(index);
    states_[index].animation = std::move(animation);
    // A colour set earlier for this state is lost here, so set_color() has to come after
    // set_animation(). This also applies when a property update loads a new animation into the
    // state.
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
    // state() gives 0 to 3, which is used directly as the table index. A state that was never
    // filled, or was filled with null, has length 0.
    const auto s = static_cast<unsigned>(state());
    return s < states_.size() && states_[s].animation ? states_[s].animation->length() : 0.0f;
}

void Animation3dButton::update(float seconds)
{
    // The clock stands still until set_playing(true); set_time() moves it either way.
    if (playing_)
        time_ += seconds;
}

void Animation3dButton::draw(Sexy::Graphics& g)
{
    const auto s = static_cast<unsigned>(state());
    // There is no fallback to the normal state: a button without an animation for its current
    // state draws nothing.
    if (s >= states_.size() || !states_[s].animation)
        return;
    draw_at(*player_, states_[s].animation, g, 0, 0, time_, states_[s].color);
}

void Animation3dButton::state_changed()
{
    // Without the flag the clock runs on through state changes, so a button at 2.5 seconds shows
    // the next state's animation from 2.5 seconds as well.
    if (reset_on_state_change_)
        time_ = 0;
}

// This and the three overrides below run the base version first, which plays the state sound and,
// for activation, tells the hover callback. state_changed() does not read state(), so it works the
// same whether the base class changes its flags before or after the call.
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

Animation3dButtonProp::Animation3dButtonProp(const std::string& path, std::shared_ptr<AnimationLoader> animations,
                                             const std::string& manager_id)
    : animations_(std::move(animations)), holder_(std::make_unique<PropertyControlHolder>(this, path, manager_id))
{
    register_properties(path, manager_id);
}

Animation3dButtonProp::Animation3dButtonProp(Control* parent, const std::string& path,
                                             std::shared_ptr<AnimationLoader> animations, const std::string& manager_id)
    : Animation3dButton(parent), animations_(std::move(animations)),
      holder_(std::make_unique<PropertyControlHolder>(this, path, manager_id))
{
    // Runs in the constructor body because the updaters registered here capture this and use
    // animations_ and the base class's table, which must already exist.
    register_properties(path, manager_id);
}

Animation3dButtonProp::~Animation3dButtonProp()
{
    // The holder goes first because its updaters point back at this button and use both loaders.
    holder_.reset();
    images_.reset();
    animations_.reset();
}

void Animation3dButtonProp::register_properties(const std::string& path, const std::string& manager_id)
{
    // The order must match the numbers of BasicButton::state(): 0 normal, 1 active, 2 selected, 3
    // disabled. The loop index becomes the table index, so swapping two names would swap their
    // pictures.
    const char* names[4] = {"animation_normal", "animation_active", "animation_selected", "animation_disabled"};
    for (unsigned state = 0; state < 4; ++state)
        holder_->value(names[state], "", properties::make_property_value_updater([this, state](const std::string& n) {
                           load_state_animation(state, n);
                       }));
    holder_->bool_value("reset_time_on_state_change", false,
                        std::make_shared<properties::PropertyValueUpdater<bool>>(
                            [this](bool on) { set_reset_time_on_state_change(on); }));
    Tooltip::register_border_link_properties(this, path, manager_id);
}

void Animation3dButtonProp::load_state_animation(unsigned state, const std::string& name)
{
    // A null result, from the loader or for want of one, is stored too and leaves the state
    // without a picture.
    set_animation(state, animations_ ? animations_->load(name) : nullptr);
}

void Animation3dButtonProp::set_image_loader(std::shared_ptr<ImageLoader> images)
{
    images_ = std::move(images);
    // The property is registered once, with the first non-null loader. A later call only replaces
    // images_, which the updater reads each time it runs, so the new loader serves the next mask
    // that is loaded.
    if (!images_ || input_mask_registered_)
        return;
    input_mask_registered_ = true;
    holder_->value("input_mask", "",
                   properties::make_property_value_updater([this](const std::string& name) { load_input_mask(name); }));
}

void Animation3dButtonProp::load_input_mask(const std::string& name)
{
    std::shared_ptr<Sexy::Image> image = images_ ? images_->load(name) : nullptr;
    auto mask = std::dynamic_pointer_cast<Sexy::MemoryImage>(image);
    // An image that already is a MemoryImage is used directly and shared with the loader's result;
    // another kind is drawn into a new one of the same size.
    if (image && !mask) {
        // A copy the button can read the pixels of.
        mask = std::make_shared<Sexy::MemoryImage>();
        mask->Create(image->mWidth, image->mHeight);
        Sexy::Graphics g(mask.get());
        g.DrawImage(image.get(), 0, 0);
    }
    // A null mask is passed on as well, which removes the old mask, and hit_test() goes back to
    // the control's plain test.
    set_input_mask(std::move(mask));
}

StaticAnimation3D::StaticAnimation3D() = default;
// The player is shared with the caller, who can go on changing it while this control updates and
// draws it.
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
// Defined here, where AnimationRender is a complete type, as unique_ptr needs for deleting it.
A3DCursorDrawer::~A3DCursorDrawer() = default;

void A3DCursorDrawer::draw(Sexy::Graphics* g, int x, int y)
{
    // Animates by time_, which only update() advances, and always draws in white at the given
    // point.
    if (animation_ && g)
        draw_at(*player_, animation_, *g, static_cast<float>(x), static_cast<float>(y), time_,
                Sexy::Color(255, 255, 255, 255));
}

} // namespace tovak::popcap
