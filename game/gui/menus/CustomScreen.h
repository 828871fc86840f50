#pragma once
// A screen made wholly of a property node N: its "dimensions" (640 by 480 by default), the
// background pictures listed by "renderables" of N/renderables (each an image or, when no image
// has its "resource_id", a 3-D animation at its "position") and the buttons of spots listed by
// "buttons" of N/buttons. Every value is live: an edit rebuilds the pictures or the buttons, and a
// picture's "position" moves it. A click calls `on_button` with the button's name.
#include "game/gui/menus/BaseKRScreen.h"

#include "tovak/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game {
class BaseRenderable;
}

namespace tovak::popcap_game::kr_engine {

class PropButtonsWithSpots;

class CustomScreen : public BaseKRScreen {
public:
    struct BackSpot {
        std::shared_ptr<BaseRenderable> renderable;
        math::Point2<int> position{0, 0};
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };

    CustomScreen(gui::GameScreenSystem& system, const std::string& path);
    ~CustomScreen() override;

    // Advances the pictures by the frame's time.
    void update() override;
    // The visible pictures in list order, above the root control's background, below the buttons.
    void draw(Sexy::Graphics& g) override;
    virtual void on_button(const std::string& name) = 0;

    const std::string& path() const { return path_; }
    const std::vector<std::shared_ptr<BackSpot>>& back_spots() const { return back_spots_; }
    const std::vector<std::unique_ptr<PropButtonsWithSpots>>& buttons() const { return buttons_; }

private:
    void set_renderables(const std::string& list);
    void set_buttons(const std::string& list);
    void set_back_spot_resource(BackSpot& spot, const std::string& id);
    static void place(BackSpot& spot);

    std::string path_;
    std::vector<std::shared_ptr<BackSpot>> back_spots_;
    std::vector<std::unique_ptr<PropButtonsWithSpots>> buttons_;
    std::shared_ptr<popcap::PopCapPropertyHolder> screen_holder_;
    std::shared_ptr<popcap::PopCapPropertyHolder> renderables_holder_;
    std::shared_ptr<popcap::PopCapPropertyHolder> buttons_holder_;
};

} // namespace tovak::popcap_game::kr_engine
