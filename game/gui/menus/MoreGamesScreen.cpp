/*
 * Builds a screen of game entries from the publisher's list and opens an entry's link when its
 * play button is clicked. The constructor sizes the screen, loads the background, then creates the
 * entries and the exit button and hangs them into the control tree. The tree is given plain
 * pointers while the screen and its entries keep the owning ones, so the destructors detach what
 * they added. A click is reported first, then the link is checked, and it reaches the replaceable
 * opener only if it passes.
 */
#include "game/gui/menus/MoreGamesScreen.h"

#include "game/gui/menus/MenuSpotButtons.h"

#include "game/engine/util/EngineNames.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/logic/Difficulty.h"
#include "game/logic/Publisher.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/ScreenControl.h"
#include "win32/Process.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string screen_path = MoreGamesScreen::path;

// One opener serves all entries. Being a local static, it is set up with the default on first use,
// whether a click or a replacement comes first.
MoreGamesScreen::LinkOpener& link_opener()
{
    static MoreGamesScreen::LinkOpener opener = [](const std::string& link) { return win32::shell_open(link); };
    return opener;
}

} // namespace

void MoreGamesScreen::set_link_opener(LinkOpener opener)
{
    // An empty function brings the default opener back, so the stored one can be called without a
    // check.
    link_opener() = opener ? std::move(opener) : [](const std::string& link) { return win32::shell_open(link); };
}

bool MoreGamesScreen::is_openable_link(const std::string& link)
{
    const std::string scheme = "https://";
    if (link.size() <= scheme.size())
        return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(link[i])) != scheme[i])
            return false;
    // Compared as unsigned, bytes from 0x80 up (UTF-8 text) pass; as negative chars they would
    // count as blanks.
    for (const char c : link)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return false;
    // A host must follow the scheme.
    const char host = link[scheme.size()];
    return host != '/' && host != '?' && host != '#';
}

MoreGamesScreen::MoreGamesScreen(gui::GameScreenSystem& system) : BaseKRScreen(system, "")
{
    set_resource_group("more_games");
    if (auto* root = dynamic_cast<popcap::ScreenControl*>(&control()))
        root->set_heatmap_names("menu", "more_games");
    layout();
    const std::shared_ptr<GameResources> resources = game_resources().lock();
    if (resources)
        background_ = resources->image("more_games/background");
    auto images = gui::GameResourcesImageLoader::create(resources);
    auto fonts = gui::GameResourcesFontLoader::create(resources);
    // Without a publisher list the screen holds just the exit button.
    if (const MoreGames* games = publisher_more_games())
        for (const auto& game : *games) {
            auto entry = std::make_shared<MoreGameControl>(screen_path, game, images, fonts);
            entries_.push_back(entry);
            control().add_child(entry.get());
        }
    exit_button_ = make_spot_button(screen_path + "/exit_button");
    add_image_spot(*exit_button_, screen_path + "/exit_button/back", images);
    add_text_spot(*exit_button_, screen_path + "/exit_button/text", fonts, "root/buttons/@start_bonus_screen_back");
    exit_button_->set_on_click([this] { close(); });
    exit_button_->set_sound(in_game_menu_button_sound_id());
    control().add_child(exit_button_.get());
}

MoreGamesScreen::~MoreGamesScreen()
{
    // The members are still alive in the destructor's body, so the controls leave the tree before
    // their owners let them go.
    exit_button_->remove_from_parent();
    for (const std::shared_ptr<MoreGameControl>& entry : entries_)
        entry->remove_from_parent();
}

void MoreGamesScreen::layout()
{
    const popcap::GuiHost& host = popcap::GuiHost::get();
    const math::Dimensions2<int> layout = host.layout_size();
    const math::Point2<int> offset = host.screen_offset();
    // Multiplied before dividing, since 4 / 3 alone would be 1 in integers. A 1920x1080 layout
    // gives a width of 1440 and a left edge of 240 before the offset; a layout narrower than 4:3
    // keeps its own width.
    const int width = std::min(layout.width(), layout.height() * 4 / 3);
    control().set_dimensions({width, layout.height()});
    control().set_position({(layout.width() - width) / 2 - offset.x(), -offset.y()});
}

void MoreGamesScreen::draw(Sexy::Graphics& g)
{
    if (background_)
        g.DrawImage(background_.get(), 0, 0);
}

MoreGameControl::MoreGameControl(const std::string& base_path, std::pair<std::string, std::string> game,
                                 const std::shared_ptr<popcap::ImageLoader>& images,
                                 const std::shared_ptr<popcap::FontLoader>& fonts)
    : game_(std::move(game))
{
    // Read from the member, as the parameter has been moved from. The name picks the entry's
    // position node, its picture and its two skin texts, while the "common_control" and
    // "play_button" nodes are the same for each entry.
    const std::string& name = game_.first;
    holder_ = std::make_shared<popcap::PropertyControlHolder>(this, base_path + "/positions/" + name,
                                                              popcap::common_property_manager_id);
    const std::shared_ptr<Sexy::Image> picture = images ? images->load("more_games/" + name) : nullptr;
    spots_.add_spot(gui::SpotsPanelImageSpot::create(picture, base_path + "/common_control/game_image",
                                                     popcap::common_property_manager_id, images));
    spots_.add_spot(gui::SpotsPanelTextSpot::create(menu_skin_text("root/more_games/" + name + "/@title"),
                                                    base_path + "/common_control/title",
                                                    popcap::common_property_manager_id, fonts));
    spots_.add_spot(gui::SpotsPanelTextSpot::create(menu_skin_text("root/more_games/" + name + "/@desc"),
                                                    base_path + "/common_control/desc",
                                                    popcap::common_property_manager_id, fonts));
    play_ = make_spot_button(base_path + "/play_button");
    add_text_spot(*play_, base_path + "/play_button/text", fonts, "root/more_games/@play");
    play_->set_on_click([this] { open_link(); });
    play_->set_sound(in_game_menu_button_sound_id());
    add_child(play_.get());
}

MoreGameControl::~MoreGameControl() { play_->remove_from_parent(); }

// The spots panel is a member and not a child control, so its updates and drawing are passed on by
// hand.
void MoreGameControl::update(float seconds) { spots_.update(seconds); }

void MoreGameControl::draw(Sexy::Graphics& g) { spots_.draw_spots(g); }

void MoreGameControl::open_link()
{
    // Reported before the link is checked, so a click on a refused link is counted too.
    post_statistics_event("more_games&open_url=" + game_.first);
    // The link comes from a settings file: only a web address goes to the desktop's handler.
    if (!MoreGamesScreen::is_openable_link(game_.second)) {
        if (auto s = logs::error().stream())
            s << "more games: the link of \"" << game_.first << "\" is no https address; not opened" << std::endl;
        return;
    }
    link_opener()(game_.second);
}

} // namespace tovak::popcap_game::kr_engine
