/*
 * Runs the hint indicator. Each update reads the scene's current skippable block and the hint's
 * charge, then offers the skip controls while a block is current and the hint controls otherwise.
 * A full charge shows a clickable button, and a partial one shows a tip whose animation time
 * follows the charge. Clicks start a rewind or a hinting animation, kept in members that update()
 * advances before it settles the buttons and then the tips, so its steps depend on their order.
 * The owner, session, resources and scene may be null, which the helpers pass on as null or 0.
 */
#include "game/play/hints/Ferrowick3HintGameObjectControl.h"
#include "game/play/hints/BaloonHint.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesAnimationLoader.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/GuiApp.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/gui/base/PropButtonsWithSpots.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/play/hints/HintGameObject.h"
#include "game/play/hints/TimeLeftTipButton.h"
#include "game/render/Animation3DRenderable.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"
#include "resources/NamedProperties.h"
#include "sexy/MemoryImage.h"
#include "sexy/SexyAppBase.h"
#include "tovak/HookSlot.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/GuiHost.h"

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string indicator_node = "root/gui/interface/hint/indicator";
const char* const cant_hint_key = "root/screens/game/@cant_hint_in_this_mode";
const char* const tooltip_node = "root/gui/interface/hint/charge_left_tooltip";

bool shown(const popcap::Control& control) { return control.is_visible(); }

// constinit has the slot ready before any dynamic initialisation, so start-up code in other files
// may set it whatever order the files are initialised in.
constinit tovak::HookSlot<Ferrowick3HintGameObjectControl::SkipConfirmer> confirmer;

// The message box "game_skip_confirm" as a popup of the application's screen system.
void confirm_with_message_box(const std::shared_ptr<GameResources>& resources,
                              std::function<void(const std::string&)> answer)
{
    // Without an application of this type or its screen system the function returns without
    // calling the answer, so nothing is skipped.
    auto* app = dynamic_cast<gui::App*>(Sexy::gSexyAppBase);
    gui::GameScreenSystem* system = app ? app->game_screen_system() : nullptr;
    if (!system)
        return;
    auto box = std::make_shared<gui::MessageBoxScreen>(system, "game_skip_confirm");
    box->init("root/gui/game_skip_confirm", popcap::common_property_manager_id, "yes; no",
              gui::GameResourcesImageLoader::create(resources), gui::GameResourcesFontLoader::create(resources), "yes",
              "no");
    // The callback is in place before the box is pushed, so no result can come ahead of it.
    box->set_result_callback(std::move(answer));
    system->push_popup(box);
}

std::shared_ptr<GameResources> resources_of(const Ferrowick3HintGameObject* hint)
{
    // Each link from hint to game to session may be missing, and the result is then null. Callers
    // test for it.
    const logic::BaseGame* game = hint ? hint->owner() : nullptr;
    return game && game->session() ? game->session()->resources() : nullptr;
}

logic::ActionDispatcher* dispatcher_of(const Ferrowick3HintGameObject* hint)
{
    const logic::BaseGame* game = hint ? hint->owner() : nullptr;
    return game && game->session() ? &game->session()->actions_dispatcher() : nullptr;
}

// A tip standing in for the button of the node: the node's charging animation in all four states,
// the button's place and size, the input mask of "input_mask_charge".
std::shared_ptr<TimeLeftTipButton> make_tip(const std::string& node, const char* animation_key,
                                            const std::string& text_key, const popcap::Control& button,
                                            const std::shared_ptr<GameResources>& resources,
                                            logic::ActionDispatcher* dispatcher)
{
    popcap::PopCapPropertyHolder settings(node, popcap::common_property_manager_id);
    auto tip = std::make_shared<TimeLeftTipButton>(tooltip_node, text_key, resources, dispatcher);
    // The node's own charging animation wins, and "animation_disabled" is used when that key is
    // absent.
    const std::string animation_id = settings.value(animation_key, settings.value("animation_disabled", ""));
    const auto animation = resources ? resources->animation(animation_id) : nullptr;
    // The same animation in each state keeps the tip's look unchanged when its button state
    // changes.
    for (unsigned state = 0; state < 4; ++state)
        tip->set_animation(state, animation);
    tip->set_position(button.position());
    tip->set_dimensions(button.dimensions());
    const std::string mask = settings.value("input_mask_charge", "");
    // The mask is set only if the resource is a MemoryImage; otherwise the tip goes without one.
    if (!mask.empty() && resources)
        if (auto image = std::dynamic_pointer_cast<Sexy::MemoryImage>(resources->image(mask)))
            tip->set_input_mask(image);
    tip->set_playing(true);
    // Tips start hidden, and update() decides when they appear.
    tip->set_visible(false);
    return tip;
}

