/*
 * Shows panels of picture buttons that start bonus games, and sets up those games.
 * BonusScenesContent reads its layout and scene names from its property node, makes a button per
 * name and places the buttons when it is resized. A click makes a game through the subclass's
 * make_game, initialises it with the scenario, selects the scene and hands the game to the current
 * session. The two panel classes differ in picture folder, scenario and game class. The game
 * classes decide which game objects are added, and what create_game_objects adds,
 * remove_game_objects has to take out.
 */
#include "game/gui/menus/BonusGameContents.h"

#include "game/gui/menus/BonusUnlock.h"

#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/play/journal/GlobalMapGameObject.h"
#include "game/play/journal/GuideGameObject.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SplitList.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/PushButtons.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

// Removes at most one object, the one the search for type T returns; a second of the same type
// would stay.
template <class T>
void remove_first(logic::BaseGame& game)
{
    if (auto object = find_game_object<T>(game))
        game.remove_game_object(object.get());
}

} // namespace

BonusScenesContent::BonusScenesContent(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                                       std::shared_ptr<popcap::FontLoader> fonts, std::function<void()> locked_callback,
                                       const std::string& image_prefix, std::string scenario)
    : path_(path), images_(std::move(images)), fonts_(std::move(fonts)), scenario_(std::move(scenario))
{
    holder_ = std::make_unique<popcap::PopCapPropertyHolder>(path_, popcap::common_property_manager_id);
    const std::string background = holder_->value("background", "");
    if (images_ && !background.empty())
        background_ = images_->load(background);
    const math::Dimensions2<int> button_dim = holder_->dimensions_value("button_dim", math::Dimensions2<int>(160, 120));
    // There is at least one column whether the value comes now or through the updater: 0 or -2
    // becomes 1. A later change is only stored here, and reaches the layout at the next
    // on_resized.
    columns_ = static_cast<unsigned>(
        std::max(1, holder_->int_value("columns_count", 3, properties::make_int_updater([this](int v) {
                                           columns_ = static_cast<unsigned>(std::max(1, v));
                                       }))));
    center_last_line_ =
        holder_->bool_value("center_last_line", true, properties::make_bool_updater(&center_last_line_));
    y_offset_ = holder_->int_value("y_offset", 0, properties::make_int_updater([this](int v) { y_offset_ = v; }));
    split_list(names_, holder_->value("buttons", ""));
    // Read once, so a panel made while locked keeps its locked pictures and clicks until a new one
    // is built.
    locked_ = !bonus_content_unlocked();
    for (const std::string& name : names_) {
        auto button = std::make_shared<popcap::ImagePushButton>();
        // In the hoses panel, locked content loads "bonus_content/hoses/locked" for every button.
        std::shared_ptr<Sexy::Image> image =
            images_ ? images_->load(image_prefix + (locked_ ? "locked" : name)) : nullptr;
        button->set_normal_image(image);
        button->set_active_image(image);
        button->set_selected_image(image);
        button->set_disabled_image(image);
        button->use_manual_finger_cursor();
        // The callback is copied, not moved, because each button of the loop needs it; the other
        // handler keeps its own copy of the scene name.
        if (locked_)
            button->set_on_click(locked_callback);
        else
            button->set_on_click([this, name] { start_bonus_game(name); });
        button->set_dimensions(button_dim);
        add_child(button.get());
        arranger_.add_item(std::make_shared<gui::SameInterfaceArrangerItem<popcap::Control>>(button));
        buttons_.push_back(std::move(button));
    }
}

BonusScenesContent::~BonusScenesContent()
{
    // add_child was given raw pointers, so the buttons leave the panel before buttons_ releases
    // them.
    for (const auto& button : buttons_)
        button->remove_from_parent();
}

void BonusScenesContent::draw(Sexy::Graphics& g)
{
    if (background_)
        g.DrawImage(background_.get(), 0, 0);
}

