/*
 * Lets a player type a name and turns it into a stored, current profile. Typed characters pass
 * accepts_char on their way into the edit box; OK and the Enter key both lead to accept, which
 * trims the text, asks the session's users whether the name is taken, and either creates the user
 * or pushes a message box. The look of the box comes from two property holders on one path, whose
 * updaters apply later property changes to the live box. A local edit box class keeps the proposed
 * name selected through a first click.
 */
#include "game/gui/menus/NewPlayerScreen.h"

#include "game/gui/menus/PlayerProfiles.h"

#include "game/engine/util/WindowButtons.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/logic/GameSession.h"
#include "game/logic/User.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/SexyAppBase.h"
#include "sexy/WidgetManager.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/EditBox.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/Spot.h"
#include "tovak/popcap/gui/TextSpotProp.h"

#include <locale>

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string screen_path = NewPlayerScreen::path;

// The filter for typed characters and the trimming share this locale, so both classify characters
// by the same rules.
const std::locale& name_locale() { return logic::player_name_locale(); }

// Narrows the half-open range from begin to end: "  Ann " ends with begin 2 and end 5, which gives
// "Ann". In a blank text begin reaches end, the second loop does not run, and the result is empty.
std::wstring trimmed(const std::wstring& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(text[begin], name_locale()))
        ++begin;
    while (end > begin && std::isspace(text[end - 1], name_locale()))
        --end;
    return text.substr(begin, end - begin);
}

// Goes through UTF-8 because player_name_of takes a narrow string. An empty text skips the
// conversion and passes on an empty string.
std::u16string as_name(const std::wstring& text)
{
    std::string utf8;
    if (!text.empty())
        to_narrow(text.c_str(), utf8, code_page_utf8);
    return player_name_of(utf8);
}

std::wstring skin_text(const std::string& key)
{
    popcap::Skin* skin = popcap::Skin::instance();
    return skin && skin->exists(key) ? skin->value(key) : std::wstring();
}

// The name field. While it holds the proposed name wholly selected, a click in it keeps the name
// selected, so that the first letter typed replaces it even when a click meant for the screen
// before (the intro) lands in the field; a drag from the click selects from where it was pressed.
class NameField : public popcap::EditBox {
public:
    using EditBox::EditBox;

    // Remembers the name as well as showing it, because MouseDown later compares the field's text
    // with it to tell whether the proposal is still untouched.
    void propose(const std::wstring& name)
    {
        proposed_ = name;
        set_text(name);
        SetSelection(0, static_cast<int>(name.size()));
    }

    void MouseDown(int x, int y, int button, int count) override
    {
        // Worked out before the base class handles the click, as that moves the cursor and drops
        // the selection. The proposal counts as untouched when the text is unchanged and the
        // selection runs from 0 to the end, the way propose left it.
        const bool keep = button == 0 && !proposed_.empty() && mString == proposed_ && mHilitePos == 0 &&
                          mCursorPos == static_cast<int>(mString.size());
        EditBox::MouseDown(x, y, button, count);
        if (keep) {
            // Puts back the selection that the base class has just changed, and notes the press
            // position in case the click turns into a drag.
            SetSelection(0, static_cast<int>(mString.size()));
            pressed_x_ = x;
        }
    }

    void MouseDrag(int x, int y) override
    {
        // The first movement after a kept click sets the cursor to the place of the press, so the
        // base class extends the selection from there and not from the name's start. Clearing
        // pressed_x_ makes this happen once per press.
        if (pressed_x_ >= 0) {
            MoveTo(pressed_x_);
            pressed_x_ = -1;
        }
        EditBox::MouseDrag(x, y);
    }

    void MouseUp(int x, int y, int button, int count) override
    {
        // A click without a drag ends here; otherwise its position would still be waiting at a
        // later drag.
        pressed_x_ = -1;
        EditBox::MouseUp(x, y, button, count);
    }

private:
    void MoveTo(int x)
    {
        const int at = GetCharAt(x);
        SetSelection(at, at);
    }

    std::wstring proposed_;
    int pressed_x_ = -1; // where a click that kept the proposed name selected was pressed
};

} // namespace

