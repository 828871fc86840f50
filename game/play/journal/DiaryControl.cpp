/*
 * Shows the diary as two facing pages and turns them two records at a time. first_record_ is the
 * left page; a page turn changes it, stores it in the owner and calls refresh_pages, which loads
 * records on first use. A record's "spots" property goes through build_record_spots, which creates
 * image, text, animation and page counter spots and binds them to their properties with updaters.
 * The sides draw the spots, while the play buttons over animations are child controls kept per
 * side in play_buttons_. Input that no child took turns pages by swipe or asks to close through
 * close_requested_.
 */
#include "game/play/journal/DiaryControl.h"

#include "game/play/journal/DiaryGameObject.h"
#include "game/play/journal/DiarySpots.h"
#include "game/play/journal/PlayAnimScreen.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/A3DButtonSpot.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/GuiApp.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/logic/Actions.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/render/ImageRenderable.h"

#include "animation/Model.h"
#include "app/App.h"
#include "app/WebStatistics.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "sexy/Flags.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/HookSlot.h"
#include "tovak/Math.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/ValueSelecters.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tovak::popcap_game::kr_engine {

namespace {

// These nodes supply the look of text spots and page counters where a spot has no value of its
// own.
const char* const record_defaults = "root/common/diary/default_record_params";
const char* const counter_defaults = "root/common/diary/default_page_counter_params_base";

// Both hooks are constant-initialised, so they are usable before dynamic initialisers run. While
// one is unset, the diary makes its own resources or pushes the player screen on the app's screen
// system.
constinit tovak::HookSlot<DiaryControl::ResourcesSource> resources_source;

constinit tovak::HookSlot<DiaryControl::ScreenPusher> screen_pusher;

// Lets button spots load pictures from the diary's resources. It shares ownership, so the
// resources live at least as long as the loader; without resources each load gives null.
class DiaryImages : public popcap::ImageLoader {
public:
    explicit DiaryImages(std::shared_ptr<DiaryResources> resources) : resources_(std::move(resources)) {}
    std::shared_ptr<Sexy::Image> load(const std::string& name) override
    {
        return resources_ ? resources_->image(name) : nullptr;
    }

private:
    std::shared_ptr<DiaryResources> resources_;
};

// The same adapter for animations, used by the close button.
class DiaryAnimations : public popcap::AnimationLoader {
public:
    explicit DiaryAnimations(std::shared_ptr<DiaryResources> resources) : resources_(std::move(resources)) {}
    std::shared_ptr<popcap::a3d::Animation> load(const std::string& name) override
    {
        return resources_ ? resources_->animation(name) : nullptr;
    }

private:
    std::shared_ptr<DiaryResources> resources_;
};

// A spot's kind: its name without a trailing number and one "_" before it.
std::string spot_kind(const std::string& name)
{
    // "image_12" becomes "image" and "text3" becomes "text", while "a3d" stays whole because it
    // ends in a letter. A name made of digits alone becomes empty and matches no kind.
    size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
        --end;
    if (end < name.size() && end > 0 && name[end - 1] == '_')
        --end;
    return name.substr(0, end);
}

// Splits at semicolons, trims each part and drops blank ones: " image_1 ; ; text " gives "image_1"
// and "text". An empty text gives no names.
std::vector<std::string> split_names(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        // Without another semicolon the end is the text's length, so the last part is taken as
        // well and start then passes the size, which ends the loop.
        const size_t end = std::min(text.find(';', start), text.size());
        std::string part = text.substr(start, end - start);
        const size_t first = part.find_first_not_of(" \t\r\n");
        const size_t last = part.find_last_not_of(" \t\r\n");
        if (first != std::string::npos)
            names.push_back(part.substr(first, last - first + 1));
        start = end + 1;
    }
    return names;
}

// The spot's rectangle in its side, its current place and size the defaults.
std::shared_ptr<popcap::PropertySpotHolder> make_spot_holder(DiaryControl::SpotData& data, popcap::Control* side,
                                                             const std::string& path)
{
    // The holder receives the address of data.rect, so a SpotData must not move while its holder
    // exists; the builder keeps each one behind a shared_ptr. The language property manager is
    // used, so a spot can sit elsewhere in another language.
    return std::make_shared<popcap::PropertySpotHolder>(&data.rect, side, path, false, data.rect.position(),
                                                        data.rect.dimensions(),
                                                        std::string(popcap::lang_property_manager_id));
}

void register_choices(const std::string& path, const std::string& key, const std::string& choices, bool a, bool b,
                      bool c)
{
    // Without a selecter registry there is nowhere to offer the choices, and the call does
    // nothing.
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(*registry, path, key, properties::make_strings_selecter(choices, a, b, c));
}