std::shared_ptr<popcap::a3d::Animation> node_animation(const std::string& node, const char* key,
                                                       const std::shared_ptr<GameResources>& resources)
{
    popcap::PopCapPropertyHolder settings(node, popcap::common_property_manager_id);
    const std::string id = settings.value(key, "");
    // Null stands for no animation. play_charged_effect() then does nothing, and hint_click()
    // falls back to the rewind.
    return id.empty() || !resources ? nullptr : resources->animation(id);
}

} // namespace

Ferrowick3HintGameObjectControl::SkipConfirmer
Ferrowick3HintGameObjectControl::set_skip_confirmer(SkipConfirmer confirm)
{
    // A function set here takes the place of the message box in skip_click().
    return confirmer.set(std::move(confirm));
}

// Builds the controls in pairs, a button and the tip that stands in for it while charging. A null
// owner is accepted: the controls are still made, without resources or a dispatcher.
Ferrowick3HintGameObjectControl::Ferrowick3HintGameObjectControl(Ferrowick3HintGameObject* owner)
    : hint_game_object_(owner), holder_(this, indicator_node, popcap::common_property_manager_id),
      balloon_(std::make_unique<BaloonHint>(owner ? owner->owner() : nullptr,
                                            std::string(indicator_node) + "/on_indicator_click_hint"))
{
    if (owner)
        hide_hint_in_skip_mode_ = owner->properties().bool_value(
            "hide_hint_in_skip_mode", true,
            std::make_shared<properties::PropertyValueUpdater<bool>>([this](bool v) { hide_hint_in_skip_mode_ = v; }));
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(owner)) {
        actions_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher);
        // A change of difficulty may alter whether hints and skips are allowed. The flag makes the
        // next update set the tips' texts again even if their visibility stays the same.
        actions_->add(ids::difficult_changed, [this](const logic::BaseAction&) { refresh_ = true; });
    }
    const std::shared_ptr<GameResources> resources = resources_of(owner);
    const std::string hint_node = indicator_node + "/hint";
    const std::string skip_node = indicator_node + "/skip";

    hint_button_source_ = std::make_unique<PropButtonsWithSpots>(hint_node, popcap::common_property_manager_id);
    hint_button()->set_on_click([this] { hint_click(); });
    hint_button()->set_visible(false);
    // add_child() gets a plain pointer, while the owning one stays in hint_button_source_.
    add_child(hint_button().get());

    // Shown in the hint button's place when the hint is charged but a skippable block is current;
    // its click only posts a statistics event.
    inactive_hint_ = std::make_shared<popcap::Animation3dButtonProp>(
        indicator_node + "/inactive_hint", gui::GameResourcesAnimationLoader::create(resources),
        popcap::common_property_manager_id);
    inactive_hint_->set_image_loader(gui::GameResourcesImageLoader::create(resources));
    inactive_hint_->set_playing(true);
    inactive_hint_->set_on_click([] { post_statistics_event("hint&state=inactive"); });
    inactive_hint_->set_visible(false);
    add_child(inactive_hint_.get());

    // Must follow the creation of the hint button, whose position and size the tip copies.
    hint_tip_ = make_tip(hint_node, "inactive_hint_anim", "root/screens/game/@charge_hint", *hint_button(), resources,
                         dispatcher_of(owner));
    hint_tip_->set_on_click([] { post_statistics_event("hint&state=charging"); });
    add_child(hint_tip_.get());
    hint_charged_effect_ = node_animation(hint_node, "charged_effect_anim_id", resources);
    hinting_animation_ = node_animation(hint_node, "hinting_anim_id", resources);

    skip_button_source_ = std::make_unique<PropButtonsWithSpots>(skip_node, popcap::common_property_manager_id);
    skip_button()->set_on_click([this] { skip_click(); });
    skip_button()->set_visible(false);
    add_child(skip_button().get());

    // As with the hint tip, the skip button has to exist by now to give its place and size.
    skip_tip_ = make_tip(skip_node, "inactive_skip_anim", "root/screens/game/@charge_skip", *skip_button(), resources,
                         dispatcher_of(owner));
    skip_tip_->set_on_click([] { post_statistics_event("skip&state=charging"); });
    add_child(skip_tip_.get());
    popcap::PopCapPropertyHolder skip_settings(skip_node, popcap::common_property_manager_id);
    skip_reverse_time_ = skip_settings.float_value("skipping_reversed_animation_time", 0.5f);
    skip_charged_effect_ = node_animation(skip_node, "charged_effect_anim_id", resources);
}

