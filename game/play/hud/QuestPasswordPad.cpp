/*
 * Runs a code keypad built from property nodes: keys change the typed digits, submitting compares
 * them with the expected code, and the result appears as a picture with a caption. The pointers
 * incorrect_ and done_ double as the pad's state: while incorrect_ is set, the next digit, erase
 * or press on the message clears the entry, and once done_ is set submitting does nothing. Picture
 * names come from the scene's property manager, fonts and text colours from the language one.
 * Callbacks reach the pad through a weak pointer to self_, which the destructor nulls before it
 * detaches the children.
 */
#include "game/play/hud/QuestPasswordPad.h"

#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/objects/PasswordHolderSceneObject.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/Spot.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

// The resources are held weakly, so a scene already unloaded gives null, as does an empty id.
// Callers take null as no picture: they draw none and do not set their size from it.
std::shared_ptr<Sexy::Image> scene_image(const PadScene& scene, const std::string& id)
{
    auto resources = scene.resources.lock();
    return resources && !id.empty() ? resources->image(id) : nullptr;
}

std::shared_ptr<Sexy::Font> font_of(const PadScene& scene, const std::string& id)
{
    return scene.fonts && !id.empty() ? scene.fonts(id) : nullptr;
}

// A missing skin or an empty key gives an empty text.
std::wstring skin_text(const std::string& key)
{
    popcap::Skin* skin = popcap::Skin::instance();
    return skin && !key.empty() ? skin->value(key) : std::wstring();
}

// The spot's "font" and "color" from the language holder, with updaters; centred in its rectangle.
void bind_text_look(popcap::TextSpot& spot, popcap::PopCapPropertyHolder& lang_holder, const PadScene& scene)
{
    // The updaters keep this bare pointer, so the spot must outlive them. Both controls let the
    // language holder go before its spot.
    popcap::TextSpot* target = &spot;
    // The updater can run after this call has returned, so it takes its own copy of the scene. The
    // copy holds the resources weakly and does not keep them loaded.
    const PadScene copy = scene;
    spot.set_font(
        font_of(scene, lang_holder.value("font", "",
                                         properties::make_property_value_updater([target, copy](const std::string& id) {
                                             target->set_font(font_of(copy, id));
                                         }))));
    spot.set_color(lang_holder.color_value("color", Sexy::Color(0, 0, 0, 255),
                                           std::make_shared<properties::PropertyValueUpdater<Sexy::Color>>(
                                               [target](const Sexy::Color& c) { target->set_color(c); })));
    spot.set_align(1);
    spot.set_vertical_alignment(1);
}

// The property holds a skin key, not the text itself, so a changed key is looked up again before
// it reaches the spot.
void bind_text_key(popcap::TextSpot& spot, popcap::PopCapPropertyHolder& holder)
{
    popcap::TextSpot* target = &spot;
    spot.set_text(skin_text(
        holder.value("text_key", "", properties::make_property_value_updater([target](const std::string& key) {
                         target->set_text(skin_text(key));
                     }))));
}

} // namespace

// The caption is made first because its holder takes the pointer. The node path + "/text" is read
// through two managers: the scene's for the text key, the language one for font and colour. With a
// picture the control takes the picture's size, which the pad later gives to its click catcher.
ImageWithTextControl::ImageWithTextControl(const std::string& path, PadScene scene) : scene_(std::move(scene))
{
    caption_ = std::make_unique<popcap::TextSpot>();
    caption_holder_ =
        std::make_unique<popcap::PropertySpotHolder>(caption_.get(), this, path + "/text", false, scene_.manager_id);
    caption_lang_holder_ =
        std::make_unique<popcap::PopCapPropertyHolder>(path + "/text", popcap::lang_property_manager_id);
    holder_ = std::make_unique<popcap::PopCapPropertyHolder>(path, scene_.manager_id);
    image_ = scene_image(scene_, holder_->value("image", ""));
    if (image_)
        set_dimensions({image_->GetWidth(), image_->GetHeight()});
    bind_text_key(*caption_, *caption_holder_);
    bind_text_look(*caption_, *caption_lang_holder_, scene_);
}

ImageWithTextControl::~ImageWithTextControl()
{
    // The holders go while caption_ still exists, as the updaters point at it.
    caption_holder_.reset();
    caption_lang_holder_.reset();
    holder_.reset();
}

void ImageWithTextControl::draw(Sexy::Graphics& g)
{
    if (image_)
        g.DrawImage(image_.get(), 0, 0);
    caption_->draw(&g);
}

EnterQuestPasswordControl::InputHandler::~InputHandler() { on_click_ = nullptr; }

// Asks for every event; process_event then filters by type, handled state and position.
popcap::EventInterest EnterQuestPasswordControl::InputHandler::wants_event(const popcap::events::Event&)
{
    popcap::EventInterest interest;
    interest.interested = true;
    return interest;
}

