#pragma once
// One page of the guide book (the chapter's title, the page's lines as a dashed list with every
// second line in another colour, its pictures as buttons laid out by a column arranger) and the
// zoomed picture that grows from its button to full size over a dimming backdrop and shrinks back
// on a click.
#include "game/gui/base/dialogs/Arranger.h"
#include "game/play/journal/GuideControl.h"

#include "sexy/Color.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovak::popcap {
class ImagePushButton;
}

namespace tovak::popcap_game::kr_engine {

// "#color=(" + alpha, red, green, blue as two lower-case hexadecimal digits each + ")"; without a
// colour the reset tag "#color=()".
std::string color_text_tag(const std::optional<Sexy::Color>& color);
// The page's lines as the markup text: "- " + line + the two characters "\n", the odd lines inside
// the alternative colour's tag and the reset tag.
std::wstring guide_page_text(const std::vector<std::wstring>& lines, const Sexy::Color& alternative);

class KRGuideControl::PageControl : public popcap::Control {
public:
    using ZoomCallback = std::function<void(const std::shared_ptr<Sexy::Image>&, const math::Point2<int>&,
                                            const math::Dimensions2<int>&)>;

    // Raises std::out_of_range for a page past the chapter's pages.
    PageControl(const std::string& path, const std::shared_ptr<GameResources>& resources, const GuideChapter& chapter,
                size_t page, ZoomCallback zoom);
    ~PageControl() override;
    void draw(Sexy::Graphics& g) override;
    void on_image_click(popcap::ImagePushButton& button);

    const gui::SpotsPanel& spots() const { return *spots_; }
    const std::wstring& text() const { return text_; }
    const std::vector<std::shared_ptr<popcap::ImagePushButton>>& buttons() const { return buttons_; }

private:
    ZoomCallback zoom_;
    std::unique_ptr<gui::SpotsPanel> spots_;
    std::wstring text_;
    gui::ColumnArranger arranger_;
    std::vector<std::shared_ptr<popcap::ImagePushButton>> buttons_;
};

class KRGuideControl::ZoomedImageControl : public popcap::Control {
public:
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Rect&) const = default;
    };

    ZoomedImageControl(std::shared_ptr<Sexy::Image> picture, const math::Point2<int>& start_position,
                       const math::Dimensions2<int>& start_size, const math::Point2<int>& target_position,
                       const math::Dimensions2<int>& target_size);
    ~ZoomedImageControl() override;
    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    void apply_progress(float t);

    bool finished() const { return finished_; }
    float progress() const { return progress_; }
    int state() const { return state_; }
    const Rect& current() const { return current_; }
    // The backdrop's alpha at the current progress.
    int backdrop_alpha() const;

private:
    std::shared_ptr<Sexy::Image> picture_;
    Rect start_, target_, current_;
    bool finished_ = false;
    float progress_ = 0;
    int state_ = 0;
    float backdrop_opacity_ = 0.5f;
    float zoom_in_rate_ = 4.0f;
    float zoom_out_rate_ = 6.0f;
};

} // namespace tovak::popcap_game::kr_engine