std::wstring replace_all(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the pattern is
    // not expanded again. The pattern must not be empty, as an empty one matches at every
    // position.
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// "r; g; b" (and an optional alpha), else the fallback.
Sexy::Color colour_text(const std::string& text, const Sexy::Color& fallback)
{
    int r = 0, g = 0, b = 0, a = 255;
    // "255; 128; 0" reads three numbers and keeps alpha at 255; with fewer than three the fallback
    // is used. Each part keeps only its low eight bits, so 256 turns into 0.
    const int read = std::sscanf(text.c_str(), "%d ; %d ; %d ; %d", &r, &g, &b, &a);
    return read >= 3 ? Sexy::Color(r & 255, g & 255, b & 255, a & 255) : fallback;
}

} // namespace

DiaryControl::ResourcesSource DiaryControl::set_resources_source(ResourcesSource source)
{
    return resources_source.set(std::move(source));
}
DiaryControl::ScreenPusher DiaryControl::set_screen_pusher(ScreenPusher pusher)
{
    return screen_pusher.set(std::move(pusher));
}

// The sides

DiaryControl::SideControl::SideControl(DiaryControl* diary, const std::string& path, const std::string& manager_id)
    : Control("diary_side", manager_id), diary_(diary)
{
    widget()->mWidgetFlagsMod.mRemoveFlags |= Sexy::WIDGETFLAGS_CLIP; // spots may reach outside the page
    // The page's rectangle comes from its own property path; 400 by 300 at the origin is what it
    // gets when nothing is set there.
    holder_ = std::make_unique<popcap::PropertyControlHolder>(this, math::Point2<int>(0, 0),
                                                              math::Dimensions2<int>(400, 300), path, manager_id);
}

DiaryControl::SideControl::~SideControl() = default;

void DiaryControl::SideControl::draw(Sexy::Graphics& g)
{
    // A side may point past the last record. With 5 records and first_record_ 4, the right side
    // holds record 5 and stays blank.
    if (!diary_ || record >= diary_->records_.size())
        return;
    // Loading fills the entry in records_, so it is read again below instead of being kept from
    // before the call.
    if (!diary_->records_[record])
        diary_->load_record(record);
    const auto& side = diary_->records_[record];
    if (!side || !side->spots)
        return;
    for (const auto& spot : *side->spots)
        if (spot->spot)
            spot->spot->draw(g, spot->rect.position().x(), spot->rect.position().y());
}

// The diary