// Defined here, where BaloonHint is a complete type, as destroying it through its unique_ptr
// requires.
Ferrowick3HintGameObjectControl::~Ferrowick3HintGameObjectControl() = default;

const std::shared_ptr<gui::ButtonWithSpots>& Ferrowick3HintGameObjectControl::hint_button() const
{
    // Usable only once the constructor has made the source. The reference points to the source's
    // own pointer, so it must not be kept beyond the source.
    return hint_button_source_->button();
}

const std::shared_ptr<gui::ButtonWithSpots>& Ferrowick3HintGameObjectControl::skip_button() const
{
    return skip_button_source_->button();
}

std::shared_ptr<KestrelRoadScene> Ferrowick3HintGameObjectControl::current_scene() const
{
    // Null when the owner is not an ActionGame or its current scene is of another type. update()
    // then leaves the buttons as they are, and perform_skip() does nothing.
    const auto* game = hint_game_object_ ? dynamic_cast<const ActionGame*>(hint_game_object_->owner()) : nullptr;
    return std::dynamic_pointer_cast<KestrelRoadScene>(game ? game->current_action_scene() : nullptr);
}

float Ferrowick3HintGameObjectControl::hint_charge() const
{
    // While hints are not allowed the charge reads as 0, which keeps the hint button hidden, since
    // it needs exactly 1.
    return hint_game_object_ && current_can_hint() ? hint_game_object_->charge() : 0;
}

void Ferrowick3HintGameObjectControl::set_tip(TimeLeftTipButton& tip, float charge)
{
    // Turns a charge from 0 to 1 into a time within the tip's animation: 0.25 of a clip 8 long
    // gives 2.
    tip.set_time(charge * tip.current_length());
}

void Ferrowick3HintGameObjectControl::play_charged_effect(const std::shared_ptr<popcap::a3d::Animation>& effect,
                                                          popcap::Control& button)
{
    logic::ActionDispatcher* dispatcher = dispatcher_of(hint_game_object_);
    // Both are optional: the node may name no effect, and there may be no session to show it in.
    if (!effect || !dispatcher)
        return;
    auto shown = std::make_shared<Animation3DRenderable>();
    shown->set_animation(effect);
    // No reference is kept here, so the effect has to end itself once it has played.
    shown->set_kill_at_end();
    const math::Point2<int> at = button.absolute_position();
    const math::Point2<int> offset = popcap::GuiHost::get().screen_offset();
    // The button's position is relative to the GUI, so the host's screen offset is added to place
    // the effect on the game screen.
    shown->set_position(math::Point2<int>(at.x() + offset.x(), at.y() + offset.y()));
    dispatcher->dispatch(RenderableAction(shown, 1, 0));
}

