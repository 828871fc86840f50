#pragma once
// The engine's screen systems. KestrelRoadScreenSystem makes the engine's session and in-game
// screen, fades every screen change out with a picture of the screen before it, tells the usage
// statistics every frame whether the window is active, and extends the game cursors: per-cursor
// parameters in the common property tree ("root/gui/cursors/custom/<name>"), cursors that are drawn
// by the program even while the player has switched custom cursors off ("force_custom"), and text
// cursors (names beginning with "text"). Ferrowick3ScreenSystem makes the title's session (with
// its music) and in-game screen.
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/engine/LastScreenImageFader.h"

#include "tovak/Point2.h"

#include <map>
#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::kr_engine {

struct TextCursorCache;

class KestrelRoadScreenSystem : public gui::GameScreenSystem {
public:
    using LastScreenImageFaderControl = kr_engine::LastScreenImageFaderControl;

    struct CursorParams {
        bool force_custom = false;    // drawn by the program even while custom cursors are off
        math::Point2<int> offset;     // a text cursor's hot-spot offset
        std::string h_align = "left"; // of a text cursor's pointer picture: "left", "center", "right"
        std::string v_align = "top";  // "top", "center", "bottom"
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };

    explicit KestrelRoadScreenSystem(popcap::App& app);
    ~KestrelRoadScreenSystem() override;

    // A push or a popup push captures the screen; a pop captures unless capture_now came first.
    void on_push_requested(const ScreenPtr& screen) override;
    void on_popup_requested(const ScreenPtr& screen) override;
    void on_pop_requested() override;
    // After the change has run: the fade of a quarter of a second starts.
    void on_screen_pushed(const ScreenPtr& screen) override;
    void on_popup_pushed(const ScreenPtr& screen) override;
    void on_screen_popped() override;
    // The base's frame, the statistics' tick, the fader on the first frame, and the forced custom
    // cursors switched off once the application shows another cursor kind.
    void after_update() override;
    // Switches off custom cursors a forcing cursor switched on; remembers the kind.
    int adjust_cursor_kind(int kind) override;
    std::shared_ptr<Sexy::BaseCursorDrawer> make_cursor_drawer(const std::string& name) override;
    std::shared_ptr<logic::BaseGameSession> make_game_session() override;
    std::shared_ptr<gui::BaseGameScreen> make_game_screen() override;
    virtual std::shared_ptr<BaseLastScreenImageFaderControl> make_last_screen_fader();

    // Takes the picture for the fade after the next pop now (the in-game screen before it saves and
    // leaves a game); that pop then captures nothing.
    void capture_now();
    // The window as the player saw it last: the fader's picture while it is current (a change was
    // asked for in this frame), else a new snapshot of the screen.
    std::shared_ptr<Sexy::Image> screen_picture() const;
    // The parameters of a text cursor, made on first use (forced custom, with a holder at
    // "root/gui/cursors/custom/<name>" reading "offset", "h_align" and "v_align").
    const std::shared_ptr<CursorParams>& cursor_params(const std::string& name);

    const std::map<std::string, std::shared_ptr<CursorParams>>& all_cursor_params() const { return cursor_params_; }
    bool custom_cursors_forced() const { return custom_cursors_forced_; }
    int last_cursor_kind() const { return last_cursor_kind_; }
    const std::shared_ptr<BaseLastScreenImageFaderControl>& fader() const { return fade_.fader(); }
    bool skip_next_capture() const { return fade_.skips_next_capture(); }

private:
    bool custom_cursors_on() const;
    void switch_custom_cursors(bool on);
    std::shared_ptr<Sexy::BaseCursorDrawer> make_text_cursor_drawer(const std::string& name);

    std::map<std::string, std::shared_ptr<CursorParams>> cursor_params_;
    bool custom_cursors_forced_ = false;
    int last_cursor_kind_ = 0;
    ScreenChangeFade fade_;                  // the fader (made on the first frame) and the capture to skip
    bool popup_pushing_ = false;             // the framework's popup push runs the screen push too
    std::unique_ptr<TextCursorCache> texts_; // the text cursors' pictures by cursor text
};

class Ferrowick3ScreenSystem : public KestrelRoadScreenSystem {
public:
    using KestrelRoadScreenSystem::KestrelRoadScreenSystem;
    // The title's session, with the music manager of the application's music output.
    std::shared_ptr<logic::BaseGameSession> make_game_session() override;
    std::shared_ptr<gui::BaseGameScreen> make_game_screen() override;
};

} // namespace tovak::popcap_game::kr_engine