DiaryControl::DiaryControl(DiaryGameObject* owner)
    : Control("diary", popcap::common_property_manager_id), owner_(owner),
      holder_("root/gui/diary", popcap::common_property_manager_id)
{
    popcap::GroupScope group("diary");
    // A diary without an owner, or an owner without a game, is allowed: it has no records or no
    // game resources, and the code below tests for both.
    const logic::BaseGame* game = owner_ ? owner_->owner() : nullptr;
    if (resources_source())
        resources_ = resources_source()();
    else
        resources_ = make_diary_resources(game ? resources_of_game(*game) : nullptr);

    // Open at the running mini-game's record.
    if (const auto* source = dynamic_cast<const PlayTimeSource*>(game); owner_ && source)
        if (const auto scene = std::dynamic_pointer_cast<KestrelRoadScene>(source->current_scene()))
            if (const auto mini_game = find_completable_mini_game(*scene);
                mini_game && !mini_game->diary_record().empty())
                owner_->select_record_page(mini_game->diary_record());

    background_ = resources_ ? resources_->image("diary/background") : nullptr;
    background_pos_ = holder_.position_value(
        "background_pos", math::Point2<int>(0, 0),
        properties::make_point_updater([this](const math::Point2<int>& p) { background_pos_ = p; }));
    // Over the whole layout, which the 4:3 screen shows the middle of: sized to the window, the book
    // was cut off where the layout's window-wide part ends.
    if (const popcap::App* app = popcap::App::instance())
        set_dimensions(math::Dimensions2<int>(app->layout_width(), app->layout_height()));

    // Read after the mini-game's record was selected above, so the owner's answer can reflect that
    // choice. A negative value counts as 0.
    first_record_ = owner_ ? unsigned(std::max(owner_->page_first_record(), 0)) : 0;
    // The entries start as null and are filled by load_record when their page is first shown.
    // Without an owner the list stays empty, which later code relies on.
    records_.resize(owner_ ? owner_->records().size() : 0);

    // Makes exactly two sides, left then right. Paging by two, the button lists and the swipe test
    // in process_event all depend on this number and order.
    for (int i = 1; i <= 2; ++i) {
        auto side = std::make_shared<SideControl>(this, holder_.path().str() + "/side_" + std::to_string(i),
                                                  holder_.manager_id());
        add_child(side.get());
        sides_.push_back(side);
    }
    // Must be sized before refresh_pages, which indexes it by side.
    play_buttons_.resize(2);
    refresh_pages();

    prev_button_ = make_page_button("/prev_button", [this] { previous_pages(); });
    next_button_ = make_page_button("/next_button", [this] { next_pages(); });
    // The buttons are made visible by default or not on their own, so their state is set here once
    // for the opening page.
    show_page_buttons();

    {
        const std::string path = holder_.path().str() + "/close_button";
        popcap::register_property_view(path, popcap::common_property_manager_id, "root/templates/gui/button/animation");
        close_button_ = std::make_shared<gui::ButtonWithSpots>();
        close_button_->add_spot(gui::A3DButtonSpot::create(path + "/back", popcap::common_property_manager_id,
                                                           std::make_shared<DiaryAnimations>(resources_)),
                                0);
        button_rects_.push_back(std::make_shared<popcap::PropertyControlHolder>(close_button_.get(), path,
                                                                                popcap::common_property_manager_id));
        // In design mode the button's rectangle is fitted to what its spots cover: a start of (10,
        // 20) and an end of (110, 70) give 100 by 50.
        if (design_mode()) {
            const math::Point2<int> a = close_button_->spots_position(), b = close_button_->spots_end_position();
            if (!close_button_->spots().empty())
                button_rects_.back()->set_dimensions({b.x() - a.x(), b.y() - a.y()});
        }
        close_button_->set_on_click([this] { request_close(); });
        add_child(close_button_.get());
    }

    // exit_rect_ is kept as x, y, width, height. The updaters write the same elements, so a later
    // edit moves the area that in_exit_rect tests.
    const math::Point2<int> exit_pos = holder_.position_value(
        "exit_rect_pos", math::Point2<int>(0, 618), properties::make_point_updater([this](const math::Point2<int>& p) {
            exit_rect_[0] = p.x();
            exit_rect_[1] = p.y();
        }));
    exit_rect_[0] = exit_pos.x();
    exit_rect_[1] = exit_pos.y();
    const math::Dimensions2<int> exit_dim =
        holder_.dimensions_value("exit_rect_dim", math::Dimensions2<int>(1024, 150),
                                 properties::make_dimensions_updater([this](const math::Dimensions2<int>& d) {
                                     exit_rect_[2] = d.width();
                                     exit_rect_[3] = d.height();
                                 }));
    exit_rect_[2] = exit_dim.width();
    exit_rect_[3] = exit_dim.height();
    exit_rect_cursor_ =
        holder_.value("exit_rect_cursor", "",
                      properties::make_property_value_updater([this](const std::string& v) { exit_rect_cursor_ = v; }));

    // Read without an updater, so the shine picture and its position are fixed once the diary is
    // built.
    const std::string shine = holder_.value("exit_rect_shine_image", "");
    if (auto image = resources_ && !shine.empty() ? resources_->image(shine) : nullptr) {
        exit_shine_ = std::make_shared<ImageRenderable>(std::move(image));
        exit_shine_->set_position(holder_.position_value("exit_rect_shine_pos", math::Point2<int>(0, 0)));
        // Starts fully transparent; update raises the alpha while the pointer is over the exit
        // area.
        exit_shine_->set_alpha(0);
    }
}

// Play buttons are children of the sides but owned by play_buttons_, so they are detached before
// either list is destroyed.
DiaryControl::~DiaryControl()
{
    for (auto& buttons : play_buttons_)
        for (auto& button : buttons)
            button->remove_from_parent();
}

std::shared_ptr<gui::ButtonWithSpots> DiaryControl::make_page_button(const std::string& name,
                                                                     std::function<void()> click)
{
    // The button's picture lives under path + "/back" while its rectangle is read from path
    // itself, so the two can be edited apart.
    const std::string path = holder_.path().str() + name;
    popcap::register_property_view(path + "/back", popcap::common_property_manager_id,
                                   "root/templates/gui/button/image");
    auto button = std::make_shared<gui::ButtonWithSpots>();
    button->add_spot(gui::ImageButtonSpot::create(path + "/back", popcap::common_property_manager_id,
                                                  std::make_shared<DiaryImages>(resources_)),
                     0);
    button_rects_.push_back(
        std::make_shared<popcap::PropertyControlHolder>(button.get(), path, popcap::common_property_manager_id));
    // Only design mode derives the rectangle's size from the spots; otherwise it is what the
    // properties give.
    if (design_mode() && !button->spots().empty()) {
        const math::Point2<int> a = button->spots_position(), b = button->spots_end_position();
        button_rects_.back()->set_dimensions({b.x() - a.x(), b.y() - a.y()});
    }
    button->set_on_click(std::move(click));
    std::string folder = "data";
    if (const logic::BaseGame* game = owner_ ? owner_->owner() : nullptr)
        if (const auto resources = resources_of_game(*game))
            folder = resources->data_folder();
    // "%state%" is passed on unreplaced as part of the name. The folder is "data" when there is no
    // game to ask for one.
    button->set_sound(folder + "/sounds/diary_switch_page_button_%state%");
    add_child(button.get());
    return button;
}

// Next is offered while a record follows the visible pair: with 5 records it shows at 2, since 4 <
// 5, and hides at 4, since 6 is not.
void DiaryControl::show_page_buttons()
{
    if (prev_button_)
        prev_button_->set_visible(first_record_ != 0);
    if (next_button_)
        next_button_->set_visible(first_record_ + 2 < records_.size());
}

