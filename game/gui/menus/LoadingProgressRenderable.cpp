/*
 * Draws one frame of loading feedback per call and then sleeps, so drawing also slows the loop
 * that calls it. One animation is loaded for the first live instance and counted through the
 * constructor and destructor; position and back colour belong to the instance. Progress comes from
 * the base class and decides both what is drawn and when the renderable kills itself.
 */
#include "game/gui/menus/LoadingProgressRenderable.h"

#include "game/logic/Paths.h"

#include "animation/Model.h"
#include "animation/render/GraphicsSink.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/ResourceA3d.h"
#include "sexy/Graphics.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "win32/Clock.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// The count and the animation go together: the constructor and destructor change live, and the
// animation is dropped when it returns to 0. The source and sleeper outlast that.
struct Shared {
    std::shared_ptr<popcap::a3d::Animation> animation;
    int live = 0;
    LoadingProgressRenderable::AnimationSource source;
    LoadingProgressRenderable::Sleeper sleeper;
};

Shared& shared()
{
    // Built on first use, so it exists whenever an instance or a static setter needs it.
    static Shared s;
    return s;
}

std::shared_ptr<popcap::a3d::Animation> load_animation(const std::string& path)
{
    return shared().source ? shared().source(path) : popcap::get_animation_resource(path);
}

} // namespace

LoadingProgressRenderable::LoadingProgressRenderable()
{
    Shared& s = shared();
    ++s.live;
    // A load that gave null is tried again by the next instance.
    if (!s.animation)
        s.animation = load_animation(animation_path());
    popcap::PopCapPropertyHolder holder("root/gui/loading", popcap::common_property_manager_id);
    position_ = holder.position_value("position", math::Point2<int>(0, 0));
    back_color_ = holder.color_value("back_color", Sexy::Color(0, 0, 0, 255));
}

LoadingProgressRenderable::~LoadingProgressRenderable()
{
    Shared& s = shared();
    if (--s.live == 0)
        s.animation.reset();
}

std::string LoadingProgressRenderable::animation_path() { return game_data_folder() + "/loading/loading.a3d"; }

const std::shared_ptr<popcap::a3d::Animation>& LoadingProgressRenderable::shared_animation()
{
    return shared().animation;
}

LoadingProgressRenderable::AnimationSource LoadingProgressRenderable::set_animation_source(AnimationSource source)
{
    AnimationSource previous = std::move(shared().source);
    shared().source = std::move(source);
    return previous;
}

LoadingProgressRenderable::Sleeper LoadingProgressRenderable::set_sleeper(Sleeper sleeper)
{
    Sleeper previous = std::move(shared().sleeper);
    shared().sleeper = std::move(sleeper);
    return previous;
}

void LoadingProgressRenderable::update(float seconds)
{
    (void)seconds;
    // The limit lies under 1, so a progress that rounding leaves just short of 1 still ends it.
    if (progress() >= 0.999f)
        kill();
}

void LoadingProgressRenderable::draw_animation(Sexy::Graphics& g, popcap::a3d::Animation& animation, float time)
{
    popcap::a3d::GraphicsSink sink(g);
    animation.draw(sink, static_cast<float>(position_.x()), static_cast<float>(position_.y()), time, 1.0f,
                   Sexy::Color(255, 255, 255, 255), -1);
}

void LoadingProgressRenderable::draw(Sexy::Graphics& g)
{
    const popcap::GuiHost& host = popcap::GuiHost::get();
    const int width = host.width(), height = host.height();
    // The local pointer keeps the animation alive for the whole draw.
    if (const std::shared_ptr<popcap::a3d::Animation> animation = shared().animation) {
        const Sexy::Color kept = g.GetColor();
        g.SetColor(back_color_);
        g.FillRect(0, 0, width, height);
        g.SetColor(kept);
        // Progress is mapped onto the playing time: half loaded with a length of 4 gives time 2.
        draw_animation(g, *animation, progress() * animation->length());
    } else {
        constexpr int bar_width = 200, bar_height = 20;
        g.FillRect(0, 0, width, height);
        const math::Point2<int> offset = host.screen_offset();
        // In an 800 by 600 area with no offset the bar starts at (300, 290).
        const int x = (width - bar_width) / 2 + offset.x(), y = (height - bar_height) / 2 + offset.y();
        const Sexy::Color kept = g.GetColor();
        g.SetColor(Sexy::Color(255, 255, 255, 255));
        // Adding 0.5 rounds to the nearest pixel: 0.25 fills 50 of 200 and 0.999 fills all 200.
        g.FillRect(x, y, static_cast<int>(progress() * bar_width + 0.5f), bar_height);
        g.SetColor(Sexy::Color(255, 0, 0, 255));
        g.DrawRect(x, y, bar_width, bar_height);
        g.SetColor(kept);
    }
    if (shared().sleeper)
        shared().sleeper(50);
    else
        win32::sleep_ms(50);
}

} // namespace tovak::popcap_game::kr_engine
