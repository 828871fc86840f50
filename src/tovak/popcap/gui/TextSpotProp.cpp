/*
 * Ties a text spot on screen to its stored properties and to a key in the shared language texts,
 * types the text out step by step and lets it be edited in place. Property updaters pass font,
 * colour, alignment and typing values on to the spot, while show_text fetches the text. During
 * editing a cursor character stands inside the stored text itself, so each handler first takes the
 * plain text, changes it, and stores it again with the cursor at its new place. Changes of the
 * text go through snapshot and edit, so that they can be undone; mere cursor moves do not.
 */
#include "tovak/popcap/gui/TextSpotProp.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/ColorConversion.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PopCapVisualHoldersManager.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/LanguageText.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"
#include "tovak/popcap/gui/Skin.h"

#include <algorithm>
#include <exception>

namespace tovak::popcap {

namespace {

// Created on first use and then shared by all spots.
const LogChannel& edit_errors()
{
    static const LogChannel c("gui", 1, 0);
    return c;
}

// One selecter for all spots. A spot reads it while registering its properties, so it has to be
// set before the spot is made.
properties::SelecterPtr& font_selecter()
{
    static properties::SelecterPtr selecter;
    return selecter;
}

// Passes the editing events of a spot holder on to its TextSpotProp. It keeps only a reference, so
// it must not be called after that object is gone.
class TextSpotPropEventListener : public PopCapVisualHoldersEventListener {
public:
    explicit TextSpotPropEventListener(TextSpotProp& prop) : prop_(prop) {}
    void on_key_down(RectanglePropertyHolderBase&, int32_t key) override
    {
        prop_.on_key_down(key, is_ctrl_down(), is_shift_down());
    }
    void on_key_char(RectanglePropertyHolderBase&, char16_t c) override
    {
        prop_.on_char(static_cast<wchar_t>(c), is_ctrl_down());
    }
    void on_selected(RectanglePropertyHolderBase&) override { prop_.on_selected(); }
    void on_deselected(RectanglePropertyHolderBase&) override { prop_.on_deselected(); }

private:
    TextSpotProp& prop_;
};

// Gives the position of the word among the three, or -1 for any other word: "center" among "left",
// "center", "right" gives 1. The setters below pass this position on as the alignment value.
int word_index(const std::string& word, const char* first, const char* second, const char* third)
{
    return word == first ? 0 : word == second ? 1 : word == third ? 2 : -1;
}

bool is_line_escape(const std::wstring& text, size_t at) // "\n" as two characters starts at `at`
{
    return at + 1 < text.size() && text[at] == L'\\' && text[at + 1] == L'n';
}

} // namespace

// Looks the name up among the skin's fonts and then takes it as a path. Only the last font is
// remembered, and only when it was found: a name that gave nothing is looked up again next time.
std::shared_ptr<Sexy::Font> UniversalFontLoader::load(const std::string& name)
{
    if (name == last_name_ && last_)
        return last_;
    last_name_ = name;
    Skin* skin = Skin::instance();
    std::shared_ptr<Sexy::Font> font = skin ? skin->find_font(name) : nullptr;
    if (!font && skin) {
        fallback_ = skin->font_by_path(name);
        font = fallback_;
    }
    last_ = font;
    return font;
}

TextSpotProp::TextSpotProp(Control* owner, const std::string& path, const std::string& text_key,
                           const std::string& spot_manager_id, const std::string& text_manager_id)
    : TextSpotProp(owner, path, nullptr, text_key, spot_manager_id, text_manager_id)
{}

TextSpotProp::TextSpotProp(Control* owner, const std::string& path, std::shared_ptr<FontLoader> font_loader,
                           const std::string& text_key, const std::string& spot_manager_id,
                           const std::string& text_manager_id)
    : texts_(Skin::texts()), spot_(std::make_shared<TextSpot>()), font_loader_(std::move(font_loader)), key_(text_key),
      undo_redo_(std::make_shared<UndoRedo>())
{
    // The holder gets a bare pointer to the spot, so the spot must exist before it.
    spot_holder_ = std::make_unique<PropertySpotHolder>(spot_.get(), owner, path, false, spot_manager_id);
    text_holder_ = std::make_unique<PopCapPropertyHolder>(path, text_manager_id);
    register_properties();
}

// The cursor character must not stay behind in the shared texts, which outlive this spot, so it is
// taken out first.
TextSpotProp::~TextSpotProp()
{
    if (cursor_shown_) {
        // The stored text is cleaned before the spot tells its owner; what the owner raises then
        // must not leave the destructor.
        try {
            remove_cursor_char();
        } catch (const std::exception& e) {
            if (auto s = edit_errors().stream())
                s << "text spot " << key_ << ": " << e.what() << std::endl;
        } catch (...) {
            if (auto s = edit_errors().stream())
                s << "text spot " << key_ << ": an unknown error" << std::endl;
        }
    }
    spot_holder_.reset(); // takes the editing listener with it
}

// Connects each stored property with the spot. The updaters capture this object, and the font
// updater needs a loader, so a default one is made first when none was given.
void TextSpotProp::register_properties()
{
    if (!font_loader_)
        font_loader_ = std::make_shared<UniversalFontLoader>();
    text_holder_->value("font", "", properties::make_property_value_updater([this](const std::string& name) {
                            // A name that yields no font leaves the spot with the font it has.
                            if (std::shared_ptr<Sexy::Font> font = font_loader_->load(name))
                                spot_->set_font(std::move(font));
                        }));
    text_holder_->color_value("color", Sexy::Color(0, 0, 0, 255),
                              std::make_shared<properties::PropertyValueUpdater<const Sexy::Color&>>(
                                  [this](const Sexy::Color& c) { spot_->set_color(c); }));
    text_holder_->value("align", "left",
                        properties::make_property_value_updater([this](const std::string& w) { set_align(w); }));
    spot_holder_->value("rect_alignment_hor", "left",
                        properties::make_property_value_updater([this](const std::string& w) { set_horizontal(w); }));
    spot_holder_->value("rect_alignment_ver", "top",
                        properties::make_property_value_updater([this](const std::string& w) { set_vertical(w); }));
    // Keys and characters reach this object only when there is an editing manager and the host
    // allows text editing.
    if (PopCapVisualHoldersManager* editing = PopCapVisualHoldersManager::instance())
        if (GuiHost::get().can_edit_text())
            editing->add_listener(*spot_holder_, std::make_shared<TextSpotPropEventListener>(*this));
    if (properties::SelecterRegistry* registry = properties::selecter_registry()) {
        const std::string path = spot_holder_->path().str();
        if (font_selecter())
            properties::register_value_selecter(*registry, path, "font", font_selecter());
        properties::register_value_selecter(*registry, path, "rect_alignment_hor",
                                            std::make_shared<RectHorAligmentPropertyValueSelecter>());
        properties::register_value_selecter(*registry, path, "rect_alignment_ver",
                                            std::make_shared<RectVerAligmentPropertyValueSelecter>());
        properties::register_value_selecter(*registry, path, "align",
                                            std::make_shared<RectHorAligmentPropertyValueSelecter>());
    }
    text_holder_->int_value("chars_per_time", 0, std::make_shared<properties::PropertyValueUpdater<int>>([this](int n) {
                                chars_per_time_ = n;
                                // Whether the text is typed out depends on time_appear alone. A
                                // new number of characters restarts the typing only when that
                                // interval already calls for it.
                                typing_ = is_typing_interval(time_appear_);
                                if (typing_)
                                    restart_appear();
                            }));
    text_holder_->float_value("time_appear", 0,
                              std::make_shared<properties::PropertyValueUpdater<float>>([this](float t) {
                                  time_appear_ = t;
                                  typing_ = is_typing_interval(time_appear_);
                                  if (typing_)
                                      restart_appear();
                              }));
    show_text();
}

// A word that is none of the three leaves the alignment unchanged; the two setters below treat it
// the same way.
void TextSpotProp::set_horizontal(const std::string& word)
{
    const int i = word_index(word, "left", "center", "right");
    if (i >= 0)
        spot_->set_horizontal_alignment(i);
}

void TextSpotProp::set_vertical(const std::string& word)
{
    const int i = word_index(word, "top", "center", "bottom");
    if (i >= 0)
        spot_->set_vertical_alignment(i);
}

void TextSpotProp::set_align(const std::string& word)
{
    const int i = word_index(word, "left", "center", "right");
    if (i >= 0)
        spot_->set_align(i);
}

// A missing key gives an empty text and is not created, unlike in show_text.
std::wstring TextSpotProp::text_of(const std::string& key) const
{
    return texts_ && texts_->exists(key) ? texts_->value(key) : std::wstring();
}

// Shows the text of the current key and creates the key when the table lacks it. With an empty key
// or no table the spot keeps what it shows.
void TextSpotProp::show_text()
{
    if (key_.empty() || !texts_)
        return;
    if (!texts_->exists(key_)) {
        texts_->set_value(key_, L""); // a new attribute starts out as its own name,
        texts_->set_value(key_, L""); // so it is emptied once it exists
    }
    spot_->set_text(texts_->value(key_));
}

// The same key again changes nothing and does not restart the typing.
void TextSpotProp::set_text_key(const std::string& key)
{
    if (key == key_)
        return;
    // This must come before key_ changes, because the cleaned text is written back under key_.
    if (cursor_shown_ && !key_.empty() && GuiHost::get().can_edit_text())
        remove_cursor_char();
    cursor_ = -1;
    key_ = key;
    show_text();
    restart_appear();
}

// Changes the key without creating it in the table, restarting the typing or touching the cursor.
// An empty key leaves the shown text in place.
void TextSpotProp::set_text_key_quietly(const std::string& key)
{
    key_ = key;
    if (!key_.empty())
        spot_->set_text(text_of(key_));
}

// Only stores the values; typing starts over with restart_appear, which must come after this call.
void TextSpotProp::set_appear(int chars_per_time, float time_appear)
{
    chars_per_time_ = chars_per_time;
    time_appear_ = time_appear;
    typing_ = is_typing_interval(time_appear_);
}

// Sets the text back to no visible characters. When the text is not typed out it does nothing, so
// a plain text stays fully shown.
void TextSpotProp::restart_appear()
{
    if (!typing_)
        return;
    elapsed_ = 0;
    fade_fraction_ = 0;
    visible_chars_ = 0;
    // Fixed here for the whole run: a later set_appear changes the number of fading characters
    // only at the next restart.
    fading_chars_ = chars_per_time_;
    spot_->set_fading_chars(fading_chars_, 0);
    spot_->set_visible_chars(0);
}

// elapsed_ and visible_chars_ carry the progress from one call to the next, so frames of any
// length may be passed in.
void TextSpotProp::advance_appear(float seconds)
{
    if (!typing_)
        return;
    fade_fraction_ = advance_typing(seconds, time_appear_, chars_per_time_, elapsed_, visible_chars_);
    spot_->set_visible_chars(visible_chars_);
    spot_->set_fading_chars(fading_chars_, fade_fraction_);
}

// An empty text is done at once, since 0 characters are enough for it.
bool TextSpotProp::is_appear_done() const { return visible_chars_ >= static_cast<int>(spot_->text().size()); }

void TextSpotProp::set_text_changed_callback(std::function<void()> f)
{
    spot_->set_text_changed_callback(std::move(f));
}

void TextSpotProp::set_font_selecter(properties::SelecterPtr selecter) { font_selecter() = std::move(selecter); }

// Returns the stored text without the cursor. With | for the cursor character, "ab|c" and cursor_
// 2 give "abc". The character is removed only when it really stands at cursor_, so a text changed
// elsewhere in the table loses nothing.
std::wstring TextSpotProp::plain_text() const
{
    std::wstring text = text_of(key_);
    if (cursor_shown_ && cursor_ >= 0 && cursor_ < static_cast<int>(text.size()) && text[cursor_] == cursor_char)
        text.erase(cursor_, 1);
    return text;
}

// Expects a text without the cursor character and a non-null table, which the callers check. The
// position is clamped, so 5 in "abc" becomes 3. Afterwards cursor_ is both the index of the cursor
// character and the place in the plain text where typing goes on.
void TextSpotProp::store_with_cursor(std::wstring text, int cursor)
{
    cursor_ = std::max(0, std::min(cursor, static_cast<int>(text.size())));
    text.insert(text.begin() + cursor_, cursor_char);
    cursor_shown_ = true;
    texts_->set_value(key_, text);
    spot_->set_text(text);
}

void TextSpotProp::remove_cursor_char()
{
    // Must be read before cursor_shown_ is cleared, as plain_text strips the character only while
    // that flag is set.
    const std::wstring text = plain_text();
    cursor_shown_ = false;
    if (texts_ && !key_.empty() && texts_->exists(key_)) {
        texts_->set_value(key_, text);
        spot_->set_text(text);
    }
}

// A change records the text before it for undo. It also ends whatever could be redone: redo
// re-applies only what undo took back.
void TextSpotProp::snapshot(const std::wstring& plain)
{
    // The newest text is at the front, where step_history takes it.
    undo_redo_->undo.push_front(plain);
    undo_redo_->redo.clear();
}

// Takes the text without the cursor, so current and both history lists stay free of the cursor
// character.
void TextSpotProp::edit(const std::wstring& text, int cursor)
{
    undo_redo_->current = text;
    store_with_cursor(text, cursor);
}

// Undo and redo alike: the text leaves for the other list, and the front of this one comes back
// with the cursor at its end.
void TextSpotProp::step_history(std::list<std::wstring>& from, std::list<std::wstring>& to, const std::wstring& text)
{
    if (from.empty())
        return;
    // With "abc" shown and "ab", "a" in the undo list, one undo puts "abc" at the front of the
    // redo list, shows "ab" and leaves "a" for the next undo.
    to.push_front(text);
    std::wstring back = std::move(from.front());
    from.pop_front();
    const int end = static_cast<int>(back.size());
    edit(back, end);
}

// Starts editing with the cursor at the end of the text, or at the place it already has. Nothing
// happens when the cursor is already shown, so a second selection inserts no second one.
void TextSpotProp::on_selected()
{
    if (!texts_ || key_.empty())
        return;
    if (cursor_ == -1)
        cursor_ = static_cast<int>(text_of(key_).size());
    if (cursor_ >= 0 && !cursor_shown_) {
        std::wstring text = text_of(key_);
        // The text may have become shorter since the cursor was placed; a position beyond it moves
        // to the end.
        if (static_cast<int>(spot_->text().size()) < cursor_ || cursor_ > static_cast<int>(text.size()))
            cursor_ = static_cast<int>(text.size());
        store_with_cursor(std::move(text), cursor_);
    }
}

// Ends editing and takes the cursor out of the stored text. The undo and redo lists are kept.
void TextSpotProp::on_deselected()
{
    if (cursor_ < 0)
        return;
    if (cursor_shown_)
        remove_cursor_char();
    cursor_ = -1;
    cursor_shown_ = false;
}

void TextSpotProp::on_char(wchar_t c, bool ctrl)
{
    // Backspace is handled in on_key_down, so it must not be inserted here as a character as well.
    // With Ctrl held the key is a command and not text.
    if (cursor_ < 0 || ctrl || c == key_back || !texts_)
        return;
    std::wstring text = plain_text();
    const int at = std::min(cursor_, static_cast<int>(text.size()));
    snapshot(text);
    text.insert(text.begin() + at, c);
    edit(text, at + 1);
}

// The order of the tests matters: redo and paste are looked at before Shift ends the handling, and
// undo after it. Ctrl+Shift+Z therefore redoes, and Ctrl+Z without Shift undoes.
void TextSpotProp::on_key_down(int key, bool ctrl, bool shift)
{
    if (!texts_ || key_.empty())
        return;
    const bool editing = cursor_ >= 0;
    std::wstring text = plain_text();
    const int size = static_cast<int>(text.size());
    const int at = editing ? std::min(cursor_, size) : size;

    if (ctrl && shift && key == key_z) {
        step_history(undo_redo_->redo, undo_redo_->undo, text);
        return;
    }
    if (!editing)
        return;
    if (ctrl && key == key_v) {
        const std::wstring pasted = GuiHost::get().clipboard_text();
        // An empty clipboard returns before the snapshot, so it neither adds an undo step nor
        // clears the redo list.
        if (pasted.empty())
            return;
        snapshot(text);
        text.insert(at, pasted);
        edit(text, at + static_cast<int>(pasted.size()));
        return;
    }
    if (shift)
        return;
    if (ctrl && key == key_z) {
        step_history(undo_redo_->undo, undo_redo_->redo, text);
        return;
    }
    switch (key) {
    case key_back: {
        if (at == 0)
            return;
        // The two characters of a written line break go together: in "a\nb" with the cursor at 3
        // both are erased and the cursor moves to 1. The test at >= 2 keeps at - 2 from going
        // below zero.
        const int n = at >= 2 && is_line_escape(text, at - 2) ? 2 : 1;
        snapshot(text);
        text.erase(at - n, n);
        edit(text, at - n);
        return;
    }
    case key_return:
        snapshot(text);
        // This is one real line break character, not the written pair that is_line_escape looks
        // for.
        text.insert(text.begin() + at, L'\n');
        edit(text, at + 1);
        return;
    // Moving the cursor stores the text directly, without snapshot or edit, so it adds no undo
    // step and keeps the redo list.
    case key_end: store_with_cursor(text, size); return;
    case key_home: store_with_cursor(text, 0); return;
    case key_left:
        // Steps over a written line break as a whole, so the cursor never stops between its two
        // characters on the way left.
        if (at > 0)
            store_with_cursor(text, at - (at >= 2 && is_line_escape(text, at - 2) ? 2 : 1));
        return;
    case key_right:
        if (at < size)
            store_with_cursor(text, at + (is_line_escape(text, at) ? 2 : 1));
        return;
    case key_delete: {
        if (at >= size)
            return;
        // Looks forward from the cursor, where Backspace looks back, so the cursor keeps its
        // place.
        const int n = is_line_escape(text, at) ? 2 : 1;
        snapshot(text);
        text.erase(at, n);
        edit(text, at);
        return;
    }
    default: return;
    }
}

const char* RectHorAligmentPropertyValueSelecter::item(int32_t index) const
{
    // The order must match the words in set_horizontal and set_align, so that an index means the
    // same in both.
    static const char* const words[] = {"left", "center", "right"};
    return index >= 0 && index < 3 ? words[index] : nullptr;
}

// Gives null for an index outside 0 to 2. The words stand in the same order as in set_vertical.
const char* RectVerAligmentPropertyValueSelecter::item(int32_t index) const
{
    static const char* const words[] = {"top", "center", "bottom"};
    return index >= 0 && index < 3 ? words[index] : nullptr;
}

} // namespace tovak::popcap
