#include "game/gui/menus/CreditsScreen.h"

#include "game/gui/menus/MenuSpotButtons.h"

#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/logic/GameSession.h"
#include "game/logic/Publisher.h"
#include "game/render/Animation3DRenderable.h"
#include "game/render/ImageRenderable.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/Group.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceDesc.h"
#include "resources/ResourceLookup.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/ScreenControl.h"
#include "tovak/popcap/gui/TextMarkup.h"
#include "tovak/popcap/gui/TextRenderControl.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// Built from a constexpr pointer, so it does not depend on another file's statics being
// initialised first.
const std::string credits_path = CreditsScreen::path;

// The id's animation, else its picture. A picture's id is not asked for as an animation: that
// would read its file a second time, as an animation, on the main thread.
std::shared_ptr<BaseRenderable> picture_of(GameResources& resources, const std::string& id)
{
    // An id the catalogue does not know leaves this false, so it is tried as an animation first
    // and as an image second.
    ResourceDescription found;
    const bool picture = resources.find_data(id, found) && found.kind != ResourceKind::animation;
    if (std::shared_ptr<popcap::a3d::Animation> animation = picture ? nullptr : resources.animation(id)) {
        auto player = std::make_shared<Animation3DRenderable>();
        player->set_animation(std::move(animation));
        player->set_time(0);
        return player;
    }
    if (std::shared_ptr<Sexy::Image> image = resources.image(id))
        return std::make_shared<ImageRenderable>(std::move(image), 0);
    return nullptr;
}

// The background's id: the edition's own when there is one.
std::string background_id(const GameResources& resources)
{
    const std::string edition = publisher_edition();
    ResourceDescription found;
    // Goes by the catalogue entry alone and loads nothing. With edition "abc" the result is
    // "credits/background_abc" if that id is listed, else the common id.
    if (!edition.empty() && resources.find_data("credits/background_" + edition, found))
        return "credits/background_" + edition;
    return "credits/background";
}

std::string text_animation_path()
{
    const std::string edition = publisher_edition();
    // Edition "abc" gives "texts_abc.a3d" and no edition gives "texts.a3d". Unlike the background,
    // there is no fall back to the common file when the edition's own is absent.
    return "data/gui/credits/texts/texts" + (edition.empty() ? std::string() : "_" + edition) + ".a3d";
}

} // namespace

CreditsScreen::BackgroundControl::BackgroundControl(CreditsScreen& screen,
                                                    const std::shared_ptr<GameResources>& resources)
    : screen_(screen)
{
    // Without resources picture_ stays empty, and make_credits_screen then returns no screen.
    if (!resources)
        return;
    const std::string edition = publisher_edition();
    if (!edition.empty())
        picture_ = picture_of(*resources, "credits/background_" + edition);
    // Reached without an edition, and also when the edition's picture could not be had.
    if (!picture_)
        picture_ = picture_of(*resources, "credits/background");
}

CreditsScreen::BackgroundControl::~BackgroundControl() = default;

popcap::EventInterest CreditsScreen::BackgroundControl::wants_event(const popcap::events::Event& e)
{
    return {dynamic_cast<const popcap::SelectPressEvent*>(&e) != nullptr, false};
}

popcap::EventResult CreditsScreen::BackgroundControl::process_event(const popcap::events::Event& e)
{
    popcap::EventResult result;
    const auto* press = dynamic_cast<const popcap::SelectPressEvent*>(&e);
    // A press that another control has already handled must not close the screen as well.
    if (e.handled() || !press)
        return result;
    // A touch is marked handled too, though it closes nothing.
    result.handled = true;
    if (!press->is_touch())
        screen_.close();
    return result;
}

void CreditsScreen::BackgroundControl::update(float seconds)
{
    if (picture_)
        picture_->update(seconds);
}

void CreditsScreen::BackgroundControl::draw(Sexy::Graphics& g)
{
    if (picture_ && picture_->is_visible())
        picture_->draw(g);
}

CreditsScreen::CreditsScreen(gui::GameScreenSystem& system)
{
    // Set before the controls are made, as making them is what loads the pictures and the text.
    set_resource_group(group_name);
    if (auto* root = dynamic_cast<popcap::ScreenControl*>(&control()))
        root->set_heatmap_names("menu", "credits");
    // The whole layout, of which the screen shows its middle when narrower.
    control().set_dimensions(popcap::GuiHost::get().layout_size());
    // Outside a session there are no resources, so the background ends up without a picture.
    logic::BaseGameSession* session = system.current_game_session();
    const std::shared_ptr<GameResources> resources = session ? session->resources() : nullptr;
    background_ = std::make_shared<BackgroundControl>(*this, resources);
    background_->set_dimensions(control().dimensions());
    auto images = gui::GameResourcesImageLoader::create(resources);
    auto fonts = gui::GameResourcesFontLoader::create(resources);

    exit_button_ = make_spot_button(credits_path + "/exit_button");
    add_image_spot(*exit_button_, credits_path + "/exit_button/back", images);
    add_text_spot(*exit_button_, credits_path + "/exit_button/text", fonts, "root/buttons/@credits_back");
    // The handler keeps a bare pointer to the screen, so it must not be run after the screen is
    // gone.
    exit_button_->set_on_click([this] { close(); });
    // The tree is given raw pointers while the shared_ptr members own the controls. The background
    // goes in first and the exit button last, after everything it shares the screen with.
    control().add_child(background_.get());

    animation_path_ = text_animation_path();
    credits_text_ = std::make_shared<popcap::TextRenderControl>(&control(), fonts, animation_path_, nullptr, nullptr);
    credits_text_->set_dimensions(control().dimensions());
    control().add_child(credits_text_.get());

    if (menu_skin_has("root/app/@copyright")) {
        copyright_ = std::make_shared<popcap::StaticTextMarkup>(credits_path + "/copyright_text", fonts, images,
                                                                popcap::common_property_manager_id);
        copyright_->set_text(menu_skin_text("root/app/@copyright"));
        control().add_child(copyright_.get());
    }
    control().add_child(exit_button_.get());
}

// Takes the controls out in the reverse order of adding. This runs before the members are
// released, so the root control is not left with pointers to destroyed children.
CreditsScreen::~CreditsScreen()
{
    exit_button_->remove_from_parent();
    if (copyright_)
        copyright_->remove_from_parent();
    credits_text_->remove_from_parent();
    background_->remove_from_parent();
}

std::shared_ptr<CreditsScreen> make_credits_screen(gui::GameScreenSystem& system)
{
    // Must be alive while the constructor runs, since the loading to be learned happens there.
    const popcap::GroupScope learned(CreditsScreen::group_name);
    auto screen = std::make_shared<CreditsScreen>(system);
    return screen->background().picture() ? screen : nullptr;
}

void collect_credits_resources(const GameResources& catalogue, resources::Group& group)
{
    resources::ResourceDesc named;
    // A background that the catalogue does not list is left out, and the text animation is still
    // added.
    if (catalogue.find_group_resource(background_id(catalogue), named))
        group.add_resource(named.type, named.path, named.options);
    group.add_resource(popcap::animation_type_name(), BasicStrDup(text_animation_path()), BasicStrDup());
}

} // namespace tovak::popcap_game::kr_engine
