#pragma once
// The guide book and the game information: each puts a button on the interface and opens a screen
// on its click. The guide remembers the chapter and page it showed last; the info object shows the
// text level data set ("set_game_info"), or a fixed text while none is set.
#include "game/logic/GameObjects.h"
#include "game/play/journal/GuideControl.h"
#include "tovak/popcap/gui/Control.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
}

namespace tovak::popcap_game::kr_engine {

class GuideGameObject;
class PropButtonsWithSpots;

class GuideGameObject : public logic::BaseGameObject {
public:
    GuideGameObject();
    ~GuideGameObject() override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::GuideGameObject"; }
    void save(io::OStream& out) const override;
    // Raises IOVersionException for a form newer than 1, io::Failure for a damaged one.
    void load(io::IStream& in) override;
    void update(float dt) override;
    void attach() override;
    void detach() override;
    virtual std::shared_ptr<KRGuideControl> make_guide_control();

    int32_t last_chapter() const { return last_chapter_; }
    int32_t last_page() const { return last_page_; }
    void set_last_chapter(int32_t chapter) { last_chapter_ = chapter; }
    void set_last_page(int32_t page) { last_page_ = page; }
    const std::shared_ptr<popcap::Control>& button() const { return button_; }
    const std::shared_ptr<KRGuideControl>& guide_control() const { return guide_control_; }
    void open_guide(); // the button's click

private:
    void create_button();

    int32_t last_chapter_ = -1;
    int32_t last_page_ = -1;
    std::shared_ptr<popcap::Control> button_;
    std::unique_ptr<PropButtonsWithSpots> button_builder_;
    std::shared_ptr<KRGuideControl> guide_control_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

class InfoGameObject : public BaseInfoGameObject {
public:
    InfoGameObject();
    ~InfoGameObject() override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::InfoGameObject"; }
    void save(io::OStream& out) const override;
    // Raises IOVersionException for a form newer than 0, io::Failure for a damaged one.
    void load(io::IStream& in) override;
    void attach() override;
    void detach() override;
    virtual void attach_buttons(const std::shared_ptr<gui::ButtonWithSpots>& info,
                                const std::shared_ptr<gui::ButtonWithSpots>& disabled);

    const std::string& game_info_key() const override { return game_info_key_; }
    const std::shared_ptr<gui::ButtonWithSpots>& info_button() const { return info_button_; }
    const std::shared_ptr<gui::ButtonWithSpots>& disabled_button() const { return disabled_button_; }
    void show_game_info();     // the info button's click
    void show_disabled_text(); // the disabled button's click

private:
    void on_action(const logic::BaseAction& action);
    void show_buttons();
    void run_game_info_dialog(const std::string& text_key);

    std::string game_info_key_;
    std::shared_ptr<gui::ButtonWithSpots> info_button_;
    std::shared_ptr<gui::ButtonWithSpots> disabled_button_;
    std::unique_ptr<PropButtonsWithSpots> info_builder_, disabled_builder_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace tovak::popcap_game::kr_engine
