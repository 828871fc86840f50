#include "titles/velmora/VLEndingScreen.h"

#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/menus/Ferrowick3IntroLoader.h"

#include "sexy/Graphics.h"
#include "tovak/popcap/gui/Control.h"

namespace tovak::popcap_game::velmora {

namespace {

// Black over its whole size.
class BlackBackdrop : public popcap::Control {
public:
    void draw(Sexy::Graphics& g) override
    {
        const Sexy::Color previous = g.GetColor();
        g.SetColor(Sexy::Color(0, 0, 0));
        g.FillRect(0, 0, dimensions().width(), dimensions().height());
        g.SetColor(previous);
    }
};

} // namespace

VLEndingScreen::VLEndingScreen(gui::GameScreenSystem& system, std::shared_ptr<popcap::a3d::Animation> animation,
                               std::function<void()> on_finished)
    : BaseKRScreen(system, ""), on_finished_(std::move(on_finished))
{
    // Laid out as the main menu is, so that the animation's 1280 x 768 layout lands where the
    // intro's does.
    gui::size_to_layout(system, {&control()});
    backdrop_ = std::make_shared<BlackBackdrop>();
    backdrop_->set_dimensions(control().dimensions());
    control().add_child(backdrop_.get());
    ending_ = std::make_unique<kr_engine::FW3Intro>(control(), animation_path, std::move(animation), game_resources());
}

VLEndingScreen::~VLEndingScreen()
{
    ending_.reset();
    backdrop_->remove_from_parent();
}

void VLEndingScreen::update()
{
    BaseKRScreen::update();
    ending_->update(game_screen_system().frame_seconds());
    if (!finished_ && ending_->is_finished(nullptr, nullptr))
        finished_ = true;
    // A popup opened over it meanwhile stays open: the screen goes once it is on top again.
    if (!finished_ || !is_top() || !on_finished_)
        return;
    const std::function<void()> done = std::move(on_finished_);
    on_finished_ = nullptr;
    close();
    done();
}

} // namespace tovak::popcap_game::velmora
