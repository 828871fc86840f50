/*
 * Gives dialogs a special mouse cursor while a page can be turned. On every advance the control
 * works out whether the cursor should show and passes the answer to set_skip_page_cursor, which
 * acts only on a change. Switching on builds a drawer from the dialog's resources, registers it
 * with the application and selects it; switching off removes it and raises the normal cursor
 * event. The way to the game runs from the resources' owner through its scene, and without it
 * neither switch takes place.
 */
#include "game/engine/dialogs/KRDialogControl.h"

#include "game/engine/base/data/DialogResources.h"
#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/Rect.h"
#include "sexy/SexyAppBase.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/Tooltip.h"

namespace tovak::popcap_game::kr_engine {

// Everything is read once here, so drawing needs no lookups. The position of the picture comes
// from the common properties, while text position, font and colour come from the language
// properties and can differ by language.
DialogCursorDrawer::DialogCursorDrawer(SkipPageCursorResources& resources) : image_(resources.image(image_id))
{
    popcap::PopCapPropertyHolder common(settings_path, ids::common_property_manager_id);
    popcap::PopCapPropertyHolder lang(settings_path, ids::lang_property_manager_id);
    cursor_offset_ = common.position_value("cursor_offset", math::Point2<int>(0, 0));
    text_offset_ = lang.position_value("text_offset", math::Point2<int>(0, 0));
    font_ = resources.font(lang.value("font", "arial12"));
    color_ = lang.color_value("color", Sexy::Color(0, 0, 0, 255));
    text_ = resources.skin_text("root/dialog/@skip_page_cursor_text");
}

// Picture and text are drawn independently, so either may be missing. Both offsets count from the
// mouse position.
void DialogCursorDrawer::draw(Sexy::Graphics* g, int x, int y)
{
    if (!g)
        return;
    if (image_)
        g->DrawImage(image_.get(), x + cursor_offset_.x(), y + cursor_offset_.y());
    // DrawString takes the baseline, so the ascent is added to make text_offset_ the top left of
    // the text: offset 20 and ascent 12 put the baseline 32 below the mouse.
    if (font_ && !text_.empty())
        font_->DrawString(g, x + text_offset_.x(), y + text_offset_.y() + font_->GetAscent(), widen_utf8(text_), color_,
                          Sexy::Rect());
}

namespace {

// The cursor's pieces from the dialog's own resources.
class DialogCursorResources : public SkipPageCursorResources {
public:
    explicit DialogCursorResources(std::shared_ptr<gui::DialogResources> resources) : resources_(std::move(resources))
    {}
    // As with the font below, missing dialog resources give null, which the drawer accepts by
    // leaving that piece out.
    std::shared_ptr<Sexy::Image> image(const std::string& id) override
    {
        return resources_ ? resources_->image(id, true) : nullptr;
    }
    std::shared_ptr<Sexy::Font> font(const std::string& id) override
    {
        return resources_ ? resources_->font(id, true) : nullptr;
    }
    std::string skin_text(const std::string& path) override
    {
        popcap::Skin* skin = popcap::Skin::instance();
        if (!skin || !skin->exists(path))
            return {};
        // The drawer widens the text a byte a character.
        const std::wstring text = skin->value(path);
        std::string out;
        for (const wchar_t c : text)
            out += c < 256 ? static_cast<char>(c) : '?';
        return out;
    }
    std::weak_ptr<logic::BaseSceneObject> owner() const override
    {
        // Only the engine's own resource class knows its scene object. Other resources, or none,
        // give an empty owner, and the control then leaves the cursor alone.
        if (auto* scene_dialog = dynamic_cast<DialogResources*>(resources_.get()))
            return std::weak_ptr<logic::BaseSceneObject>(scene_dialog->scene_resources());
        return {};
    }

private:
    std::shared_ptr<gui::DialogResources> resources_;
};

} // namespace

// The base class is initialised before the members, so it gets a copy of resources first and the
// cursor resources may then take the original by move.
KRDialogControl::KRDialogControl(std::shared_ptr<gui::DialogResources> resources,
                                 std::shared_ptr<gui::DialogPageActionDispatcher> dispatcher,
                                 const std::string& dialog_id, const std::string& manager_id,
                                 gui::DialogActionsReader actions_reader, gui::DialogSoundPlayer sound_player,
                                 bool design_mode, int start_page)
    : gui::DialogControl(resources, std::move(dispatcher), dialog_id, manager_id, std::move(actions_reader),
                         std::move(sound_player), design_mode, start_page),
      cursor_resources_(std::make_shared<DialogCursorResources>(std::move(resources)))
{
    popcap::PopCapPropertyHolder settings(DialogCursorDrawer::settings_path, ids::common_property_manager_id);
    // Only the exact text "true" enables the cursor. The value is read once, so a later change of
    // the property does not reach this dialog.
    enabled_ = settings.value("enabled", "false") == "true";
    // A dialog that takes the input starts with the normal cursor, whatever the scene showed.
    if (!input_transparent())
        if (logic::BaseGameSession* session = logic::current_game_session(); session && session->game())
            session->actions_dispatcher().dispatch(SetCursorEvent("normal"));
    // The dialog may keep its place against a side of a window of another shape.
    popcap::Tooltip::register_border_link_properties(this, dialog_id, manager_id);
}

// Runs while cursor_resources_ is still alive, which the way to the game depends on.
KRDialogControl::~KRDialogControl() { set_skip_page_cursor(false); }

void KRDialogControl::advance(float seconds)
{
    // The base class goes first, so the no-skip time is read after this step has been applied to
    // it.
    gui::DialogControl::advance(seconds);
    const Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    set_skip_page_cursor(deny_skip_left() <= 0 && !input_transparent() && app && app->mCustomCursorsEnabled);
}

// Called on every advance, so the test against on_ keeps the drawer from being rebuilt and the
// event from being raised each time.
void KRDialogControl::set_skip_page_cursor(bool on)
{
    if (!enabled_ || on == on_ || !cursor_resources_)
        return;
    // The locked pointer keeps the owner alive while the plain scene and game pointers taken from
    // it are in use.
    const std::shared_ptr<logic::BaseSceneObject> owner = cursor_resources_->owner().lock();
    logic::BaseScene* scene = owner ? owner->owner() : nullptr;
    logic::BaseGame* game = scene ? scene->owner() : nullptr;
    // on_ stays unchanged here, so the next advance tries again once the owner is in a game.
    if (!game)
        return;
    Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    if (on) {
        if (app && app->mCustomCursorsEnabled) {
            // The drawer is registered before its number is selected. A new one is made each time
            // the cursor comes on, so it picks up the current settings and text.
            app->SetCursorDrawer(skip_page_cursor, std::make_shared<DialogCursorDrawer>(*cursor_resources_));
            app->SetCursor(skip_page_cursor);
        }
        on_ = true;
        return;
    }
    // The drawer goes before the event is raised, so cursor 12 no longer draws the dialog's
    // picture when the normal cursor is asked for.
    if (app)
        app->SetCursorDrawer(skip_page_cursor, nullptr);
    if (game->session())
        game->session()->actions_dispatcher().dispatch(SetCursorEvent("normal"));
    on_ = false;
}

} // namespace tovak::popcap_game::kr_engine
