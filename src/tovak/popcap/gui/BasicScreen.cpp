/*
 * Runs the life of one screen: its skin and resource groups, its root control, and the effects
 * that show and hide it. On entering, the needed groups are collected and a loading screen is
 * pushed if there are any; the control is told it is shown only when that finishes. Effects play
 * on a separate layer while the control is hidden, and update() notices when they end. A screen
 * closed with an effect waits until it is on top before it really closes, and pushes and pops of
 * its resource group are kept in pairs.
 */
#include "tovak/popcap/gui/BasicScreen.h"

#include "sexy/WidgetManager.h"
#include "tovak/Exception.h"
#include "tovak/popcap/gui/GrmLoadingScreen.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/PopCapScreenSystem.h"
#include "tovak/popcap/gui/ScreenControl.h"
#include "tovak/popcap/gui/ScreenEffect.h"
#include "tovak/popcap/gui/SkinAccess.h"

namespace tovak::popcap {

namespace {
// Overwrites both masks, so each call replaces the whole earlier setting instead of adding to it.
void set_flags(Control& c, int add, int remove)
{
    c.widget()->mWidgetFlagsMod.mAddFlags = add;
    c.widget()->mWidgetFlagsMod.mRemoveFlags = remove;
}
} // namespace

struct BasicScreen::Impl {
    BasicScreen* owner;
    std::string skin_path;
    std::string resource_group;
    // Filled by on_enter() and kept afterwards, because on_activated() touches the same groups
    // again.
    std::set<std::string> groups_to_load;
    std::unique_ptr<Control> root;
    // Plain pointers: an effect is stopped and forgotten here, not deleted. Non-null means that
    // the effect is in progress.
    ScreenEffect* show_effect = nullptr;
    std::unique_ptr<ScreenEffectControl> layer;
    ScreenEffect* hide_effect = nullptr;
    bool close_pending = false; // the hide effect ended while another screen lay on top

