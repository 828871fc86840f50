/*
 * Declares the controls and the cursor drawer that put 3-D animations on screen, with the loader
 * interface that turns names into animations. An animation is shared data, while a player draws it
 * at a given time; the button and the cursor each own a player, and the static control shares one
 * with its creator. In the button, the pointer handling of BasicButton decides the state, the
 * state picks the entry of the table, and one clock serves all entries.
 */
#pragma once
// Controls that show 3-D animations: a button with one animation per state drawn at the button's
// time, a control that plays one animation player, and a cursor drawer showing an animation.
#include "media/BaseCursorDrawer.h"
#include "sexy/Color.h"
#include "tovak/popcap/gui/BasicButton.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap {

namespace a3d {
class Animation;
// Only declared here, so the classes holding a unique_ptr to it define their constructors and
// destructors in the source file.
class AnimationRender;
} // namespace a3d

class ImageLoader;
class PropertyControlHolder;

// Implemented by whoever knows where animations come from. load() may return null, which the
// button accepts as a state without a picture.
class AnimationLoader {
public:
    virtual ~AnimationLoader() = default;
    virtual std::shared_ptr<a3d::Animation> load(const std::string& name) = 0;
};
// The name the game layer's loaders for framework controls derive from.
using Animation3dLoader = AnimationLoader;

class Animation3dButton : public BasicButton {
public:
    struct StateAnimation {
        std::shared_ptr<a3d::Animation> animation;
        Sexy::Color color{255, 255, 255, 255};
    };

    Animation3dButton();
    explicit Animation3dButton(Control* parent);
    ~Animation3dButton() override;

    bool is_flagged() const override { return true; }
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

    void set_animation(unsigned index, std::shared_ptr<a3d::Animation> animation); // colour back to white
    void set_color(unsigned index, const Sexy::Color& color);
    std::shared_ptr<a3d::Animation> animation(unsigned index) const;
    size_t animation_count() const { return states_.size(); }
    // Throws std::out_of_range for an index the table has not reached, unlike animation(), which
    // returns null. The reference lasts until the table grows.
    const Sexy::Color& color(unsigned index) const { return states_.at(index).color; }
    void set_time(float seconds) { time_ = seconds; }
    float time() const { return time_; }
    // Governs only whether update() advances the clock; drawing goes on at the current time.
    void set_playing(bool on) { playing_ = on; }
    void set_reset_time_on_state_change(bool on) { reset_on_state_change_ = on; }
    // Length of the current state's animation, or 0 if it has none, so check it before dividing by
    // it.
    float current_length() const;

private:
    void grow(unsigned index);
    void state_changed();

    // Indexed by state(). It may be shorter than the number of states, so readers check the size
    // first.
    std::vector<StateAnimation> states_;
    float time_ = 0;
    bool reset_on_state_change_ = false;
    bool playing_ = false;
    // One player for all states, switched to another animation when the state drawn differs from
    // the last.
    std::unique_ptr<a3d::AnimationRender> player_;
};

// A 3-D animation button whose state animations ("animation_normal", "animation_active",
// "animation_selected", "animation_disabled" by the loader's names), "reset_time_on_state_change",
// border link and, once an image loader is set, "input_mask" are properties of its node.
class Animation3dButtonProp : public Animation3dButton {
public:
    Animation3dButtonProp(const std::string& path, std::shared_ptr<AnimationLoader> animations,
                          const std::string& manager_id);
    Animation3dButtonProp(Control* parent, const std::string& path, std::shared_ptr<AnimationLoader> animations,
                          const std::string& manager_id);
    ~Animation3dButtonProp() override;

    void set_image_loader(std::shared_ptr<ImageLoader> images);
    // The button keeps ownership; the pointer is valid only as long as the button.
    PropertyControlHolder* property_holder() { return holder_.get(); }

private:
    void register_properties(const std::string& path, const std::string& manager_id);
    void load_state_animation(unsigned state, const std::string& name);
    void load_input_mask(const std::string& name);

    std::shared_ptr<AnimationLoader> animations_;
    std::shared_ptr<ImageLoader> images_;
    // Set once "input_mask" is registered, so that a second image loader does not register it
    // again.
    bool input_mask_registered_ = false;
    // Declared after the loaders, so the constructors create it when animations_ is already in
    // place.
    std::unique_ptr<PropertyControlHolder> holder_;
};

// Has no clock of its own: time lives in the player, so two controls given the same player would
// each advance it.
class StaticAnimation3D : public Control {
public:
    StaticAnimation3D();
    explicit StaticAnimation3D(std::shared_ptr<a3d::AnimationRender> animation);
    StaticAnimation3D(const std::string& name, const std::string& manager_id);
    ~StaticAnimation3D() override;

    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    void set_animation(std::shared_ptr<a3d::AnimationRender> animation) { animation_ = std::move(animation); }
    // A reference to the member itself, so assigning through it replaces the player just as
    // set_animation() does.
    std::shared_ptr<a3d::AnimationRender>& animation() { return animation_; }

private:
    std::shared_ptr<a3d::AnimationRender> animation_;
};

class A3DCursorDrawer : public Sexy::BaseCursorDrawer {
public:
    explicit A3DCursorDrawer(std::shared_ptr<a3d::Animation> animation);
    ~A3DCursorDrawer() override;
    // Time adds up from construction and is never reset here.
    void update(float seconds) override { time_ += seconds; }
    void draw(Sexy::Graphics* g, int x, int y) override;
    float time() const { return time_; }

private:
    std::shared_ptr<a3d::Animation> animation_;
    std::unique_ptr<a3d::AnimationRender> player_;
    float time_ = 0;
};

} // namespace tovak::popcap
