#pragma once
// The bonus content's extra hidden-object scenes ("hoses") and mini-games: a background picture
// with a grid of picture buttons, one per scene of the bonus scenario. A click starts that scene
// as a separate game that never saves itself, attached to the session over the menu screens.
// While the bonus content is locked every button shows the "locked" picture and a click calls the
// locked-content callback.
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/gui/base/dialogs/Arranger.h"
#include "game/play/hints/HintGameObject.h"
#include "tovak/Dimensions2.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class FontLoader;
class ImagePushButton;
class ImageLoader;
class PopCapPropertyHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::kr_engine {

// What both contents share; the kind gives the picture prefix, the scenario and the game.
class BonusScenesContent : public popcap::Control {
public:
    ~BonusScenesContent() override;

    void draw(Sexy::Graphics& g) override;
    void on_resized() override;
    // Starts the scene as a bonus game; nothing when the scenario or the scene is missing.
    void start_bonus_game(const std::string& scene);

    bool locked() const { return locked_; }
    const std::vector<std::string>& scene_names() const { return names_; }
    const std::vector<std::shared_ptr<popcap::ImagePushButton>>& buttons() const { return buttons_; }
    const std::shared_ptr<Sexy::Image>& background() const { return background_; }

protected:
    BonusScenesContent(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                       std::shared_ptr<popcap::FontLoader> fonts, std::function<void()> locked_callback,
                       const std::string& image_prefix, std::string scenario);
    virtual std::shared_ptr<Ferrowick3Game> make_game() const = 0;

private:
    std::string path_;
    std::shared_ptr<popcap::ImageLoader> images_;
    std::shared_ptr<popcap::FontLoader> fonts_;
    std::string scenario_;
    std::unique_ptr<popcap::PopCapPropertyHolder> holder_;
    std::shared_ptr<Sexy::Image> background_;
    gui::ColumnArranger arranger_;
    unsigned columns_ = 3;
    bool center_last_line_ = true;
    int y_offset_ = 0;
    bool locked_ = true;
    std::vector<std::string> names_;
    std::vector<std::shared_ptr<popcap::ImagePushButton>> buttons_;
};

// The scenes of "bonus_content_hos", pictures "bonus_content/hoses/<scene>".
class HosesBonusContent : public BonusScenesContent {
public:
    HosesBonusContent(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                      std::shared_ptr<popcap::FontLoader> fonts, std::function<void()> locked_callback);

protected:
    std::shared_ptr<Ferrowick3Game> make_game() const override;
};

// The scenes of "bonus_content_minigame", pictures "bonus_content/minigames/<scene>".
class MiniGamesBonusContent : public BonusScenesContent {
public:
    MiniGamesBonusContent(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                          std::shared_ptr<popcap::FontLoader> fonts, std::function<void()> locked_callback);

protected:
    std::shared_ptr<Ferrowick3Game> make_game() const override;
};

// A bonus hidden-object game: a disabled global map and the layer's hint object, nothing more.
class BonusContentHosesGame : public Ferrowick3Game {
public:
    ~BonusContentHosesGame() override;
    void create_game_objects() override;
    void remove_game_objects() override;
};

// A bonus mini-game: a disabled global map, a hint object without a hint button, the info button.
class BonusContentMiniGameGame : public Ferrowick3Game {
public:
    ~BonusContentMiniGameGame() override;
    void create_game_objects() override;
    void remove_game_objects() override;
    logic::GameObjectPtr create_hint() override;
};

// Its control is a plain control without children: there is a hint object but no hint button.
class BonusContentMiniGameHintGameObject : public HintGameObject {
public:
    ~BonusContentMiniGameHintGameObject() override;
    std::shared_ptr<popcap::Control> make_control() override;
};

} // namespace tovak::popcap_game::kr_engine