    void add_layer(ScreenEffect* effect)
    {
        // Without a popcap system the layer joins no widget manager, but the effect is still tied
        // to it.
        if (ScreenSystem* s = owner->popcap_system())
            s->widget_manager().AddWidget(layer->widget());
        layer->set_effect(effect);
        effect->set_layer(layer.get());
    }
    // Takes the pointer by reference so that the member itself becomes null, which is how the rest
    // of the class sees that the effect is over.
    void end_effect(ScreenEffect*& effect)
    {
        layer->remove_from_parent();
        layer->set_effect(nullptr);
        effect->set_running(false);
        effect->stop();
        effect = nullptr;
    }
};

BasicScreen::BasicScreen() : BasicScreen(std::string()) {}

BasicScreen::BasicScreen(const std::string& skin_path) : impl_(std::make_unique<Impl>())
{
    impl_->owner = this;
    impl_->skin_path = skin_path;
    // Loaded before the root control is built from the same path.
    if (!skin_path.empty())
        SkinAccess::skin().load_resources(skin_path);
    impl_->root = std::make_unique<ScreenControl>(skin_path, this);
    // The root sits at minus the offset to cancel it: with an offset of (20, 0) it is placed at
    // (-20, 0).
    const math::Point2<int> offset = GuiHost::get().screen_offset();
    const math::Point2<int> at(-offset.x(), -offset.y());
    impl_->root->set_position(at);
    impl_->layer = std::make_unique<ScreenEffectControl>();
    impl_->layer->set_position(at);
    impl_->layer->set_dimensions(GuiHost::get().layout_size());
    // Starts with these widget flags removed; on_activated() or on_input_enabled() adds them.
    set_flags(*impl_->root, 0, 63);
}

BasicScreen::~BasicScreen()
{
    // The controls are destroyed before the skin resources they were built with are unloaded.
    impl_->layer.reset();
    impl_->root.reset();
    if (!impl_->skin_path.empty())
        SkinAccess::skin().unload_resources(impl_->skin_path);
}

Control& BasicScreen::control() const
{
    if (!impl_->root)
        TOVAK_RAISE("tovak::popcap::BasicScreen::control", Exception("There is no control installed."));
    return *impl_->root;
}

// Destroys the old control. After a null one, control() raises until another is set.
void BasicScreen::set_control(std::unique_ptr<Control> control) { impl_->root = std::move(control); }

math::Dimensions2<int> BasicScreen::dimensions() const { return control().dimensions(); }
const std::string& BasicScreen::skin_path() const { return impl_->skin_path; }
const std::string& BasicScreen::resource_group() const { return impl_->resource_group; }
ScreenSystem* BasicScreen::popcap_system() const { return dynamic_cast<ScreenSystem*>(system()); }
ScreenEffectControl& BasicScreen::effect_layer() const { return *impl_->layer; }

void BasicScreen::set_resource_group(const std::string& name)
{
    GuiHost& host = GuiHost::get();
    // While attached, the old group is popped under its old name before the new one is pushed.
    // Changing "A" to "B" gives one pop and one push, and an empty name gives no push, so
    // on_popped() still finds the right balance.
    if (is_attached() && !impl_->resource_group.empty())
        host.pop_group();
    impl_->resource_group = name;
    if (is_attached() && !name.empty())
        host.push_group(name);
}

void BasicScreen::on_pushed()
{
    if (!impl_->resource_group.empty())
        GuiHost::get().push_group(impl_->resource_group);
}

void BasicScreen::on_popped()
{
    // Cleared so that a screen pushed again does not close at its first update.
    impl_->close_pending = false;
    if (!impl_->resource_group.empty())
        GuiHost::get().pop_group();
}

void BasicScreen::collect_resource_groups(std::set<std::string>& groups)
{
    if (!impl_->resource_group.empty())
        groups.insert(impl_->resource_group);
}

std::shared_ptr<GrmLoadingScreen> BasicScreen::make_loading_screen() { return std::make_shared<GrmLoadingScreen>(); }

void BasicScreen::on_enter()
{
    impl_->groups_to_load.clear();
    collect_resource_groups(impl_->groups_to_load);
    // With nothing to load, or no loading screen, the control is shown at once.
    if (impl_->groups_to_load.empty()) {
        on_resources_ready();
        return;
    }
    std::shared_ptr<GrmLoadingScreen> loading = make_loading_screen();
    if (!loading) {
        on_resources_ready();
        return;
    }
    loading->set_resource_groups(impl_->groups_to_load);
    // Set before the push, so the loading screen has its groups and callback when it starts. The
    // callback holds a plain this, so this screen must still exist when loading completes.
    loading->set_completion_callback([this] { on_resources_ready(); });
    if (screens::ScreenSystem* s = system()) {
        if (loading->show_as_popup())
            s->push_popup(loading);
        else
            s->push(loading);
    }
}

void BasicScreen::on_resources_ready() { control().notify_shown(); }
void BasicScreen::on_leave() { control().notify_hidden(); }

void BasicScreen::on_activated()
{
    set_flags(control(), 63, 0);
    for (const std::string& g : impl_->groups_to_load)
        GuiHost::get().touch_group(g);
}

void BasicScreen::on_deactivated()
{
    // A show effect cut short is ended here and the control made visible again, as it was hidden
    // for the effect. on_show_effect_done() is not called in this case.
    if (impl_->show_effect) {
        impl_->end_effect(impl_->show_effect);
        control().set_visible(true);
    }
    set_flags(control(), 0, 63);
}

void BasicScreen::on_input_enabled()
{
    if (ScreenSystem* s = popcap_system())
        s->set_cursor(0);
    if (auto* sc = dynamic_cast<ScreenControl*>(&control()))
        sc->set_centered(is_popup());
    set_flags(control(), 63, 0);
}

// 15 keeps the four lowest of the six flag bits in 63, so only part of what on_input_enabled()
// adds is withdrawn.
void BasicScreen::on_input_disabled() { set_flags(control(), 15, 0); }

void BasicScreen::update()
{
    // A running effect is left alone; its end is found by polling, one check per update.
    if (impl_->show_effect && !impl_->show_effect->is_running()) {
        impl_->end_effect(impl_->show_effect);
        control().set_visible(true);
        on_show_effect_done();
    }
    if (impl_->hide_effect && !impl_->hide_effect->is_running()) {
        impl_->end_effect(impl_->hide_effect);
        on_hide_effect_done();
        control().set_visible(false);
        // The screen that started the effect closes, not whatever lies on top now.
        impl_->close_pending = true;
    }
    // Tested in the same update that sets it, so a screen on top closes at once. A covered one
    // keeps the request and closes in the first update that finds it on top.
    if (impl_->close_pending && is_top()) {
        impl_->close_pending = false;
        close();
    }
}

void BasicScreen::start_show_effect()
{
    ScreenEffect* effect = make_show_effect();
    // No effect means the control simply stays visible.
    if (!effect)
        return;
    impl_->add_layer(effect);
    effect->start();
    effect->set_running(true);
    impl_->show_effect = effect;
    // The effect's layer stands in for the control until update() or on_deactivated() shows it
    // again.
    control().set_visible(false);
}

// The argument matters only when there is no hide effect: true closes right away, false leaves the
// screen open. With an effect, update() does the closing later.
void BasicScreen::close_with_effect(bool close_without_effect)
{
    if (ScreenEffect* effect = make_hide_effect()) {
        impl_->add_layer(effect);
        control().set_visible(false);
        effect->start();
        effect->set_running(true);
        impl_->hide_effect = effect;
        return;
    }
    if (close_without_effect)
        close();
}

// Also true between the end of the effect and the real close, while another screen lies on top.
bool BasicScreen::is_closing_with_effect() const { return impl_->hide_effect || impl_->close_pending; }

void BasicScreen::layout()
{
    const math::Point2<int> offset = GuiHost::get().screen_offset();
    const math::Dimensions2<int> layout = GuiHost::get().layout_size();
    Control& c = control();
    // Popups are centred: in a layout of 800 by 600 with offset (20, 0), a control of 300 by 200
    // goes to x = 400 - 150 - 20 = 230 and y = 300 - 100 - 0 = 200. The control's size must be
    // final before this runs.
    if (is_popup())
        c.set_position({layout.width() / 2 - c.dimensions().width() / 2 - offset.x(),
                        layout.height() / 2 - c.dimensions().height() / 2 - offset.y()});
    else
        c.set_position({-offset.x(), -offset.y()});
}

} // namespace tovak::popcap
