#pragma once
// The guide book over the whole screen: the dimmed game, the book's background, and either the
// contents (one button per chapter) or one page of a chapter, with buttons for the previous and the
// next page, the contents and closing, and the page indicator. It opens where the guide object
// remembers the player left it, reports each page shown and its closing to the usage statistics,
// and fades in and out.
#include "game/play/journal/GuideContent.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <memory>
#include <vector>

namespace Sexy {
class Image;
}
namespace tovak::popcap {
class PropertyControlHolder;
}
namespace tovak::popcap_game {
class GameResources;
}
namespace tovak::popcap_game::logic {
class BaseGameSession;
}
namespace tovak::popcap_game::gui {
class ButtonWithSpots;
class SpotsPanel;
} // namespace tovak::popcap_game::gui

namespace tovak::popcap_game::kr_engine {

class GuideGameObject;

class BaseGuideControl : public popcap::Control {
public:
    using popcap::Control::Control;
    ~BaseGuideControl() override;
    bool closed() const { return closed_; }
    void set_closed() { closed_ = true; }

private:
    bool closed_ = false;
};

class KRGuideControl : public BaseGuideControl {
public:
    class PageControl;
    class ZoomedImageControl;

    // Where the guide's pictures and fonts come from (tests); empty: the session's game.
    using ResourcesSource = std::function<std::shared_ptr<GameResources>()>;
    static ResourcesSource set_resources_source(ResourcesSource source);

    KRGuideControl(logic::BaseGameSession* session, GuideGameObject* guide);
    ~KRGuideControl() override;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    void on_attached() override;

    void show_current_page();
    void open_chapter(int chapter);
    void previous_page();
    void next_page();
    void open_contents();
    void close() { set_visible(false); }
    void zoom_image(const std::shared_ptr<Sexy::Image>& picture, const math::Point2<int>& position,
                    const math::Dimensions2<int>& size);
    static void load_guide_content();
    int absolute_page_number() const;
    int total_page_count() const;

    const std::vector<GuideChapter>& chapters() const { return content_.chapters; }
    int chapter() const { return chapter_; }
    int page() const { return page_; }
    const std::shared_ptr<PageControl>& page_control() const { return page_control_; }
    const std::shared_ptr<ZoomedImageControl>& zoomed_image() const { return zoomed_image_; }
    const std::shared_ptr<gui::ButtonWithSpots>& close_button() const { return close_button_; }
    const std::shared_ptr<gui::ButtonWithSpots>& contents_button() const { return contents_button_; }
    const std::shared_ptr<gui::ButtonWithSpots>& previous_button() const { return previous_button_; }
    const std::shared_ptr<gui::ButtonWithSpots>& next_button() const { return next_button_; }
    const std::vector<std::shared_ptr<gui::ButtonWithSpots>>& chapter_buttons() const { return chapter_buttons_; }
    const gui::SpotsPanel& indicator() const { return *indicator_; }
    const std::wstring& indicator_text() const { return indicator_text_; }

private:
    std::shared_ptr<gui::ButtonWithSpots> make_page_button(const std::string& path, std::function<void()> click);

    logic::BaseGameSession* session_;
    GuideGameObject* guide_;
    GuideContent content_; // the run's guide, of the chapters the guide's game can lead to
    std::shared_ptr<GameResources> resources_;
    std::shared_ptr<Sexy::Image> background_;
    int chapter_ = -1;
    int page_ = -1;
    std::shared_ptr<PageControl> page_control_;
    std::shared_ptr<ZoomedImageControl> zoomed_image_;
    std::shared_ptr<gui::ButtonWithSpots> close_button_, contents_button_, previous_button_, next_button_;
    std::vector<std::unique_ptr<popcap::PropertyControlHolder>> button_holders_;
    std::unique_ptr<gui::SpotsPanel> indicator_;
    std::wstring indicator_text_;
    std::vector<std::shared_ptr<gui::ButtonWithSpots>> chapter_buttons_;
    std::shared_ptr<void> window_resources_;
    popcap::PopCapPropertyHolder holder_;
};

} // namespace tovak::popcap_game::kr_engine