popcap::EventResult EnterQuestPasswordControl::InputHandler::process_event(const popcap::events::Event& e)
{
    popcap::EventResult result;
    const auto* press = dynamic_cast<const popcap::SelectPressEvent*>(&e);
    if (!press || e.handled() || !hit_test(press->position()))
        return result;
    // With no callback a press inside the rectangle is still taken; with one, its answer decides.
    result.handled = true;
    if (on_click_) {
        // The call may release this handler: it runs on a copy.
        auto call = on_click_;
        // From here on only locals are touched, since this object may be gone.
        result.handled = call(press->position());
    }
    return result;
}

EnterQuestPasswordControl::EnterQuestPasswordControl(const std::string& path, const std::string& expected_code,
                                                     PadScene scene)
    : path_(path), scene_(std::move(scene)), expected_code_(expected_code),
      self_(std::make_shared<EnterQuestPasswordControl*>(this))
{
    // "0451" passes; "04a1" fails on the letter and an eleven-digit code on its length. An empty
    // code passes, as all_of is true for an empty range. A failure logs a warning and leaves the
    // flag false, but the pad is still built.
    code_can_be_typed_ =
        expected_code_.size() <= max_digits &&
        std::all_of(expected_code_.begin(), expected_code_.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!code_can_be_typed_)
        if (auto s = logs::warning().stream())
            s << "password pad \"" << path_ << "\": the stored code \"" << expected_code_
              << "\" cannot be typed (ten digits at most)" << std::endl;
    field_ = std::make_unique<popcap::TextSpot>();
    field_holder_ = std::make_unique<popcap::PropertySpotHolder>(field_.get(), this, path_ + "/password_field", false,
                                                                 scene_.manager_id);
    field_lang_holder_ =
        std::make_unique<popcap::PopCapPropertyHolder>(path_ + "/password_field", popcap::lang_property_manager_id);
    title_ = std::make_unique<popcap::TextSpot>();
    title_holder_ =
        std::make_unique<popcap::PropertySpotHolder>(title_.get(), this, path_ + "/title", false, scene_.manager_id);
    title_lang_holder_ =
        std::make_unique<popcap::PopCapPropertyHolder>(path_ + "/title", popcap::lang_property_manager_id);
    holder_ = std::make_unique<popcap::PopCapPropertyHolder>(path_, scene_.manager_id);
    background_ = scene_image(scene_, holder_->value("image", ""));
    if (background_)
        set_dimensions({background_->GetWidth(), background_->GetHeight()});

    // Click callbacks test twice: lock() fails once the pad is gone, and the inner pointer is null
    // from the start of its destructor.
    const std::weak_ptr<EnterQuestPasswordControl*> self = self_;
    auto call = [self](void (EnterQuestPasswordControl::*f)()) {
        return [self, f] {
            if (auto me = self.lock(); me && *me)
                ((**me).*f)();
        };
    };
    submit_ = make_button("buttons/submit", "password_buttons/submit_%state%", "/submit",
                          call(&EnterQuestPasswordControl::on_submit));
    erase_ = make_button("buttons/backspace", "password_buttons/erase_%state%", "/backspace",
                         call(&EnterQuestPasswordControl::on_erase));
    for (int d = 0; d <= 9; ++d) {
        // For d = 3 the picture names start with "buttons/number_button_3", to which make_button
        // adds "_normal" and the other states, and the properties come from path_ +
        // "/buttons/button_3".
        const std::string digit = std::to_string(d);
        digits_.push_back(make_button("buttons/number_button_" + digit, "password_buttons/number_" + digit + "_%state%",
                                      "/button_" + digit, [self, d] {
                                          if (auto me = self.lock(); me && *me)
                                              (*me)->on_digit(d);
                                      }));
    }
    bind_text_look(*field_, *field_lang_holder_, scene_);
    bind_text_look(*title_, *title_lang_holder_, scene_);
    bind_text_key(*title_, *title_holder_);
}

EnterQuestPasswordControl::~EnterQuestPasswordControl()
{
    *self_ = nullptr;
    // add_child was given bare pointers and the children are shared, so they are detached while
    // the pad is still whole.
    for (Control* child : {static_cast<Control*>(done_.get()), static_cast<Control*>(incorrect_.get()),
                           static_cast<Control*>(catcher_.get())})
        if (child)
            child->remove_from_parent();
    for (Button* button : {&submit_, &erase_})
        if (button->first)
            button->first->remove_from_parent();
    for (Button& button : digits_)
        button.first->remove_from_parent();
}