void DiaryControl::previous_pages()
{
    // first_record_ is unsigned, so subtracting 2 from 0 or 1 would wrap around to a huge index.
    if (first_record_ < 2)
        return;
    first_record_ -= 2;
    if (owner_)
        owner_->set_page_first_record(int32_t(first_record_));
    refresh_pages();
    show_page_buttons();
}

void DiaryControl::next_pages()
{
    // The same limit as the next button's visibility, needed here because a swipe can call this
    // too.
    if (first_record_ + 2 >= records_.size())
        return;
    first_record_ += 2;
    if (owner_)
        owner_->set_page_first_record(int32_t(first_record_));
    // Pages are refreshed before the page buttons, and both after first_record_ has its new value,
    // which each of them reads.
    refresh_pages();
    show_page_buttons();
}

// Points both sides at their new records and renews the play buttons. A record not loaded yet is
// built now, while one built earlier keeps its spots and only gets new buttons.
void DiaryControl::refresh_pages()
{
    for (unsigned i = 0; i < sides_.size(); ++i) {
        // Has to be set before load_record: build_record_spots compares it with the record's index
        // to tell whether the page is on screen and needs buttons.
        sides_[i]->record = first_record_ + i;
        for (auto& button : play_buttons_[i])
            button->remove_from_parent();
        play_buttons_[i].clear();
        const unsigned index = first_record_ + i;
        // The right page after an odd last record; its old buttons are already gone at this point.
        if (index >= records_.size())
            continue;
        if (!records_[index]) {
            load_record(index); // its spots come with their play buttons
            continue;
        }
        for (const auto& spot : *records_[index]->spots)
            if (std::dynamic_pointer_cast<A3DDiarySpot>(spot->spot)) {
                auto button = make_play_button(spot);
                sides_[i]->add_child(button.get());
                play_buttons_[i].push_back(button);
            }
    }
    std::string names;
    // Collects the names of the one or two visible records, joined with ";". owner_ needs no test
    // here, because records_ is empty without an owner.
    for (unsigned i = 0; i < 2 && first_record_ + i < records_.size(); ++i) {
        if (!names.empty())
            names += ";";
        names += popcap::encode_statistics_name(owner_->records().at(first_record_ + i));
    }
    if (!names.empty())
        post_statistics_event("diary&records=" + names);
}

// Creates the record's data and its property holder, then lets the "spots" property fill it. An
// index past the end or a missing owner leaves the entry null.
void DiaryControl::load_record(unsigned index)
{
    if (index >= records_.size() || !owner_)
        return;
    auto side = std::make_shared<SideData>();
    side->name = owner_->records().at(index);
    side->spots = std::make_shared<std::list<std::shared_ptr<SpotData>>>();
    side->holder = std::make_shared<popcap::PopCapPropertyHolder>(holder_.path().str() + "/records/" + side->name,
                                                                  holder_.manager_id());
    // Must be stored before the property is read, because the updater looks the record up by index
    // and would otherwise find nothing to build.
    records_[index] = side;
    // The updater builds the spots at once and again on every edit.
    side->holder->value("spots", "", properties::make_property_value_updater([this, index](const std::string& v) {
                            if (index < records_.size() && records_[index])
                                build_record_spots(v, index);
                        }));
    if (properties::selecter_registry())
        register_choices(side->holder->path().str(), "spots", "image; text; a3d; pages_counter", false, true, true);
}