NewPlayerScreen::NewPlayerScreen(gui::GameScreenSystem& system, bool can_cancel)
    : BaseKRScreen(system, ""), can_cancel_(can_cancel)
{
    title_ = std::make_unique<popcap::TextSpotProp>(
        &control(), screen_path + "/title", gui::GameResourcesFontLoader::create(game_resources()),
        "root/screens/new_player/@title", popcap::common_property_manager_id, popcap::lang_property_manager_id);
    ok_ = make_window_button(screen_path + "/ok", "ok", button_resources(), &control());
    cancel_ = make_window_button(screen_path + "/cancel", "cancel", button_resources(), &control());
    // The resource group is set before the background is asked for from the same resources.
    set_resource_group("new_player");
    if (const std::shared_ptr<GameResources> resources = game_resources().lock())
        background_ = resources->image(background_id);
    // The popup takes the size of its picture; without a picture the control keeps the size it
    // had.
    if (background_)
        control().set_dimensions({background_->GetWidth(), background_->GetHeight()});
    ok_->set_on_click([this] { accept(); });
    // Cancel shares the Escape handler and so its can_cancel_ test, which holds even if the button
    // were enabled again.
    cancel_->set_on_click([this] { on_escape_key(); });
    if (!can_cancel_)
        cancel_->set_enabled(false);

    auto field = std::make_unique<NameField>(control().widget());
    // edit_ is typed as the base class, which has no propose, so a reference to the derived object
    // is kept for the end of the constructor. Moving the unique_ptr does not move the object, and
    // the reference stays valid.
    NameField& name_field = *field;
    edit_ = std::move(field);
    // Two holders read the same path from different managers: layout, length and frame colours
    // come from the common properties, the font and text colours from the language's.
    edit_layout_ =
        std::make_shared<popcap::PopCapPropertyHolder>(screen_path + "/edit", popcap::common_property_manager_id);
    edit_text_ =
        std::make_shared<popcap::PopCapPropertyHolder>(screen_path + "/edit", popcap::lang_property_manager_id);
    edit_->set_on_enter([this](const std::wstring&) { accept(); });
    edit_->set_char_filter([this](wchar_t c) { return accepts_char(c); });

    using properties::make_property_value_updater;
    // Serves both as the first setting and as the updater for later changes. An empty id, an
    // unknown font or released resources leave the present font in place.
    auto font = [this](const std::string& id) {
        if (const std::shared_ptr<GameResources> resources = game_resources().lock())
            if (std::shared_ptr<Sexy::Font> f = id.empty() ? nullptr : resources->font(id))
                edit_->set_font(std::move(f));
    };
    font(edit_text_->value("font", "", make_property_value_updater(font)));
    const int max_chars = edit_layout_->int_value(
        "max_chars", 12, properties::make_int_updater([this](int n) { edit_->set_max_chars(n); }));
    edit_->set_max_chars(max_chars);
    // The colours are read again at each change: the updaters get the property's text.
    auto color = [this](popcap::PopCapPropertyHolder& holder, const char* name, const Sexy::Color& fallback,
                        void (popcap::EditBox::*set)(const Sexy::Color&)) {
        // The updater outlives this call, so it keeps the holder's address and the name's pointer.
        // Holders passed here must therefore be members, and names must be string literals.
        popcap::PopCapPropertyHolder* at = &holder;
        (edit_.get()->*set)(holder.color_value(
            name, fallback, make_property_value_updater([this, at, name, fallback, set](const std::string&) {
                (edit_.get()->*set)(at->color_value(name, fallback));
            })));
    };
    color(*edit_layout_, "background_color", Sexy::Color(0, 0, 0, 0), &popcap::EditBox::set_background_color);
    color(*edit_layout_, "outline_color", Sexy::Color(0, 0, 0, 0), &popcap::EditBox::set_border_color);
    color(*edit_text_, "text_color", Sexy::Color(0, 0, 0, 255), &popcap::EditBox::set_text_color);
    color(*edit_text_, "hilite_color", Sexy::Color(0, 0, 0, 255), &popcap::EditBox::set_hilite_color);
    color(*edit_text_, "hilite_text_color", Sexy::Color(255, 255, 255, 255), &popcap::EditBox::set_hilite_text_color);
    set_edit_position(edit_layout_->position_value(
        "position", math::Point2<int>(0, 0),
        properties::make_point_updater([this](const math::Point2<int>& p) { set_edit_position(p); })));
    set_edit_dimensions(edit_layout_->dimensions_value(
        "dimensions", math::Dimensions2<int>(0, 0),
        properties::make_dimensions_updater([this](const math::Dimensions2<int>& d) { set_edit_dimensions(d); })));

    std::wstring default_name = skin_text("root/screens/new_player/@default_name");
    if (!default_name.empty()) {
        // The proposal is cut to the length limit: with the default of 12, a name of 15 characters
        // keeps its first 12. A negative limit means no cut, and the test for it also guards the
        // cast to an unsigned size.
        if (max_chars >= 0 && default_name.size() > static_cast<size_t>(max_chars))
            default_name.resize(static_cast<size_t>(max_chars));
        name_field.propose(default_name);
    }
}

