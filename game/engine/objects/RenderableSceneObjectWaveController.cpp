/*
 * Swings chosen properties of a scene object along a sine by adding, at each step, the difference
 * between the new wave value and the last one. start binds the wave's settings to the fields and
 * takes the object's current values; after that, step turns elapsed time into a difference and
 * apply passes it to the object's setters. Without a target object, start and apply do nothing.
 */
#include "game/engine/objects/RenderableSceneObjectWaveController.h"

#include "game/engine/objects/RenderableSceneObject.h"

#include "app/Utils.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr float pi = 3.1415927f;

using Self = std::weak_ptr<RenderableSceneObjectWaveController*>;

template <class T, class F>
properties::PropertyValueUpdaterPtr updater(Self self, F f)
{
    // Only a weak pointer to the cell is captured, so a stored updater does not keep the cell
    // alive and finds nothing once the controller is gone.
    return std::make_shared<properties::PropertyValueUpdater<T>>([self, f](T value) {
        if (auto cell = self.lock(); cell && *cell && !(*cell)->is_finished())
            f(**cell, value);
    });
}

} // namespace

RenderableSceneObjectWaveController::RenderableSceneObjectWaveController(std::string name)
    : name_(std::move(name)), self_(std::make_shared<RenderableSceneObjectWaveController*>(this))
{}

RenderableSceneObjectWaveController::~RenderableSceneObjectWaveController()
{
    *self_ = nullptr;
    settings_.reset();
}

float RenderableSceneObjectWaveController::parse_number(const std::string& text)
{
    if (text.find(';') == std::string::npos)
        return static_cast<float>(std::strtod(text.c_str(), nullptr));
    int lo = 0, hi = 0;
    // The discarded character is not counted, so a full pair gives 2: in "10; 20" the semicolon is
    // dropped, %d skips the space, and the range is 10 to 20.
    if (std::sscanf(text.c_str(), "%d%*c%d", &lo, &hi) != 2)
        return 0;
    return random_between(static_cast<float>(lo), static_cast<float>(hi));
}

void RenderableSceneObjectWaveController::set_avail_on(const std::string& text)
{
    // Whole texts are compared and each flag is set anew, so an unknown or empty text switches
    // every property off.
    on_x_ = text == "x" || text == "xy";
    on_y_ = text == "y" || text == "xy";
    on_scale_ = text == "scale";
    on_alpha_ = text == "alpha";
    on_angle_ = text == "angle";
}

void RenderableSceneObjectWaveController::start()
{
    RenderableSceneObject* o = object();
    if (!o)
        return;
    const std::string scene = o->scene_name();
    const std::string path = "root/scenes/" + scene + "/waves/" + name_;
    settings_ = std::make_shared<popcap::PopCapPropertyHolder>(path, scene);
    const Self self = self_;
    settings_->value("amplitude", "0",
                     updater<std::string>(self, [](RenderableSceneObjectWaveController& c, const std::string& v) {
                         c.amplitude_ = parse_number(v);
                     }));
    settings_->value("shift", "0",
                     updater<std::string>(self, [](RenderableSceneObjectWaveController& c, const std::string& v) {
                         c.shift_ = parse_number(v);
                     }));
    settings_->value("avail_on", "",
                     updater<std::string>(self, [](RenderableSceneObjectWaveController& c, const std::string& v) {
                         c.set_avail_on(v);
                     }));
    settings_->float_value("speed_k", 1.0f,
                           updater<float>(self, [](RenderableSceneObjectWaveController& c, float v) { c.speed_ = v; }));
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(*registry, path, "avail_on",
                                            properties::make_strings_selecter("x; y; xy; scale; alpha; angle"));
    phase_ = 0;
    // With amplitude 10 and shift 1.57 this is about 10, so the first step adds only the change
    // since then and the object does not jump by 10.
    previous_ = std::sin(shift_) * amplitude_;
    alpha_base_ = o->alpha();
    scale_base_ = o->scale();
    angle_base_ = o->angle();
}

void RenderableSceneObjectWaveController::step(float dt)
{
    phase_ += speed_ * dt;
    const float v = std::sin(phase_ + shift_) * amplitude_;
    apply(v - previous_);
    previous_ = v;
}

void RenderableSceneObjectWaveController::apply(float d)
{
    RenderableSceneObject* o = object();
    if (!o)
        return;
    if (on_x_ || on_y_) {
        math::Point2<float> p = o->position_f();
        if (on_x_)
            p.set_x(p.x() + d);
        if (on_y_)
            p.set_y(p.y() + d);
        o->set_position(p);
    }
    if (on_scale_) {
        scale_base_ += d;
        // The running sum stays unclamped so that the swing remains even: from 0.2, a difference
        // of -0.5 shows scale 0 but keeps -0.3, and a later +0.5 returns to 0.2.
        o->set_scale(std::max(scale_base_, 0.0f));
        const math::Point2<float> p = o->position_f();
        const math::Point2<float> c = o->rotation_center();
        // Offsets the growth about the rotation centre: with centre (50, 20) and a difference of
        // 0.1 the object moves by (-5, -2).
        o->set_position(math::Point2<float>(p.x() - c.x() * d, p.y() - c.y() * d));
    }
    if (on_alpha_) {
        alpha_base_ += d;
        o->set_alpha(std::clamp(alpha_base_, 0.0f, 1.0f));
    }
    if (on_angle_) {
        // For an angle wave the amplitude is in degrees, turned into radians here: a difference of
        // 90 adds about 1.57.
        angle_base_ += d / 180.0f * pi;
        o->set_angle(angle_base_);
    }
}

} // namespace tovak::popcap_game::kr_engine