// Rebuilds a record's spots from a list of names such as "image_1; text_1; a3d". It starts from
// scratch each time, so no spot object survives an edit of the list.
void DiaryControl::build_record_spots(const std::string& spots, unsigned index)
{
    if (index >= records_.size() || !records_[index])
        return;
    SideData& record = *records_[index];
    popcap::GroupScope group("diary_" + record.name);
    // Even records belong to the left side and odd ones to the right: 4 goes left, 5 right. This
    // agrees with refresh_pages while first_record_ is even, and paging by two keeps its parity.
    const unsigned side = index % unsigned(sides_.size());
    const bool shown = sides_[side]->record == index;
    // A visible page loses its buttons before the spots they refer to are replaced. A hidden
    // record has none; refresh_pages makes them when its page comes up.
    if (shown) {
        for (auto& button : play_buttons_[side])
            button->remove_from_parent();
        play_buttons_[side].clear();
    }
    record.spots->clear();
    const bool design = design_mode();
    popcap::Control* side_control = sides_[side].get();
    for (const std::string& name : split_names(spots)) {
        const std::string kind = spot_kind(name);
        // Names of an unknown kind are skipped without stopping the rest of the list.
        if (kind != "image" && kind != "text" && kind != "pages_counter" && kind != "a3d")
            continue;
        const std::string path = record.holder->path().str() + "/" + name;
        auto data = std::make_shared<SpotData>();
        data->side = side;
        // Checked before the spot holder is created on the same path and manager, so has_position
        // tells what was set earlier. The page counter uses it to decide whether its default
        // position is needed.
        properties::PropertyManager* language = popcap::property_manager(std::string(popcap::lang_property_manager_id));
        const auto language_node = language ? language->find(path) : nullptr;
        const bool has_position = language_node && language_node->find_property("position");
        data->holder = std::make_shared<popcap::PopCapPropertyHolder>(path, record.holder->manager_id());
        popcap::PopCapPropertyHolder& holder = *data->holder;
        // The updaters hold the data weakly. A strong pointer stored with a holder that the data
        // itself owns would form a cycle and keep old spots alive after a rebuild.
        std::weak_ptr<SpotData> weak = data;

        auto read_text_look = [&](TextDiarySpot& text, const char* defaults, int max_width, const char* h_align,
                                  const char* v_align) {
            // data->spot and data->spot_holder must both be set before this runs. Font, colour and
            // line offset come from the language holder, while width and alignment come from the
            // record's holder and are shared by the languages.
            popcap::PopCapPropertyHolder& lang = *data->spot_holder;
            auto look = [&](const std::string& key, const std::string& fallback) {
                // A look value is searched in three steps: the spot's own property, the shared
                // defaults node, then the fallback given here. A text spot with no width anywhere
                // thus gets 1024 and a page counter 340.
                return diary_default(defaults, key, fallback);
            };
            text.set_font(lang.value("font_id", look("font_id", ""),
                                     properties::make_property_value_updater([weak](const std::string& v) {
                                         // The static_cast holds because this lambda serves only
                                         // the text and page counter kinds, whose spot is a
                                         // TextDiarySpot.
                                         if (auto d = weak.lock())
                                             static_cast<TextDiarySpot&>(*d->spot).set_font(v);
                                     })));
            {
                // An absent or unreadable default colour gives white.
                const Sexy::Color base = colour_text(diary_default(defaults, "color", ""), Sexy::Color(255, 255, 255));
                text.set_color(lang.color_value("color", base,
                                                std::make_shared<properties::PropertyValueUpdater<const Sexy::Color&>>(
                                                    [weak](const Sexy::Color& c) {
                                                        if (auto d = weak.lock())
                                                            static_cast<TextDiarySpot&>(*d->spot).set_color(c);
                                                    })));
            }
            // atoi turns text that is not a number into 0, so a broken default means no extra
            // offset.
            text.set_lines_offset(lang.int_value("lines_offset", std::atoi(look("lines_offset", "0").c_str()),
                                                 properties::make_int_updater([weak](int v) {
                                                     if (auto d = weak.lock())
                                                         static_cast<TextDiarySpot&>(*d->spot).set_lines_offset(v);
                                                 })));
            text.set_max_width(
                unsigned(holder.int_value("max_width", std::atoi(look("max_width", std::to_string(max_width)).c_str()),
                                          properties::make_int_updater([weak](int v) {
                                              if (auto d = weak.lock())
                                                  static_cast<TextDiarySpot&>(*d->spot).set_max_width(unsigned(v));
                                          }))));
            text.set_h_align(holder.value("h_align", look("h_align", h_align),
                                          properties::make_property_value_updater([weak](const std::string& v) {
                                              if (auto d = weak.lock())
                                                  static_cast<TextDiarySpot&>(*d->spot).set_h_align(v);
                                          })));
            text.set_v_align(holder.value("v_align", look("v_align", v_align),
                                          properties::make_property_value_updater([weak](const std::string& v) {
                                              if (auto d = weak.lock())
                                                  static_cast<TextDiarySpot&>(*d->spot).set_v_align(v);
                                          })));
            if (properties::SelecterRegistry* registry = properties::selecter_registry())
                properties::register_alignment_selecters(*registry, path, {"h_align"}, {"v_align"});
        };

        math::Point2<int> default_position(0, 0);
        if (kind == "image") {
            auto image = std::make_shared<ImageDiarySpot>();
            // Assigned before the properties are read, since an updater may run during the read
            // and dereferences d->spot.
            data->spot = image;
            data->spot_holder = make_spot_holder(*data, side_control, path);
            set_spot_image(
                *image,
                holder.value("image", "", properties::make_property_value_updater([this, weak](const std::string& v) {
                                 if (auto d = weak.lock())
                                     set_spot_image(static_cast<ImageDiarySpot&>(*d->spot), v);
                             })));
            image->attach(data->spot_holder);
        } else if (kind == "a3d") {
            auto still = std::make_shared<A3DDiarySpot>(resources_);
            data->spot = still;
            data->spot_holder = make_spot_holder(*data, side_control, path);
            set_spot_animation(*still,
                               holder.value("animation", "",
                                            properties::make_property_value_updater([this, weak](const std::string& v) {
                                                if (auto d = weak.lock())
                                                    set_spot_animation(static_cast<A3DDiarySpot&>(*d->spot), v);
                                            })));
            still->attach(data->spot_holder);
            // Only a page on screen gets its button here. The button is owned by play_buttons_ and
            // added to the side as a raw child, as in refresh_pages.
            if (shown) {
                auto button = make_play_button(data);
                side_control->add_child(button.get());
                play_buttons_[side].push_back(button);
            }
        } else if (kind == "text") {
            auto text = std::make_shared<TextDiarySpot>(make_diary_font_loader(resources_));
            data->spot = text;
            if (design) {
                popcap::PopCapPropertyHolder defaults(record_defaults, popcap::common_property_manager_id);
                defaults.value("font_id", "diary");
                defaults.value("color", "255; 255; 255");
                defaults.int_value("lines_offset", 0);
                defaults.int_value("max_width", 400);
                defaults.value("h_align", "left");
                defaults.value("v_align", "top");
            }
            data->spot_holder = make_spot_holder(*data, side_control, path);
            read_text_look(*text, record_defaults, 1024, "left", "top");
            // The default key is built from the names: spot "text_1" of record "intro" looks up
            // "root/diary/intro/@text_1".
            set_spot_text_key(*text,
                              holder.value("text_key", "root/diary/" + record.name + "/@" + name,
                                           properties::make_property_value_updater([this, weak](const std::string& v) {
                                               if (auto d = weak.lock())
                                                   set_spot_text_key(static_cast<TextDiarySpot&>(*d->spot), v);
                                           })));
            if (properties::SelecterRegistry* registry = properties::selecter_registry())
                properties::register_value_selecter(
                    *registry, path, "text_key",
                    std::make_shared<popcap::SkinTextPropertyValueSelecter>([weak](const std::wstring& preview) {
                        if (auto d = weak.lock())
                            static_cast<TextDiarySpot&>(*d->spot).set_text(preview);
                    }));
        } else { // the page counter
            auto text = std::make_shared<TextDiarySpot>(make_diary_font_loader(resources_));
            data->spot = text;
            if (design) {
                popcap::PopCapPropertyHolder defaults(counter_defaults, popcap::common_property_manager_id);
                defaults.value("font_id", "diary");
                defaults.value("color", "255; 255; 255");
                defaults.int_value("lines_offset", 0);
                defaults.int_value("max_width", 340);
                defaults.value("h_align", "center");
                defaults.value("v_align", "center");
                default_position = defaults.position_value("position", math::Point2<int>(0, 0));
            }
            // Comes before make_spot_holder, which takes the rectangle's current position as its
            // default.
            data->rect.set_position(default_position);
            data->spot_holder = make_spot_holder(*data, side_control, path);
            // A position that was already set for the language is left alone; otherwise the shared
            // default is handed over as text, such as "120; 40".
            if (design && !has_position)
                data->spot_holder->value("position", std::to_string(default_position.x()) + "; " +
                                                         std::to_string(default_position.y()));
            read_text_look(*text, counter_defaults, 340, "center", "center");
            std::wstring mask;
            if (const popcap::Skin* skin = popcap::Skin::instance())
                mask = skin->value("root/diary/pages_counter/@mask");
            // Indices start at 0 and page numbers at 1: a mask "%current_page% / %count_pages%"
            // for index 2 of 10 records becomes "3 / 10". Each record counts as one page. Without
            // a skin the mask and the text stay empty.
            mask = replace_all(mask, L"%current_page%", widen_utf8(std::to_string(index + 1)));
            mask = replace_all(mask, L"%count_pages%", widen_utf8(std::to_string(records_.size())));
            text->set_text(mask);
        }
        // In design mode the rectangle follows the size of the loaded content. The counter is left
        // out, so its rectangle keeps the size it has.
        if (design && kind != "pages_counter") {
            const math::Dimensions2<int> size = data->spot->dimensions();
            data->spot_holder->set_dimensions(size);
        }
        record.spots->push_back(data);
    }
}