// The caller must keep both halves of the returned pair: add_child gets only a bare pointer, and
// the holder ties the button to its property node.
EnterQuestPasswordControl::Button EnterQuestPasswordControl::make_button(const std::string& picture,
                                                                         const std::string& sound,
                                                                         const std::string& node,
                                                                         std::function<void()> on_click)
{
    auto button = std::make_shared<popcap::ImagePushButton>();
    add_child(button.get());
    // Captures picture by reference, so this helper must not outlive the call.
    auto image = [this, &picture](const char* state) {
        return scene_.game_images ? scene_.game_images(picture + "_" + state) : nullptr;
    };
    button->set_normal_image(image("normal"));
    button->set_active_image(image("active"));
    button->set_selected_image(image("selected"));
    button->set_disabled_image(image("disabled"));
    button->set_sound(sound);
    if (scene_.play_sound)
        button->set_sound_player(scene_.play_sound);
    button->set_on_click(std::move(on_click));
    auto holder =
        std::make_shared<popcap::PropertyControlHolder>(button.get(), path_ + "/buttons" + node, scene_.manager_id);
    if (const auto& normal = button->normal_image())
        holder->set_dimensions({normal->GetWidth(), normal->GetHeight()});
    return {button, holder};
}

std::wstring EnterQuestPasswordControl::field_text() const { return field_->text(); }

// Takes the point as the press event gives it, just as InputHandler does for its own hit test. A
// detached button does not count, which leaves out submit once the code is accepted.
bool EnterQuestPasswordControl::key_at(const math::Point2<int>& p) const
{
    auto on = [&p](const Button& button) {
        return button.first && button.first->parent() && button.first->hit_test(p);
    };
    return on(submit_) || on(erase_) || std::any_of(digits_.begin(), digits_.end(), on);
}

// Dismissing comes first so that the length test sees the cleared field: after a rejected
// "1234567890", pressing 7 leaves "7" instead of being refused as an eleventh digit.
void EnterQuestPasswordControl::on_digit(int digit)
{
    on_incorrect_dismissed();
    std::wstring text = field_->text();
    if (text.size() >= max_digits || digit < 0 || digit > 9)
        return;
    text.push_back(wchar_t(L'0' + digit));
    field_->set_text(text);
}

void EnterQuestPasswordControl::on_erase()
{
    if (incorrect_) {
        on_incorrect_dismissed(); // the wrong code goes as a whole
        return;
    }
    // With no message up a single digit goes: "123" becomes "12", and an empty field stays empty.
    std::wstring text = field_->text();
    if (text.empty())
        return;
    text.pop_back();
    field_->set_text(text);
}

// On a mismatch the typed digits stay in the field until the message is dismissed; nothing is
// cleared here.
void EnterQuestPasswordControl::on_submit()
{
    if (done_)
        return; // solved: the submit button is gone

    const std::wstring typed = field_->text();
    // The field holds digits alone, so the narrow form is the same characters.
    if (password_entry_matches(std::string(typed.begin(), typed.end()), expected_code_)) {
        for (Button& button : digits_)
            button.first->remove_from_parent();
        digits_.clear();
        // Detached but still held: the click now running may come from this very button, which has
        // to live until it returns.
        if (submit_.first)
            submit_.first->remove_from_parent();
        done_ = std::make_shared<ImageWithTextControl>(path_ + "/print_done", scene_);
        add_child(done_.get());
        // Called after done_ is set, so a submit made from inside the call returns at the first
        // test.
        if (on_success_)
            on_success_();
        return;
    }
    // Submit can be called again while the message is up, so the old pair is detached before it is
    // replaced.
    if (incorrect_)
        incorrect_->remove_from_parent();
    if (catcher_)
        catcher_->remove_from_parent();
    incorrect_ = std::make_shared<ImageWithTextControl>(path_ + "/incorrect_password", scene_);
    const std::weak_ptr<EnterQuestPasswordControl*> self = self_;
    // A press on a key clears the cross and goes on to the key, so that it starts the next entry.
    catcher_ = std::make_shared<InputHandler>([self](const math::Point2<int>& p) {
        auto me = self.lock();
        if (!me || !*me)
            return true;
        (*me)->on_incorrect_dismissed();
        // With key 7 under the message, the entry is cleared, key_at is true and the answer is
        // false, so the press goes on to on_digit(7), which finds no message and leaves "7".
        // Elsewhere on the message the press is taken.
        return !(*me)->key_at(p);
    });
    // The catcher is only as large as the message. A digit or erase key outside it still clears
    // the entry, since on_digit and on_erase dismiss the message themselves.
    catcher_->set_dimensions(incorrect_->dimensions());
    add_child(incorrect_.get());
    add_child(catcher_.get());
}

// Does nothing without a message, so on_digit can call it each time without wiping an entry in
// progress: "12" then 3 gives "123".
void EnterQuestPasswordControl::on_incorrect_dismissed()
{
    if (!incorrect_)
        return;
    field_->set_text(L"");
    // catcher_ stays held after this, since its own callback may be what is running; the next
    // wrong submit replaces it.
    if (catcher_)
        catcher_->remove_from_parent();
    if (incorrect_)
        incorrect_->remove_from_parent();
    incorrect_.reset();
}

// The two texts are spots, not child controls, so they are painted here, over the background.
void EnterQuestPasswordControl::draw(Sexy::Graphics& g)
{
    if (background_)
        g.DrawImage(background_.get(), 0, 0);
    field_->draw(&g);
    title_->draw(&g);
}

} // namespace tovak::popcap_game::kr_engine