// The constructor only hands the buttons to the arranger; they get their places here, once the
// panel's size is known.
void BonusScenesContent::on_resized()
{
    popcap::Control::on_resized();
    const math::Dimensions2<int> size = dimensions();
    arranger_.set_layout(math::Box2<int>(0, 0, size.width(), size.height()), {0, y_offset_}, columns_,
                         center_last_line_, 1);
    arranger_.arrange();
}

void BonusScenesContent::start_bonus_game(const std::string& scene)
{
    std::shared_ptr<Ferrowick3Game> game = make_game();
    game->set_autosave_on_scene_change(false); // a bonus game is never saved
    game->init(scenario_);
    // If the scene cannot be selected, the new game is released here and nothing is attached to
    // the session.
    if (!game->select_start_scene(scene))
        return;
    if (logic::BaseGameSession* session = logic::current_game_session())
        session->attach_game(game, true);
}

HosesBonusContent::HosesBonusContent(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                                     std::shared_ptr<popcap::FontLoader> fonts, std::function<void()> locked_callback)
    : BonusScenesContent(path, std::move(images), std::move(fonts), std::move(locked_callback), "bonus_content/hoses/",
                         "bonus_content_hos")
{}

std::shared_ptr<Ferrowick3Game> HosesBonusContent::make_game() const
{
    return std::make_shared<BonusContentHosesGame>();
}

MiniGamesBonusContent::MiniGamesBonusContent(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                                             std::shared_ptr<popcap::FontLoader> fonts,
                                             std::function<void()> locked_callback)
    : BonusScenesContent(path, std::move(images), std::move(fonts), std::move(locked_callback),
                         "bonus_content/minigames/", "bonus_content_minigame")
{}

std::shared_ptr<Ferrowick3Game> MiniGamesBonusContent::make_game() const
{
    return std::make_shared<BonusContentMiniGameGame>();
}

// --- the games ------------------------------------------------------------------------------------

BonusContentHosesGame::~BonusContentHosesGame() = default;

// The hint is optional: a null from create_hint adds nothing.
void BonusContentHosesGame::create_game_objects()
{
    auto map = std::make_shared<GlobalMapGameObject>();
    map->set_button_enabled(false);
    add_game_object(map);
    if (logic::GameObjectPtr hint = create_hint())
        add_game_object(hint);
}

void BonusContentHosesGame::remove_game_objects()
{
    // Removal goes by base type, so it need not know which class create_hint returned, and an
    // object that was not added is simply not found.
    remove_first<BaseGlobalMapGameObject>(*this);
    remove_first<BaseHintGameObject>(*this);
}

BonusContentMiniGameGame::~BonusContentMiniGameGame() = default;

void BonusContentMiniGameGame::create_game_objects()
{
    auto map = std::make_shared<GlobalMapGameObject>();
    map->set_button_enabled(false);
    add_game_object(map);
    if (logic::GameObjectPtr hint = create_hint())
        add_game_object(hint);
    // The hoses game adds no info object; here it is a third one, which remove_game_objects has to
    // match.
    if (logic::GameObjectPtr info = create_info())
        add_game_object(info);
}

void BonusContentMiniGameGame::remove_game_objects()
{
    remove_first<BaseGlobalMapGameObject>(*this);
    remove_first<BaseHintGameObject>(*this);
    remove_first<BaseInfoGameObject>(*this);
}

logic::GameObjectPtr BonusContentMiniGameGame::create_hint()
{
    return std::make_shared<BonusContentMiniGameHintGameObject>();
}

BonusContentMiniGameHintGameObject::~BonusContentMiniGameHintGameObject() = default;

std::shared_ptr<popcap::Control> BonusContentMiniGameHintGameObject::make_control()
{
    // A plain control instead of null: the caller gets an object to work with, but no picture or
    // click handler is set on it.
    return std::make_shared<popcap::Control>();
}

} // namespace tovak::popcap_game::kr_engine