// An empty id or missing resources clear the picture, so deleting the property's text empties the
// spot.
void DiaryControl::set_spot_image(ImageDiarySpot& spot, const std::string& id)
{
    spot.set_image(resources_ && !id.empty() ? resources_->image(id) : nullptr);
}

void DiaryControl::set_spot_animation(A3DDiarySpot& spot, const std::string& id) { spot.set_animation(id); }

void DiaryControl::set_spot_text_key(TextDiarySpot& spot, const std::string& key)
{
    // Without a skin to look the key up in, the spot shows an empty text.
    const popcap::Skin* skin = popcap::Skin::instance();
    spot.set_text(skin ? skin->value(key) : std::wstring());
}

// Builds the button shown over a still animation and ties its place to the spot's rectangle. The
// caller adds it to a side and keeps it alive.
std::shared_ptr<popcap::Animation3dButton> DiaryControl::make_play_button(const std::shared_ptr<SpotData>& spot)
{
    auto button = std::make_shared<popcap::Animation3dButton>();
    button->set_playing(true);
    button->use_manual_finger_cursor();
    // The click handler must not keep a replaced spot alive; play_record_animation does nothing
    // once the pointer has expired.
    std::weak_ptr<SpotData> weak = spot;
    button->set_on_click([this, weak] { play_record_animation(weak); });
    // The order matters: each name's position is the button's animation index, and index 0,
    // "normal", gives the button its size below.
    const char* const states[] = {"normal", "active", "selected", "disabled"};
    for (unsigned i = 0; i < 4; ++i)
        button->set_animation(
            i, resources_ ? resources_->animation(std::string("buttons/diary_play_button_") + states[i]) : nullptr);
    if (const auto normal = button->animation(0)) {
        // Bounds of -32.4 to 31.8 make a width of 64.2, rounded to 64. This has to happen before
        // the button is placed, because centring uses its size.
        const popcap::a3d::Animation::Rect r = normal->bounds_at(0);
        button->set_dimensions({math::round_to_int(r.right - r.left), math::round_to_int(r.bottom - r.top)});
    }
    // Buttons are remade on page turns while the spot and its holder stay, so an updater can
    // outlive its button and then has to find nothing.
    std::weak_ptr<popcap::Animation3dButton> weak_button = button;
    if (spot->spot_holder) {
        const math::Point2<int> p = spot->spot_holder->position_value(
            "position", spot->rect.position(),
            properties::make_point_updater([this, weak, weak_button](const math::Point2<int>& at) {
                on_spot_position_changed(at, weak, weak_button);
            }));
        // Places the button at once from the value just read. The dimensions handler below runs
        // after it and so decides the starting position.
        on_spot_position_changed(p, weak, weak_button);
        const math::Dimensions2<int> d = spot->spot_holder->dimensions_value(
            "dimensions", spot->rect.dimensions(),
            properties::make_dimensions_updater([this, weak, weak_button](const math::Dimensions2<int>& size) {
                on_spot_dimensions_changed(size, weak, weak_button);
            }));
        on_spot_dimensions_changed(d, weak, weak_button);
    }
    return button;
}

