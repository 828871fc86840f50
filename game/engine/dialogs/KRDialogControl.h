#pragma once
// The skip-page cursor of dialogs: while a page may be turned, the mouse cursor becomes a picture
// (or, without one, a small 3-D animation) with a line of text beside it, drawn by the
// DialogCursorDrawer under cursor number 12 of the application's cursor drawers.
//
// Settings: "root/gui/dialog/skip_page_cursor": "enabled" (false) and "cursor_offset" (0; 0) through
// the common property manager; "text_offset" (0; 0), "font" ("arial12") and "color" (black) through
// the language property manager.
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

// The engine's dialog control, in its least form: the skip-page cursor switch.
class KRDialogControl {
public:
    static constexpr int skip_page_cursor = 12;

    explicit KRDialogControl(std::shared_ptr<SkipPageCursorResources> resources);
    ~KRDialogControl(); // switches the cursor off

    // On: with the application's custom cursors on, the drawer becomes cursor 12 and is selected.
    // Off: the drawer goes and "set_cursor" "normal" is raised. Nothing while "enabled" is false, when
    // the state is already the one asked, or while the dialog's owner is in no scene of a game.
    void set_skip_page_cursor(bool on);
    bool skip_page_cursor_on() const { return on_; }
    bool enabled() const { return enabled_; }

private:
    std::shared_ptr<SkipPageCursorResources> resources_;
    bool enabled_ = false;
    bool on_ = false;
};

} // namespace tovak::popcap_game::kr_engine