void Ferrowick3HintGameObjectControl::update(float seconds)
{
    balloon_->update(seconds);
    const std::shared_ptr<KestrelRoadScene> scene = current_scene();
    // An empty name, whether from no scene or no current block, selects the hint controls below.
    const std::string block = scene ? scene->skipable_blocks().current_block_name() : std::string();
    const float charge = hint_charge();
    const float full_time = hint_game_object_ ? hint_game_object_->effective_charge_time() : 0;

    // 1. The transitions.
    if (hinting_renderable_) {
        hinting_renderable_->update(seconds);
        // Dropped once its time reaches its length. A clip of length 0 therefore ends on its first
        // update.
        if (!(hinting_renderable_->length() > hinting_renderable_->time()))
            hinting_renderable_.reset();
        hint_button()->set_visible(false);
        skip_button()->set_visible(false);
    } else if (hint_reverse_left_ > 0) {
        // Clamped so that the count ends at exactly 0, the value step 2 tests before it touches
        // the buttons.
        hint_reverse_left_ = std::max(0.0f, hint_reverse_left_ - seconds);
        // The share of the rewind still to run. Of a 1 second rewind, 0.25 seconds in, x is 0.75,
        // and the tip's animation runs back towards its start.
        const float x = hint_reverse_left_ / hint_reverse_time_;
        set_tip(*hint_tip_, x);
        // Held at 0 during the rewind; step 2 sets the real figure when the rewind is over.
        hint_tip_->set_time_left(0);
        // The hint is recharging meanwhile. Once the charge has caught up with the falling x, the
        // rewind stops there and the tip goes on from the charge without running back to 0 first.
        if (charge >= x)
            hint_reverse_left_ = 0;
        hint_button()->set_visible(false);
        skip_button()->set_visible(false);
    } else if (skip_reverse_left_ > 0) {
        skip_reverse_left_ = std::max(0.0f, skip_reverse_left_ - seconds);
        // The count starts at skip_reverse_time_, so with a configured time of 0 this branch, and
        // the division, is not reached after a skip.
        set_tip(*skip_tip_, skip_reverse_left_ / skip_reverse_time_);
        skip_tip_->set_time_left(0);
        hint_button()->set_visible(false);
        skip_button()->set_visible(false);
    }

    // 2. The buttons.
    if (hint_reverse_left_ == 0 && skip_reverse_left_ == 0 && scene) {
        if (!block.empty()) {
            // Where skipping is not allowed the progress counts as 0, so the button stays hidden
            // and its tip stays at the start.
            const float v = current_can_skip() ? scene->skipable_blocks().progress(block) : 0;
            const bool was_visible = shown(*skip_button());
            // The button needs a progress of exactly 1; at 0.99 the tip still stands in for it.
            skip_button()->set_visible(v == 1);
            if (shown(*skip_button())) {
                // The effect marks a charge that has just become full. It is left out on the first
                // update, when the charge may have been full from the start, and when the button
                // returns from a transition with the same charge as before.
                if (!was_visible && !first_update_ && skip_charged_effect_ && v != last_skip_charge_)
                    play_charged_effect(skip_charged_effect_, *skip_button());
            } else {
                set_tip(*skip_tip_, v);
                // The time still to wait: a progress of 0.75 on a skip time of 60 leaves 15.
                skip_tip_->set_time_left((1 - v) * scene->skipable_blocks().skip_time(block));
            }
            last_skip_charge_ = v;
            hint_button()->set_visible(false);
        } else {
            // The hint follows the same scheme as the skip above, with its own last charge to
            // compare against.
            const float v = charge;
            const bool was_visible = shown(*hint_button());
            hint_button()->set_visible(v == 1);
            if (!shown(*hint_button())) {
                set_tip(*hint_tip_, v);
                hint_tip_->set_time_left(full_time * (1 - charge));
            } else if (!was_visible && !first_update_ && hint_charged_effect_ && v != last_hint_charge_) {
                play_charged_effect(hint_charged_effect_, *hint_button());
            }
            last_hint_charge_ = v;
            skip_button()->set_visible(false);
        }
    }

    // 3. and 4. Which tips are wanted.
    bool want_skip_tip = skip_tip_->is_visible(), want_hint_tip = hint_tip_->is_visible();
    if (shown(*hint_button()) || shown(*skip_button()) || hinting_renderable_) {
        // A visible button or a running hinting animation replaces both tips. With neither and no
        // scene, the tips keep their present visibility.
        want_skip_tip = want_hint_tip = false;
    } else if (scene) {
        // A skip may leave no current block, so a running rewind also keeps the skip tip wanted,
        // or it could not be seen. A hint rewind takes precedence over both.
        want_skip_tip = (!block.empty() || skip_reverse_left_ > 0) && hint_reverse_left_ == 0;
        want_hint_tip = !want_skip_tip;
    }
    const bool touch = popcap::BasicButton::touch_input_mode();
    // In touch mode a tip is not wanted while its action is not allowed; otherwise it would show
    // the cant_hint_key text.
    if (touch && !current_can_skip())
        want_skip_tip = false;
    if (touch && !current_can_hint())
        want_hint_tip = false;

    // 5. The skip tip.
    if (want_skip_tip != skip_tip_->is_visible() || refresh_) {
        // The text is chosen only when the visibility changes or a refresh is due, not on each
        // update.
        skip_tip_->set_text_key(current_can_skip() ? std::string() : cant_hint_key);
        skip_tip_->set_visible(want_skip_tip);
    }

    // 6. The hint beside the skip controls.
    if (!hide_hint_in_skip_mode_) {
        // Reads the skip tip's visibility as step 5 has just left it, so this step cannot move
        // above it.
        if (shown(*skip_button()) || skip_tip_->is_visible()) {
            if (!current_can_hint() || charge < 1 || hint_reverse_left_ > 0) {
                // Overrides the choice of step 4: while the hint is still charging, or rewinding,
                // its tip is shown beside the skip controls with its own progress.
                want_hint_tip = true;
                inactive_hint_->set_visible(false);
                set_tip(*hint_tip_, charge);
                hint_tip_->set_time_left(full_time * (1 - charge));
            } else {
                want_hint_tip = false;
                // The hint is full, but step 2 hides the active button during a block, so the
                // inactive one takes its place.
                inactive_hint_->set_visible(!shown(*hint_button()));
            }
        } else {
            inactive_hint_->set_visible(false);
        }
    }

    // 7. The hint tip.
    if (want_hint_tip != hint_tip_->is_visible() || refresh_) {
        // Comes after step 6, which may have changed want_hint_tip.
        hint_tip_->set_text_key(current_can_hint() ? std::string() : cant_hint_key);
        hint_tip_->set_visible(want_hint_tip);
    }

    // 8. and 9.
    if (hint_game_object_)
        hint_game_object_->set_recharged_sound_muted(!hint_tip_->is_visible());
    // Steps 5 and 7 both read this flag, so it is cleared only after the two of them.
    refresh_ = false;
    first_update_ = false;
    // The base update comes last, when visibility and animation times are settled for this update.
    Control::update(seconds);
}

