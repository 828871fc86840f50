#pragma once
// The skip-page cursor of dialogs: while a page may be turned, the mouse cursor becomes a picture
// (or, without one, a small 3-D animation) with a line of text beside it, drawn by the
// DialogCursorDrawer under cursor number 12 of the application's cursor drawers.
//
// Settings: "root/gui/dialog/skip_page_cursor": "enabled" (false) and "cursor_offset" (0; 0) through
// the common property manager; "text_offset" (0; 0), "font" ("arial12") and "color" (black) through
// the language property manager.
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/logic/ObjectTree.h"

#include "media/BaseCursorDrawer.h"
#include "sexy/Color.h"
#include "tovak/Point2.h"

#include <memory>
#include <string>

namespace Sexy {
class Font;
class Image;
} // namespace Sexy

namespace tovak::popcap_game::kr_engine {

// What the dialog's resources give the skip-page cursor: its picture, the font of its text, the text, and the
// object the dialog belongs to.
class SkipPageCursorResources {
public:
    virtual ~SkipPageCursorResources() = default;
    virtual std::shared_ptr<Sexy::Image> image(const std::string& id) = 0;
    virtual std::shared_ptr<Sexy::Font> font(const std::string& id) = 0;
    virtual std::string skin_text(const std::string& path) = 0;
    virtual std::weak_ptr<logic::BaseSceneObject> owner() const = 0;
};

class DialogCursorDrawer : public Sexy::BaseCursorDrawer {
public:
    static constexpr const char* image_id = "cursors/skip_dialog_page";
    static constexpr const char* settings_path = "root/gui/dialog/skip_page_cursor";

    explicit DialogCursorDrawer(SkipPageCursorResources& resources);
    void draw(Sexy::Graphics* g, int x, int y) override;

    const std::shared_ptr<Sexy::Image>& image() const { return image_; }
    const std::string& text() const { return text_; }

private:
    std::shared_ptr<Sexy::Image> image_;
    std::shared_ptr<Sexy::Font> font_;
    std::string text_;
    Sexy::Color color_;
    math::Point2<int> cursor_offset_;
    math::Point2<int> text_offset_;
};

// The engine's dialog control: the dialog control with the skip-page cursor. Every advance shows the
// cursor while a click would turn the page (the no-skip time is over, the dialog takes the input and
// the application draws custom cursors) and hides it otherwise; the destructor hides it.
class KRDialogControl : public gui::DialogControl {
public:
    static constexpr int skip_page_cursor = 12;

    KRDialogControl(std::shared_ptr<gui::DialogResources> resources,
                    std::shared_ptr<gui::DialogPageActionDispatcher> dispatcher, const std::string& dialog_id,
                    const std::string& manager_id, gui::DialogActionsReader actions_reader,
                    gui::DialogSoundPlayer sound_player, bool design_mode, int start_page);
    ~KRDialogControl() override; // switches the cursor off

    void advance(float seconds) override;

    // On: with the application's custom cursors on, the drawer becomes cursor 12 and is selected.
    // Off: the drawer goes and "set_cursor" "normal" is raised. Nothing while "enabled" is false, when
    // the state is already the one asked, or while the dialog's owner is in no scene of a game.
    void set_skip_page_cursor(bool on);
    bool skip_page_cursor_on() const { return on_; }
    bool enabled() const { return enabled_; }
    // What the cursor is drawn from; by default the dialog's common resources, the skin's text and
    // the scene the dialog's scene resources belong to.
    void set_cursor_resources(std::shared_ptr<SkipPageCursorResources> resources)
    {
        cursor_resources_ = std::move(resources);
    }

private:
    std::shared_ptr<SkipPageCursorResources> cursor_resources_;
    bool enabled_ = false;
    bool on_ = false;
};

} // namespace tovak::popcap_game::kr_engine
