#include "game/gui/menus/MenuScreens.h"

#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/render/RenderLayers.h"
#include "sexy/SexyAppBase.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/ScreenControl.h"

#include "game/gui/base/GameScreenSystem.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"

#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/EditBox.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

KestrelRoadGameSession* engine_session(gui::GameScreenSystem& system)
{
    return dynamic_cast<KestrelRoadGameSession*>(system.current_game_session());
}

} // namespace

std::wstring player_name_text(const std::u16string& name)
{
    std::wstring out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char32_t c = name[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] < 0xE000) {
            out += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00));
            ++i;
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return out;
}

std::u16string player_name_of(const std::string& utf8)
{
    std::wstring wide;
    if (!utf8.empty())
        to_wide(utf8.c_str(), static_cast<int>(utf8.size()), wide);
    std::u16string out;
    for (const wchar_t ch : wide) {
        const auto c = static_cast<char32_t>(ch);
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

void set_player_flag(const std::string& name)
{
    if (logic::BaseGameSession* session = logic::current_game_session())
        if (const std::shared_ptr<logic::User>& user = session->user())
            user->set_flag(name);
}

// --- the popups ------------------------------------------------------------------------------------

MenuPopupScreen::MenuPopupScreen() : close_button_(std::make_unique<popcap::BasicButton>())
{
    control().add_child(close_button_.get());
    close_button_->set_on_click([this] { close(); });
}

MenuPopupScreen::~MenuPopupScreen() = default;

NewPlayerScreen::NewPlayerScreen(gui::GameScreenSystem& system, int mode)
    : system_(system), mode_(mode), edit_(std::make_unique<popcap::EditBox>(control().widget())),
      ok_button_(std::make_unique<popcap::BasicButton>())
{
    control().add_child(ok_button_.get());
    ok_button_->set_on_click([this] { ok(); });
}

NewPlayerScreen::~NewPlayerScreen() = default;

void NewPlayerScreen::set_name(const std::u16string& name) { edit_->set_text(player_name_text(name)); }

std::u16string NewPlayerScreen::name() const
{
    std::string utf8;
    const std::wstring& text = edit_->text();
    if (!text.empty())
        to_narrow(text.c_str(), utf8, code_page_utf8);
    return player_name_of(utf8);
}

bool NewPlayerScreen::ok()
{
    const std::u16string typed = name();
    KestrelRoadGameSession* session = engine_session(system_);
    if (typed.empty() || !session || session->users().is_name_taken(typed))
        return false;
    std::shared_ptr<logic::User> user = session->users().create_user(typed);
    if (!user)
        return false;
    session->users().set_last_user(typed);
    session->set_user(user);
    close();
    return true;
}

SelectPlayerScreen::SelectPlayerScreen(gui::GameScreenSystem& system) : system_(system)
{
    if (KestrelRoadGameSession* session = engine_session(system_))
        for (const logic::UserEntry& entry : session->users().entries())
            players_.push_back(entry.name);
    for (const std::u16string& player : players_) {
        auto button = std::make_unique<popcap::BasicButton>();
        control().add_child(button.get());
        button->set_on_click([this, player] { choose(player); });
        buttons_.push_back(std::move(button));
    }
}

SelectPlayerScreen::~SelectPlayerScreen() = default;

void SelectPlayerScreen::choose(const std::u16string& name)
{
    KestrelRoadGameSession* session = engine_session(system_);
    if (!session)
        return;
    bool recreated = false;
    std::shared_ptr<logic::User> user = session->users().load_user(name, &recreated);
    corrupted_ = corrupted_ || recreated;
    if (user) {
        session->users().set_last_user(name);
        session->set_user(user);
    }
    close();
}

KRSelectDifficultScreen::KRSelectDifficultScreen(gui::GameScreenSystem& system,
                                                 std::shared_ptr<popcap::FontLoader> fonts,
                                                 std::shared_ptr<popcap::ImageLoader> images)
{
    (void)system;
    (void)fonts;
    (void)images;
    for (int difficulty = KRGameDifficultRules::casual; difficulty <= KRGameDifficultRules::hardcore; ++difficulty) {
        auto button = std::make_unique<popcap::BasicButton>();
        control().add_child(button.get());
        button->set_on_click([this, difficulty] { choose(difficulty); });
        buttons_.push_back(std::move(button));
    }
    close_button().set_on_click([this] { cancel(); });
}

KRSelectDifficultScreen::~KRSelectDifficultScreen() = default;

void KRSelectDifficultScreen::choose(int difficulty)
{
    rules_ = std::make_shared<KRGameDifficultRules>(std::clamp(difficulty, 0, 3));
}

StartBonusScreen::StartBonusScreen(gui::GameScreenSystem& system, std::function<void()> start)
    : start_(std::move(start)), start_button_(std::make_unique<popcap::BasicButton>())
{
    (void)system;
    control().add_child(start_button_.get());
    start_button_->set_on_click([this] { this->start(); });
}

StartBonusScreen::~StartBonusScreen() = default;

void StartBonusScreen::start()
{
    close();
    if (start_)
        start_();
}

std::shared_ptr<CreditsScreen> make_credits_screen(gui::GameScreenSystem& system)
{
    (void)system;
    return nullptr;
}

// --- the fading image ------------------------------------------------------------------------------

ImageFaderScreen::ImageFaderScreen(gui::GameScreenSystem& system, std::shared_ptr<Sexy::Image> image, float seconds,
                                   bool fade_out)
    : BaseKRScreen(system, ""), image_(std::move(image)), seconds_(seconds), fade_out_(fade_out),
      layers_(std::make_unique<RenderLayers>())
{
    if (auto* root = dynamic_cast<popcap::ScreenControl*>(&control()))
        root->disable_fader();
    if (const Sexy::SexyAppBase* app = Sexy::gSexyAppBase) {
        const bool real = app->mWindowWidth > 0 && app->mWindowHeight > 0;
        control().set_dimensions({real ? app->mWindowWidth : app->mWidth, real ? app->mWindowHeight : app->mHeight});
    }
    fader_ = std::make_shared<AlphaFaderImageRenderable>(image_, 0, fade_out_ ? 1.0f : 0.0f, fade_out_ ? 0.0f : 1.0f,
                                                         seconds_, true);
    fader_->set_position(popcap::GuiHost::get().screen_offset());
    // The fader's own screen closes, not whichever screen is on top when the fade ends: under a
    // popup it waits until it is on top again.
    fader_->set_on_finished([this] {
        finished_ = true;
        close_when_on_top();
    });
    layers_->add(fader_, 0);
}

ImageFaderScreen::~ImageFaderScreen() { layers_.reset(); }

void ImageFaderScreen::update()
{
    layers_->update(game_screen_system().frame_seconds());
    close_when_on_top();
}

void ImageFaderScreen::on_input_enabled()
{
    BaseKRScreen::on_input_enabled();
    close_when_on_top();
}

void ImageFaderScreen::close_when_on_top()
{
    if (!finished_ || close_requested_ || !is_top())
        return;
    close_requested_ = true;
    close();
}

void ImageFaderScreen::draw(Sexy::Graphics& g) { layers_->draw(g); }

float ImageFaderScreen::opacity() const { return fader_->alpha(); }

} // namespace tovak::popcap_game::kr_engine