NewPlayerScreen::~NewPlayerScreen()
{
    for (gui::ButtonWithSpots* b : {ok_.get(), cancel_.get()})
        b->remove_from_parent();
    // The widget manager keeps a plain pointer to the focused widget, so the focus is dropped
    // before the edit box is freed. A focus that has moved elsewhere is left alone.
    if (Sexy::SexyAppBase* app = Sexy::gSexyAppBase)
        if (app->mWidgetManager && app->mWidgetManager->mFocusWidget == edit_.get())
            app->mWidgetManager->SetFocus(nullptr);
}

void NewPlayerScreen::on_input_enabled()
{
    BaseKRScreen::on_input_enabled();
    if (Sexy::SexyAppBase* app = Sexy::gSexyAppBase)
        if (app->mWidgetManager)
            app->mWidgetManager->SetFocus(edit_.get());
}

void NewPlayerScreen::on_escape_key()
{
    if (can_cancel_)
        game_screen_system().pop_top();
}

void NewPlayerScreen::draw(Sexy::Graphics& g)
{
    if (background_)
        g.DrawImage(background_.get(), 0, 0);
    if (title_->spot())
        title_->spot()->draw(&g);
}

bool NewPlayerScreen::allow_char(wchar_t c) { return std::isalnum(c, name_locale()); }

// Before a font is set the glyph test is skipped and the letter or digit test decides alone.
bool NewPlayerScreen::accepts_char(wchar_t c) const
{
    return allow_char(c) && (!edit_->mFont || edit_->mFont->HasGlyph(c));
}

// Position and size arrive as separate properties, so this and set_edit_dimensions each carry over
// the half they do not change.
void NewPlayerScreen::set_edit_position(const math::Point2<int>& position)
{
    edit_->Resize(position.x(), position.y(), edit_->mWidth, edit_->mHeight);
}

void NewPlayerScreen::set_edit_dimensions(const math::Dimensions2<int>& dimensions)
{
    edit_->Resize(edit_->mX, edit_->mY, dimensions.width(), dimensions.height());
}

void NewPlayerScreen::set_name(const std::u16string& name) { edit_->set_text(player_name_text(name)); }

// Returns the text with its surrounding blanks; accept trims it before use.
std::u16string NewPlayerScreen::name() const { return as_name(edit_->text()); }

void NewPlayerScreen::accept()
{
    auto* session = dynamic_cast<KestrelRoadGameSession*>(game_screen_system().current_game_session());
    // The name is checked and stored trimmed: a taken name always tells so, and the profile never
    // gets the blanks around the typed name.
    const std::u16string typed = as_name(trimmed(edit_->text()));
    // The tests run in this order because the last one needs a session. An empty name and a
    // missing session show the same box as a taken name, and the popup stays open.
    if (typed.empty() || !session || session->users().is_name_taken(typed)) {
        show_cant_create();
        return;
    }
    std::shared_ptr<logic::User> user = session->users().create_user(typed);
    if (!user)
        return;
    // The user is saved before it becomes current and is recorded as the last one. Popping the
    // screen comes last, and nothing here uses the screen's members after it.
    session->users().save_user(*user);
    session->set_user(user);
    session->users().set_last_user(typed);
    game_screen_system().pop_top();
}

// The views for the OK button's picture and text are registered before init, which is given the
// path they lie under. A further refusal replaces the box held in message_box_.
void NewPlayerScreen::show_cant_create()
{
    const std::string box_path = "root/gui/cant_create_user_screen";
    for (const auto& [part, template_path] :
         {std::pair<const char*, const char*>{"image", "root/templates/gui/button/image"},
          std::pair<const char*, const char*>{"text", "root/templates/gui/button/text"}})
        popcap::register_property_view(box_path + "/buttons/ok/" + part, popcap::common_property_manager_id,
                                       template_path);
    message_box_ = std::make_shared<gui::MessageBoxScreen>(&game_screen_system(), "cant_create_user_screen");
    message_box_->init(box_path, popcap::common_property_manager_id, "ok",
                       gui::GameResourcesImageLoader::create(game_resources()),
                       gui::GameResourcesFontLoader::create(game_resources()), "ok", "ok");
    game_screen_system().push_popup(message_box_);
}

} // namespace tovak::popcap_game::kr_engine
