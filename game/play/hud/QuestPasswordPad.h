#pragma once
// The keypad of a zoomed computer: ten digit buttons, erase and submit, a field with the digits
// typed so far (ten at most) and a title. The scene's stored code submitted shows the done message
// and runs the success call; another code shows the incorrect message until the next press clears it
// and the field; a press on a key then acts as ever, so the next digit starts a new entry. ImageWithTextControl is a picture with a caption, for the two messages and for the
// "static_text" close-up.
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>

namespace Sexy {
class Font;
class Image;
} // namespace Sexy
namespace tovak::popcap {
class ImagePushButton;
class PopCapPropertyHolder;
class PropertyControlHolder;
class PropertySpotHolder;
class TextSpot;
} // namespace tovak::popcap

namespace tovak::popcap_game::kr_engine {

class ObjectResources;

// What the pad and its messages read from: the scene's pictures, the scene's property manager
// (its id is the scene's name), the game's fonts and the scene's sounds.
struct PadScene {
    std::weak_ptr<ObjectResources> resources;
    std::string manager_id;
    std::function<std::shared_ptr<Sexy::Font>(const std::string&)> fonts;
    std::function<void(const std::string&)> play_sound; // empty: the buttons play their own
    std::function<std::shared_ptr<Sexy::Image>(const std::string&)> game_images;
};

class ImageWithTextControl : public popcap::Control {
public:
    ImageWithTextControl(const std::string& path, PadScene scene);
    ~ImageWithTextControl() override;
    void draw(Sexy::Graphics& g) override;

    const std::shared_ptr<Sexy::Image>& image() const { return image_; }
    popcap::TextSpot& caption() const { return *caption_; }

private:
    PadScene scene_;
    std::shared_ptr<Sexy::Image> image_;
    std::unique_ptr<popcap::TextSpot> caption_;
    std::unique_ptr<popcap::PropertySpotHolder> caption_holder_;
    std::unique_ptr<popcap::PopCapPropertyHolder> caption_lang_holder_;
    std::unique_ptr<popcap::PopCapPropertyHolder> holder_;
};

class EnterQuestPasswordControl : public popcap::Control {
public:
    // Over the rectangle it is given, a press calls its callback, which answers whether the press
    // is taken or goes on to the controls beneath.
    class InputHandler : public popcap::Control {
    public:
        explicit InputHandler(std::function<bool(const math::Point2<int>&)> on_click) : on_click_(std::move(on_click))
        {}
        ~InputHandler() override;
        popcap::EventInterest wants_event(const popcap::events::Event& e) override;
        popcap::EventResult process_event(const popcap::events::Event& e) override;

    private:
        std::function<bool(const math::Point2<int>&)> on_click_;
    };
    using Button = std::pair<std::shared_ptr<popcap::ImagePushButton>, std::shared_ptr<popcap::PropertyControlHolder>>;
    static constexpr size_t max_digits = 10;

    // A stored code that can never be typed (over ten characters, or not all digits) is logged.
    EnterQuestPasswordControl(const std::string& path, const std::string& expected_code, PadScene scene);
    ~EnterQuestPasswordControl() override;

    void set_on_success(std::function<void()> f) { on_success_ = std::move(f); }
    void on_digit(int digit);
    void on_erase();
    void on_submit();
    void on_incorrect_dismissed();
    void draw(Sexy::Graphics& g) override;

    std::wstring field_text() const;
    const std::string& expected_code() const { return expected_code_; }
    // False for a stored code over ten characters or not all digits (logged when the pad is made).
    bool code_can_be_typed() const { return code_can_be_typed_; }
    const std::shared_ptr<Sexy::Image>& background() const { return background_; }
    const Button& submit_button() const { return submit_; }
    const Button& erase_button() const { return erase_; }
    const std::list<Button>& digit_buttons() const { return digits_; }
    const std::shared_ptr<ImageWithTextControl>& incorrect_message() const { return incorrect_; }
    const std::shared_ptr<InputHandler>& click_catcher() const { return catcher_; }
    const std::shared_ptr<ImageWithTextControl>& done_message() const { return done_; }

private:
    bool key_at(const math::Point2<int>& p) const;
    Button make_button(const std::string& picture, const std::string& sound, const std::string& node,
                       std::function<void()> on_click);

    std::string path_;
    PadScene scene_;
    std::string expected_code_;
    bool code_can_be_typed_ = true;
    std::function<void()> on_success_;
    // Held shared: the scene's resources may unload the picture while the pad is open.
    std::shared_ptr<Sexy::Image> background_;
    Button submit_;
    Button erase_;
    std::list<Button> digits_;
    std::unique_ptr<popcap::TextSpot> field_;
    std::unique_ptr<popcap::PropertySpotHolder> field_holder_;
    std::unique_ptr<popcap::PopCapPropertyHolder> field_lang_holder_;
    std::unique_ptr<popcap::TextSpot> title_;
    std::unique_ptr<popcap::PropertySpotHolder> title_holder_;
    std::unique_ptr<popcap::PopCapPropertyHolder> title_lang_holder_;
    std::unique_ptr<popcap::PopCapPropertyHolder> holder_;
    std::shared_ptr<ImageWithTextControl> incorrect_;
    std::shared_ptr<InputHandler> catcher_;
    std::shared_ptr<ImageWithTextControl> done_;
    std::shared_ptr<EnterQuestPasswordControl*> self_;
};

} // namespace tovak::popcap_game::kr_engine