void DiaryControl::on_spot_position_changed(const math::Point2<int>& p, const std::weak_ptr<SpotData>& spot,
                                            const std::weak_ptr<popcap::Animation3dButton>& button)
{
    const auto data = spot.lock();
    const auto b = button.lock();
    if (!data || !b || !data->spot)
        return;
    const math::Dimensions2<int> s = data->spot->dimensions(), size = b->dimensions();
    // Centres the button over the spot's content. Content of 200 by 100 at (50, 40) with a 64 by
    // 64 button puts it at (118, 58).
    b->set_position({p.x() + (s.width() - size.width()) / 2, p.y() + (s.height() - size.height()) / 2});
}

void DiaryControl::on_spot_dimensions_changed(const math::Dimensions2<int>& d, const std::weak_ptr<SpotData>& spot,
                                              const std::weak_ptr<popcap::Animation3dButton>& button)
{
    const auto data = spot.lock();
    const auto b = button.lock();
    if (!data || !b)
        return;
    // Here the size comes from the argument and the position from the stored rectangle. A button
    // larger than the rectangle hangs over evenly: 64 over a width of 40 starts 12 to the left.
    const math::Point2<int> r = data->rect.position();
    const math::Dimensions2<int> size = b->dimensions();
    b->set_position({r.x() + (d.width() - size.width()) / 2, r.y() + (d.height() - size.height()) / 2});
}

// Opens the still's animation in a player screen at the place where the page shows it. An expired
// spot, or one that is not an animation, is ignored.
void DiaryControl::play_record_animation(const std::weak_ptr<SpotData>& spot)
{
    const auto data = spot.lock();
    const auto still = data ? std::dynamic_pointer_cast<A3DDiarySpot>(data->spot) : nullptr;
    if (!still)
        return;
    const std::string path = resources_ ? resources_->file_path(still->animation_id()) : std::string();
    const math::Point2<int> side = sides_.at(data->side)->position();
    const math::Dimensions2<int> size = still->fitted_size();
    // Adds up the side's position, the spot's place in it and the offset of the fitted picture:
    // 512 + 40 + 10 gives x = 562 within the diary.
    const math::Point2<int> at(side.x() + data->rect.position().x() + still->fit_offset().x(),
                               side.y() + data->rect.position().y() + still->fit_offset().y());
    player_screen_ = std::make_shared<PlayAnimScreen>(dimensions(), still->animation(), path, at, size);
    // A set hook takes the screen instead of the app. With neither a hook nor a screen system, the
    // screen is only kept in player_screen_.
    if (screen_pusher())
        screen_pusher()(player_screen_);
    else if (auto* app = dynamic_cast<gui::App*>(popcap::App::instance()); app && app->game_screen_system())
        app->game_screen_system()->push(player_screen_);
}

