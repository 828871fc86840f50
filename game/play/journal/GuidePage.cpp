/*
 * Builds one page of the guide from a chapter and its property paths, and animates a picture
 * clicked on it. The page control does nearly all its work in the constructor, turning text into
 * spots and image ids into buttons; afterwards it draws and forwards clicks. A click leaves
 * through the zoom callback with the picture and the button's rectangle, the same values the
 * zoomed control takes as its start. There, update moves one progress value between 0 and 1, from
 * which both the picture's rectangle and the backdrop's alpha follow. The zoomed control only
 * reports finished() and does not remove itself.
 */
#include "game/play/journal/GuidePage.h"

#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/SpotsPanel.h"

#include "app/App.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/Box2.h"
#include "tovak/Math.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/PushButtons.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

std::string color_text_tag(const std::optional<Sexy::Color>& color)
{
    if (!color)
        return "#color=()";
    // The masks hold each channel to two digits, so eight digits and the terminator fill the
    // buffer exactly. Alpha 255, red 16, green 0 and blue 128 give "#color=(ff100080)".
    char digits[9];
    std::snprintf(digits, sizeof digits, "%02x%02x%02x%02x", unsigned(color->mAlpha) & 0xffu,
                  unsigned(color->mRed) & 0xffu, unsigned(color->mGreen) & 0xffu, unsigned(color->mBlue) & 0xffu);
    return std::string("#color=(") + digits + ")";
}

std::wstring guide_page_text(const std::vector<std::wstring>& lines, const Sexy::Color& alternative)
{
    const std::wstring on = widen_utf8(color_text_tag(alternative)), off = widen_utf8(color_text_tag(std::nullopt));
    std::wstring text;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Counting starts at 0, so the first line stays plain and the second is the first coloured
        // one. The reset tag comes before the line break, which keeps the break outside the
        // colour.
        const bool odd = i % 2 == 1;
        if (odd)
            text += on;
        text += L"- " + lines[i];
        if (odd)
            text += off;
        text += L"\\n";
    }
    return text;
}

// Page

KRGuideControl::PageControl::PageControl(const std::string& path, const std::shared_ptr<GameResources>& resources,
                                         const GuideChapter& chapter, size_t page, ZoomCallback zoom)
    : Control("guide_page", popcap::common_property_manager_id), zoom_(std::move(zoom)),
      spots_(std::make_unique<gui::SpotsPanel>())
{
    // Has to come before the indexing below, which does no range check of its own. A chapter
    // without pages throws even for page 0.
    if (page >= chapter.pages.size())
        throw std::out_of_range("guide page " + std::to_string(page) + " of " + std::to_string(chapter.pages.size()));
    const GuidePage& shown = chapter.pages[page];
    popcap::PopCapPropertyHolder description(path + "/description", popcap::common_property_manager_id);
    const Sexy::Color alternative = description.color_value("alternative_color", Sexy::Color(255, 255, 255, 255));
    const std::shared_ptr<gui::GameResourcesFontLoader> fonts = gui::GameResourcesFontLoader::create(resources);
    spots_->add_spot(gui::SpotsPanelTextSpot::create(chapter.title, path + "/chapter_title",
                                                     popcap::common_property_manager_id, fonts));
    text_ = guide_page_text(shown.lines, alternative);
    spots_->add_spot(
        gui::SpotsPanelTextSpot::create(text_, path + "/description", popcap::common_property_manager_id, fonts));

    // Stays alive to the end of the constructor, so it spans the image lookups in the loop.
    popcap::GroupScope group("strategy_guide");
    // The layout is picked by the number of ids listed, not of pictures found: three ids of which
    // one fails to load still use "images_arranger_3", with two buttons in it.
    popcap::PopCapPropertyHolder layout(path + "/images_arranger_" + std::to_string(shown.images.size()),
                                        popcap::common_property_manager_id);
    const math::Dimensions2<int> button_size = layout.dimensions_value("button_dim", {120, 100});
    const math::Point2<int> rect_pos = layout.position_value("rect_pos", math::Point2<int>(0, 0));
    const math::Dimensions2<int> rect_dim = layout.dimensions_value("rect_dim", {400, 300});
    const math::Point2<int> padding = layout.position_value("item_padding", math::Point2<int>(0, 0));
    // A count below 1 lays out one column (a negative one would wrap the arranger's count).
    const int columns = std::max(layout.int_value("columns", 1), 1);
    arranger_.set_layout(math::Box2<int>(rect_pos, rect_dim), padding, unsigned(columns),
                         layout.bool_value("center_last_line", true), 1);
    for (const std::string& id : shown.images) {
        std::shared_ptr<Sexy::Image> picture = resources ? resources->image(id) : nullptr;
        // A picture that can't be had is passed over before anything is added, so it leaves no
        // empty cell. Without resources the page has text only.
        if (!picture)
            continue;
        auto button = std::make_shared<popcap::ImagePushButton>();
        button->set_dimensions(button_size);
        button->use_manual_finger_cursor();
        button->set_normal_image(std::move(picture));
        popcap::ImagePushButton* raw = button.get();
        // The callback captures the raw pointer because a shared one would make the button own
        // itself and never be freed. It also holds this page, so it may only run while the page
        // lives.
        button->set_on_click([this, raw] { on_image_click(*raw); });
        arranger_.add_item(std::make_shared<gui::SameInterfaceArrangerItem<popcap::Control>>(button));
        add_child(button.get());
        // The page keeps its share here, since add_child was given just a raw pointer. The move
        // comes last because the lines above still need the local pointer.
        buttons_.push_back(std::move(button));
    }
    // Runs once, after the last item is in; buttons added later would need another call.
    arranger_.arrange();
}