void Ferrowick3HintGameObjectControl::draw(Sexy::Graphics& g)
{
    // The hinting animation is not dispatched to the game screen as the charged effect is, so this
    // control both updates and draws it.
    if (hinting_renderable_)
        hinting_renderable_->draw(g);
}

void Ferrowick3HintGameObjectControl::hint_click()
{
    // Sent before the charge is looked at, so a press whose handling has already spent the charge
    // takes the first branch below.
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(hint_game_object_))
        dispatcher->dispatch(logic::BaseAction(ids::hint_button_pressed));
    if (!current_can_hint() || hint_charge() != 1) {
        // A click works as a toggle: a balloon on screen is sent away early, otherwise one is
        // requested.
        if (balloon_->is_shown())
            balloon_->hide_soon();
        else
            balloon_->request_show();
        if (hinting_animation_) {
            hinting_renderable_ = std::make_shared<Animation3DRenderable>();
            hinting_renderable_->set_animation(hinting_animation_);
        } else {
            // Without a hinting animation the tip runs backwards instead, starting from the full
            // rewind time.
            hint_reverse_left_ = hint_reverse_time_;
        }
        hint_tip_->set_time_left(0);
    } else if (balloon_->is_shown())
        balloon_->hide_soon();
    post_statistics_event("hint&state=active");
}

void Ferrowick3HintGameObjectControl::skip_click()
{
    popcap::PopCapPropertyHolder settings("root/gui/game_skip_confirm", popcap::common_property_manager_id);
    // Confirmation is off unless the node enables it, and the skip then happens at once.
    if (!settings.bool_value("enabled", false)) {
        perform_skip();
        return;
    }
    auto answer = [this](const std::string& text) {
        // The skip needs the exact answer "yes", the name given to the message box; any other text
        // leaves things as they are.
        if (text == "yes")
            perform_skip();
    };
    // A confirmer that has been set is used instead of the box and has to call the answer itself.
    if (confirmer())
        confirmer()(answer);
    else
        confirm_with_message_box(resources_of(hint_game_object_), answer);
}

void Ferrowick3HintGameObjectControl::perform_skip()
{
    // The scene and block are looked up anew, because the answer may come well after the click,
    // when the block is no longer current. With no block nothing runs and no rewind starts.
    const std::shared_ptr<KestrelRoadScene> scene = current_scene();
    const std::string block = scene ? scene->skipable_blocks().current_block_name() : std::string();
    if (block.empty())
        return;
    auto record = std::make_shared<NamedProperties>(BasicStrDup(std::string("skip_block")));
    // The record is an action "skip_block" whose "name" is the block, run against the scene as a
    // list of one.
    record->set_text(BasicStrDup(std::string("name")), block);
    run_action_list(ActionList{record}, scene.get());
    // Starts the rewind that update() plays on the skip tip.
    skip_reverse_left_ = skip_reverse_time_;
}

} // namespace tovak::popcap_game::kr_engine