void DiaryControl::set_cursor(const std::string& name)
{
    const logic::BaseGame* game = owner_ ? owner_->owner() : nullptr;
    // The cursor is changed by an event sent through the game session; without a game or session
    // the request is dropped.
    if (game && game->session())
        game->session()->actions_dispatcher().dispatch(SetCursorEvent(name));
}

bool DiaryControl::in_exit_rect(const math::Point2<int>& p) const
{
    // The left and top edges belong to the area, the right and bottom ones do not. With y 618 and
    // height 150, 767 is inside and 768 is outside.
    return exit_rect_[0] <= p.x() && p.x() < exit_rect_[0] + exit_rect_[2] && exit_rect_[1] <= p.y() &&
           p.y() < exit_rect_[1] + exit_rect_[3];
}

popcap::EventInterest DiaryControl::wants_event(const popcap::events::Event&) { return {true, false}; }

popcap::EventResult DiaryControl::process_event(const popcap::events::Event& e)
{
    // Something else took the event, so the pointer no longer counts as over the exit area and the
    // shine fades out.
    if (e.handled()) {
        hovering_exit_ = false;
        return {};
    }
    // Marks the event as taken, with this control's address as the mark. The diary does this for
    // each event that reaches it unhandled, so it acts as a modal layer over what lies below.
    e.set_handled(reinterpret_cast<uintptr_t>(this));
    if (const auto* move = dynamic_cast<const popcap::PositionEvent*>(&e)) {
        const bool inside = in_exit_rect(move->position());
        // The cursor is sent only when the pointer crosses the area's border, not on each move.
        if (inside != hovering_exit_) {
            hovering_exit_ = inside;
            set_cursor(inside ? exit_rect_cursor_ : std::string("normal"));
        }
    } else if (const auto* press = dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
        // Only touch presses are remembered, so dragging with a mouse does not turn pages.
        if (press->is_touch())
            touch_press_ = press->position();
    } else if (const auto* release = dynamic_cast<const popcap::SelectReleaseEvent*>(&e)) {
        const math::Point2<int> r = release->position();
        if (touch_press_) {
            const math::Point2<int> p = *touch_press_;
            touch_press_.reset();
            const int dx = r.x() - p.x();
            // From 20 units of sideways travel on, the gesture is a swipe: 300 to 330 is one, 300
            // to 315 is still a tap.
            if (std::abs(dx) >= 20) {
                // A swipe to the right must start on the left page and one to the left on the
                // right page, and the matching page button must be visible.
                if (dx > 0 && sides_[0]->hit_test(p) && prev_button_ &&
                    static_cast<const popcap::Control&>(*prev_button_).is_visible())
                    previous_pages();
                else if (dx < 0 && sides_[1]->hit_test(p) && next_button_ &&
                         static_cast<const popcap::Control&>(*next_button_).is_visible())
                    next_pages();
                // A swipe ends here even if no page was turned, so a long drag that ends outside
                // the book does not close the diary.
                return {true};
            }
        }
        if (in_exit_rect(r)) {
            close_requested_ = true;
        } else if (background_) {
            // Turns the release point into a pixel of the background picture. With the picture at
            // (100, 50) and the diary at the origin, a release at (90, 60) gives x = -10, which is
            // off the book and asks to close.
            const math::Point2<int> at = absolute_position();
            const int x = r.x() - background_pos_.x() - at.x(), y = r.y() - background_pos_.y() - at.y();
            // The bounds are tested first, so is_opaque_at is asked only about pixels within the
            // picture. A transparent pixel counts as outside the book.
            if (x < 0 || y < 0 || x >= background_->GetWidth() || y >= background_->GetHeight() ||
                !background_->is_opaque_at(x, y))
                close_requested_ = true;
        }
    }
    return {true};
}

void DiaryControl::update(float seconds)
{
    Control::update(seconds);
    // The alpha moves by 1 per second and is held between 0 and 1, so half a second of hovering
    // brings a hidden shine to 0.5 and leaving fades it at the same rate.
    if (exit_shine_)
        exit_shine_->set_alpha(std::clamp(exit_shine_->alpha() + (hovering_exit_ ? seconds : -seconds), 0.0f, 1.0f));
}

void DiaryControl::draw(Sexy::Graphics& g)
{
    if (dimmed) {
        // The dimming changes the shared graphics colour, so the previous one is saved and put
        // back before the book is drawn.
        const Sexy::Color before = g.GetColor();
        g.SetColor(Sexy::Color(0, 0, 0, 150));
        g.FillRect(0, 0, dimensions().width(), dimensions().height());
        g.SetColor(before);
    }
    // The book is drawn over the dimming and the shine over the book; pages and buttons are child
    // controls and are not drawn here.
    if (background_)
        g.DrawImage(background_.get(), background_pos_.x(), background_pos_.y());
    if (exit_shine_ && exit_shine_->is_visible())
        exit_shine_->draw(g);
}

} // namespace tovak::popcap_game::kr_engine