KRGuideControl::PageControl::~PageControl() = default;

void KRGuideControl::PageControl::draw(Sexy::Graphics& g) { spots_->draw_spots(g); }

void KRGuideControl::PageControl::on_image_click(popcap::ImagePushButton& button)
{
    // An empty callback is allowed and makes the click do nothing; calling it unchecked would
    // throw.
    if (zoom_)
        zoom_(button.normal_image(), button.absolute_position(), button.dimensions());
}

// Zoomed picture

KRGuideControl::ZoomedImageControl::ZoomedImageControl(std::shared_ptr<Sexy::Image> picture,
                                                       const math::Point2<int>& start_position,
                                                       const math::Dimensions2<int>& start_size,
                                                       const math::Point2<int>& target_position,
                                                       const math::Dimensions2<int>& target_size)
    : Control("guide_zoomed_image", popcap::common_property_manager_id),
      picture_(std::move(picture)), start_{start_position.x(), start_position.y(), start_size.width(),
                                           start_size.height()},
      target_{target_position.x(), target_position.y(), target_size.width(), target_size.height()}, current_(start_)
{}

KRGuideControl::ZoomedImageControl::~ZoomedImageControl() = default;

// Blends position and size linearly, each value rounded by itself: 0 gives the start rectangle, 1
// the target. An x going from 100 to 300 stands at 150 for a t of 0.25.
void KRGuideControl::ZoomedImageControl::apply_progress(float t)
{
    const auto at = [t](int from, int to) { return math::round_to_int(float(from) + t * float(to - from)); };
    current_ = {at(start_.x, target_.x), at(start_.y, target_.y), at(start_.width, target_.width),
                at(start_.height, target_.height)};
}

popcap::EventInterest KRGuideControl::ZoomedImageControl::wants_event(const popcap::events::Event&)
{
    return {true, false};
}

popcap::EventResult KRGuideControl::ZoomedImageControl::process_event(const popcap::events::Event& e)
{
    // An event someone else has handled is left alone, so a press already used elsewhere does not
    // start the shrinking.
    if (e.handled())
        return {};
    e.set_handled(reinterpret_cast<uintptr_t>(this));
    // A press counts in any state. During growth the progress is kept, so the picture shrinks from
    // the size it has reached instead of jumping to full size first.
    if (dynamic_cast<const popcap::SelectPressEvent*>(&e))
        state_ = 2;
    return {true};
}

// State 0 grows, 1 rests at full size and 2 shrinks. At the default rates growing takes 1/4 second
// and shrinking from full size 1/6; a click at progress 0.5 needs only 1/12.
void KRGuideControl::ZoomedImageControl::update(float seconds)
{
    if (finished_)
        return;
    if (state_ == 0) {
        progress_ = std::clamp(progress_ + zoom_in_rate_ * seconds, 0.0f, 1.0f);
        apply_progress(progress_);
        // The exact comparison works because the clamp returns the bound itself once the sum
        // reaches or passes it.
        if (progress_ == 1.0f)
            state_ = 1;
    } else if (state_ == 2) {
        progress_ = std::clamp(progress_ - zoom_out_rate_ * seconds, 0.0f, 1.0f);
        apply_progress(progress_);
        if (progress_ == 0.0f)
            finished_ = true;
    }
}

int KRGuideControl::ZoomedImageControl::backdrop_alpha() const
{
    // Adding 0.5 before the cut to int rounds to nearest: 64 at half progress, 128 at full.
    return int(backdrop_opacity_ * 255.0f * progress_ + 0.5f);
}

void KRGuideControl::ZoomedImageControl::draw(Sexy::Graphics& g)
{
    const Sexy::Color before = g.GetColor();
    g.SetColor(Sexy::Color(0, 0, 0, backdrop_alpha()));
    g.FillRect(0, 0, dimensions().width(), dimensions().height());
    // The caller's colour is put back before the picture is drawn, so the backdrop's black does
    // not carry over.
    g.SetColor(before);
    if (picture_)
        g.DrawImage(picture_.get(), current_.x, current_.y, current_.width, current_.height);
}

} // namespace tovak::popcap_game::kr_engine
