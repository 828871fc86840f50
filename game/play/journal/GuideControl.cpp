/*
 * Builds the guide screen and moves the player through it. The constructor copies the chapters
 * that fit the game, makes the buttons and ends in show_current_page(), which every later move
 * also goes through: a move changes chapter_ and page_, then that method stores the position in
 * the guide object, sets which buttons show and rebuilds the page and the indicator. A chapter_ of
 * -1 stands for the contents. Closing only hides the control; the fade effect's callback marks it
 * closed, and the guide object that owns it drops it afterwards.
 */
#include "game/play/journal/GuideControl.h"

#include "game/play/journal/GuideGameObject.h"
#include "game/play/journal/GuidePage.h"
#include "game/play/journal/WindowButtonResources.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/util/Lookups.h"
#include "game/engine/util/WindowButtons.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/SpotsPanel.h"
#include "game/gui/base/TextButtonSpot.h"
#include "game/logic/Difficulty.h"
#include "game/logic/Paths.h"
#include "game/scripting/ImageUtilities.h"

#include "app/App.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/HookSlot.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/AlphaFadeEffect.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Skin.h"

namespace tovak::popcap_game::kr_engine {

namespace {

const char* const screen_path = "root/gui/interface/guide/screen";

constinit tovak::HookSlot<KRGuideControl::ResourcesSource> resources_source;

std::wstring replace_all(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    // The search goes on behind the inserted text, so a replacement that itself contains the
    // searched text is not replaced again. The searched text must not be empty, as an empty one is
    // found at every position.
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::wstring decimal(int value) { return widen_utf8(std::to_string(value)); }

} // namespace

BaseGuideControl::~BaseGuideControl() = default;

KRGuideControl::ResourcesSource KRGuideControl::set_resources_source(ResourcesSource source)
{
    return resources_source.set(std::move(source));
}

KRGuideControl::KRGuideControl(logic::BaseGameSession* session, GuideGameObject* guide)
    : BaseGuideControl("guide", popcap::common_property_manager_id), session_(session), guide_(guide),
      indicator_(std::make_unique<gui::SpotsPanel>()), holder_(screen_path, popcap::common_property_manager_id)
{
    // Without a guide object both stay -1 and the contents open.
    if (guide_) {
        chapter_ = guide_->last_chapter();
        page_ = guide_->last_page();
    }
    // Hidden before the effect is set, so that on_attached() has a change from hidden to visible
    // to make.
    set_visible(false);
    // The callback is the one place here that sets closed_, which GuideGameObject::update() waits
    // for. Without it, close() would hide the guide but its owner would keep it.
    set_visibility_effect(
        std::make_shared<popcap::AlphaFadeControlVisibilityChangeEffect>(0.5f, 0.5f, [this] { set_closed(); }));
    // Over the whole layout, which the 4:3 screen shows the middle of: its dim covers both shapes.
    if (const popcap::App* app = popcap::App::instance())
        set_dimensions(math::Dimensions2<int>(app->layout_width(), app->layout_height()));
    // Has to come before the chapters are copied below; on a later guide of the same run it
    // returns at once.
    load_guide_content();
    std::vector<std::string> scenes;
    if (const auto* game = dynamic_cast<const KestrelRoadGame*>(guide_ ? guide_->owner() : nullptr))
        if (game->scenario())
            scenes = game->scenario()->scene_order();
    // The filtered copy belongs to this control. Chapter indexes, page numbers and the total all
    // refer to it, not to the run's full list.
    content_.chapters = chapters_of_scenes(guide_chapters().chapters, scenes);
    content_.loaded = true;

    if (resources_source())
        resources_ = resources_source()();
    else if (const logic::BaseGame* game = guide_ ? guide_->owner() : nullptr)
        resources_ = resources_of_game(*game);
    const std::string background = holder_.value("background", "");
    // May be null, without resources or a configured name; draw() and process_event() both allow
    // for that.
    background_ = resources_ && !background.empty() ? resources_->image(background) : nullptr;

    auto window_resources = std::make_shared<WindowButtonResources>(resources_);
    // Kept as a shared_ptr<void>, which still destroys the object as its real type, so the header
    // need not know that type.
    window_resources_ = window_resources;
    const std::string s = screen_path;
    close_button_ = make_window_button(s + "/back", "guide_back", window_resources, this);
    if (close_button_)
        close_button_->set_on_click([this] { close(); });
    contents_button_ = make_window_button(s + "/home", "guide_home", window_resources, this);
    if (contents_button_)
        contents_button_->set_on_click([this] { open_contents(); });

    previous_button_ = make_page_button(s + "/prev_button", [this] { previous_page(); });
    next_button_ = make_page_button(s + "/next_button", [this] { next_page(); });

    const std::shared_ptr<gui::GameResourcesFontLoader> fonts = gui::GameResourcesFontLoader::create(resources_);
    popcap::PopCapPropertyHolder chapters(s + "/chapters", popcap::common_property_manager_id);
    math::Point2<int> anchor = chapters.position_value("chapters_first_pos", math::Point2<int>(0, 0));
    const int step = chapters.int_value("chapters_y_offset", 25);
    const std::vector<GuideChapter>& content = content_.chapters;
    // Buttons are spaced by the configured step, not by their height: from y 80 with a step of 25
    // they stand at 80, 105 and 130.
    for (size_t i = 0; i < content.size(); ++i) {
        auto button = std::make_shared<gui::ButtonWithSpots>();
        button->add_spot(gui::TextButtonSpot::create(content[i].title, s + "/chapters/button",
                                                     popcap::common_property_manager_id, fonts),
                         0);
        button->set_position(anchor);
        // The button takes the extent of its spots as its size; the alignment below needs that
        // width.
        const math::Point2<int> a = button->spots_position(), b = button->spots_end_position();
        button->set_dimensions({b.x() - a.x(), b.y() - a.y()});
        // The index is one into content_, so content_ must not be reordered or filtered again once
        // the buttons exist.
        button->set_on_click([this, i] { open_chapter(int(i)); });
        anchor = math::Point2<int>(anchor.x(), anchor.y() + step);
        chapter_buttons_.push_back(button);
        add_child(button.get());
    }
    // The configured x is the left edge, the middle or the right edge of a button. For x 400 and a
    // width of 120, "center" moves it to 340 and "right" to 280; other values leave it at 400.
    const std::string align = chapters.value("align", "left");
    for (const std::shared_ptr<gui::ButtonWithSpots>& button : chapter_buttons_) {
        const math::Point2<int> at = button->position();
        const int width = button->dimensions().width();
        if (align == "center")
            button->set_position({at.x() - width / 2, at.y()});
        else if (align == "right")
            button->set_position({at.x() - width, at.y()});
    }
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_alignment_selecters(*registry, s + "/chapters", {"align"});

    // Comes last, because it sets the visibility of the buttons made above.
    show_current_page();
}

// The page and the zoomed picture were given to the parent as raw pointers, so they are taken out
// while this control is still whole. The closing is reported here and not in close(), so it also
// counts when the guide is dropped without the player closing it.
KRGuideControl::~KRGuideControl()
{
    if (zoomed_image_)
        zoomed_image_->remove_from_parent();
    if (page_control_)
        page_control_->remove_from_parent();
    post_statistics_event("guide&action=close");
}

std::shared_ptr<gui::ButtonWithSpots> KRGuideControl::make_page_button(const std::string& path,
                                                                       std::function<void()> click)
{
    // Registered before the spot below is created from the same path.
    popcap::register_property_view(path + "/back", popcap::common_property_manager_id,
                                   "root/templates/gui/button/image");
    auto button = std::make_shared<gui::ButtonWithSpots>();
    button->add_spot(gui::ImageButtonSpot::create(path + "/back", popcap::common_property_manager_id,
                                                  gui::GameResourcesImageLoader::create(resources_)),
                     0);
    // The holder keeps a raw pointer to the button. button_holders_ is declared after the button
    // members and so is destroyed before them; keep that order.
    button_holders_.push_back(
        std::make_unique<popcap::PropertyControlHolder>(button.get(), path, popcap::common_property_manager_id));
    // In design mode the holder is given the size of the button's spots, which exists only once
    // there is a spot.
    if (design_mode() && !button->spots().empty()) {
        const math::Point2<int> a = button->spots_position(), b = button->spots_end_position();
        button_holders_.back()->set_dimensions({b.x() - a.x(), b.y() - a.y()});
    }
    button->set_on_click(std::move(click));
    button->set_sound((resources_ ? resources_->data_folder() : std::string("data")) +
                      "/sounds/diary_switch_page_button_%state%");
    add_child(button.get());
    return button;
}

void KRGuideControl::load_guide_content() { guide_chapters().load(guide_path()); }

// Counted from 0, and 0 for the contents too; the indicator adds 1.
int KRGuideControl::absolute_page_number() const { return content_.absolute_page_number(chapter_, page_); }

int KRGuideControl::total_page_count() const { return content_.total_page_count(); }

void KRGuideControl::show_current_page()
{
    const std::vector<GuideChapter>& content = content_.chapters;
    // Without chapters the remembered position is left as it is, and the index of the last chapter
    // further down would wrap around.
    if (content.empty())
        return;
    // A position outside this guide (remembered from another language's or an older guide, or a
    // chapter without pages) opens the contents.
    if (chapter_ != -1 &&
        (unsigned(chapter_) >= content.size() || unsigned(page_) >= content[size_t(chapter_)].pages.size())) {
        chapter_ = -1;
        page_ = -1;
    }
    // Stored after the correction above, so the guide object remembers a position this guide can
    // show.
    if (guide_) {
        guide_->set_last_chapter(chapter_);
        guide_->set_last_page(page_);
    }
    const bool contents = chapter_ == -1;
    // Chapters and pages are reported from 1: chapter_ 0 and page_ 2 give
    // "guide&chapter=1&page=3".
    post_statistics_event(contents
                              ? std::string("guide&action=open_contents")
                              : "guide&chapter=" + std::to_string(chapter_ + 1) + "&page=" + std::to_string(page_ + 1));
    for (const std::shared_ptr<gui::ButtonWithSpots>& button : chapter_buttons_)
        button->set_visible(contents);
    const unsigned last = unsigned(content.size()) - 1;
    if (previous_button_)
        previous_button_->set_visible(!contents && (chapter_ > 0 || page_ > 0));
    // The page test looks at the last chapter alone, and it decides only when the first test has
    // found that chapter open. With three chapters, the last of 2 pages, the button shows at
    // chapter 2, page 0 and hides at page 1.
    if (next_button_)
        next_button_->set_visible(!contents &&
                                  (unsigned(chapter_) < last || unsigned(page_) + 1 < content[last].pages.size()));
    if (contents_button_)
        contents_button_->set_visible(!contents);
    // The page is built anew on each call. The old one leaves its parent before it is released, as
    // the parent was given only a raw pointer.
    if (page_control_) {
        page_control_->remove_from_parent();
        page_control_.reset();
    }
    // Cleared before the return for the contents, so no page number stays on show there and the
    // spots do not pile up from page to page.
    indicator_->clear();
    indicator_text_.clear();
    if (contents)
        return;

    // Both indexes are in range here: the check near the top has sent every other position to the
    // contents.
    page_control_ = std::make_shared<PageControl>(
        std::string(screen_path) + "/page", resources_, content.at(size_t(chapter_)), size_t(page_),
        [this](const std::shared_ptr<Sexy::Image>& picture, const math::Point2<int>& position,
               const math::Dimensions2<int>& size) { zoom_image(picture, position, size); });
    page_control_->set_dimensions(dimensions());
    add_child(page_control_.get());

    std::wstring text;
    if (const popcap::Skin* skin = popcap::Skin::instance())
        text = skin->value("root/guide/@pages_indicator");
    // For chapters of 3 and 2 pages, chapter 1, page 0 turns "%current_page%/%total_pages%" into
    // "4/5". Without a skin the text stays empty.
    text = replace_all(std::move(text), L"%current_page%", decimal(absolute_page_number() + 1));
    text = replace_all(std::move(text), L"%total_pages%", decimal(total_page_count()));
    indicator_text_ = text;
    indicator_->add_spot(gui::SpotsPanelTextSpot::create(text, std::string(screen_path) + "/pages_indicator",
                                                         popcap::common_property_manager_id,
                                                         gui::GameResourcesFontLoader::create(resources_)));
}

// Makes no check of its own: show_current_page() turns an unknown chapter, or one without pages,
// into the contents.
void KRGuideControl::open_chapter(int chapter)
{
    chapter_ = chapter;
    page_ = 0;
    show_current_page();
}

// Walks back over page ends and empty chapters. With 3, 0 and 2 pages, going back from chapter 2,
// page 0 skips chapter 1 and lands on chapter 0, page 2.
void KRGuideControl::previous_page()
{
    const std::vector<GuideChapter>& content = content_.chapters;
    if (unsigned(chapter_) >= content.size())
        return; // the contents, or a guide without chapters
    if (page_ > 0) {
        --page_;
    } else {
        // The last page of the nearest chapter before that has pages.
        int chapter = chapter_ - 1;
        while (chapter >= 0 && content[size_t(chapter)].pages.empty())
            --chapter;
        if (chapter < 0)
            return; // the first page of all
        // Written only after a chapter with pages was found, so a search that fails leaves the
        // position untouched.
        chapter_ = chapter;
        page_ = int(content[size_t(chapter)].pages.size()) - 1;
    }
    show_current_page();
}

// The mirror of previous_page(): with 3, 0 and 2 pages, chapter 0, page 2 is followed by chapter
// 2, page 0.
void KRGuideControl::next_page()
{
    const std::vector<GuideChapter>& content = content_.chapters;
    if (unsigned(chapter_) >= content.size())
        return; // the contents, or a guide without chapters
    if (unsigned(page_) + 1 < content[size_t(chapter_)].pages.size()) {
        ++page_;
    } else {
        // The first page of the nearest chapter after that has pages.
        size_t chapter = size_t(chapter_) + 1;
        while (chapter < content.size() && content[chapter].pages.empty())
            ++chapter;
        if (chapter == content.size())
            return; // the last page of all
        chapter_ = int(chapter);
        page_ = 0;
    }
    show_current_page();
}

void KRGuideControl::open_contents()
{
    chapter_ = -1;
    page_ = -1;
    show_current_page();
}

// Starts the zoom from the picture's place and size on the page and ends at its full size in the
// middle of the control.
void KRGuideControl::zoom_image(const std::shared_ptr<Sexy::Image>& picture, const math::Point2<int>& position,
                                const math::Dimensions2<int>& size)
{
    if (!picture)
        return;
    const int width = picture->GetWidth(), height = picture->GetHeight();
    // A picture of 800x600 in a control of 1024x768 ends at (112, 84). A larger one gets a
    // negative corner and sticks out equally on opposite sides.
    const math::Point2<int> target((dimensions().width() - width) / 2, (dimensions().height() - height) / 2);
    // One zoom at a time: an earlier one is detached before its pointer is overwritten.
    if (zoomed_image_)
        zoomed_image_->remove_from_parent();
    zoomed_image_ =
        std::make_shared<ZoomedImageControl>(picture, position, size, target, math::Dimensions2<int>(width, height));
    zoomed_image_->set_dimensions(dimensions());
    add_child(zoomed_image_.get());
}

popcap::EventInterest KRGuideControl::wants_event(const popcap::events::Event&) { return {is_visible(), false}; }

// While the guide is visible it takes each event that nobody has handled yet, not just presses. A
// press beside the book's picture closes the guide.
popcap::EventResult KRGuideControl::process_event(const popcap::events::Event& e)
{
    if (e.handled())
        return {};
    e.set_handled(reinterpret_cast<uintptr_t>(this));
    if (const auto* press = dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
        const math::Point2<int> at = absolute_position();
        // The background is drawn at the control's own origin, so local coordinates are also
        // picture coordinates. For a control at (-160, 0), a press at (500, 300) tests the picture
        // at (660, 300).
        const math::Point2<int> p(press->position().x() - at.x(), press->position().y() - at.y());
        // Without a background there is no book to hit, and any press that gets here closes the
        // guide.
        if (!background_ || !popcap::image_hit_test(background_.get(), p))
            close();
    }
    return {true};
}

void KRGuideControl::update(float seconds)
{
    Control::update(seconds);
    // A finished zoom is dropped here, after the base update has returned, and not in the middle
    // of it.
    if (zoomed_image_ && zoomed_image_->finished()) {
        zoomed_image_->remove_from_parent();
        zoomed_image_.reset();
    }
}

// The order matters: the dim first, then the book, then the indicator on top of it.
void KRGuideControl::draw(Sexy::Graphics& g)
{
    const Sexy::Color before = g.GetColor();
    g.SetColor(Sexy::Color(0, 0, 0, 150));
    g.FillRect(0, 0, dimensions().width(), dimensions().height());
    // The colour is put back so that later drawing with the same Graphics does not inherit the
    // half-clear black.
    g.SetColor(before);
    if (background_)
        g.DrawImage(background_.get(), 0, 0);
    indicator_->draw_spots(g);
}

void KRGuideControl::on_attached()
{
    Control::on_attached();
    // Starts the fade in; until it is attached the guide stays hidden.
    set_visible(true);
}

} // namespace tovak::popcap_game::kr_engine
