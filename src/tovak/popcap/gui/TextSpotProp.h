#pragma once
// Editable text spots: a text spot whose look comes from editable properties and whose text comes
// from the skin's language text table by a key, with a typing effect that makes the characters
// appear in groups ("chars_per_time" every "time_appear" seconds). With "debug/@can_edit_text" on
// and on-screen property editing present, the text can be typed in place at a visible cursor "_",
// with undo (Ctrl+Z) and redo (Ctrl+Shift+Z). Also the value selecters of the alignment words and
// the font loader used when none is given.
#include "properties/ValueSelecter.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Spot.h"

#include <functional>
#include <list>
#include <memory>
#include <string>

namespace tovak::popcap {

class Control;
class LanguageText;
class PopCapPropertyHolder;
class PropertySpotHolder;

// Fonts by name from the skin: its font of that resource id, else the font file of that path. The
// last font is kept for a repeated name.
class UniversalFontLoader : public FontLoader {
public:
    std::shared_ptr<Sexy::Font> load(const std::string& name) override;

private:
    std::shared_ptr<Sexy::Font> fallback_;
    std::shared_ptr<Sexy::Font> last_;
    std::string last_name_;
};

class TextSpotProp {
public:
    struct UndoRedo {
        std::list<std::wstring> undo; // newest first
        std::list<std::wstring> redo; // newest first
        std::wstring current;         // the text last stored by an edit
    };

    // Virtual-key codes the editing reacts to.
    enum Key : int {
        key_back = 0x08,
        key_return = 0x0D,
        key_end = 0x23,
        key_home = 0x24,
        key_left = 0x25,
        key_right = 0x27,
        key_delete = 0x2E,
        key_v = 'V',
        key_z = 'Z',
    };
    static constexpr wchar_t cursor_char = L'_';

    TextSpotProp(Control* owner, const std::string& path, const std::string& text_key,
                 const std::string& spot_manager_id, const std::string& text_manager_id);
    TextSpotProp(Control* owner, const std::string& path, std::shared_ptr<FontLoader> font_loader,
                 const std::string& text_key, const std::string& spot_manager_id, const std::string& text_manager_id);
    ~TextSpotProp();
    TextSpotProp(const TextSpotProp&) = delete;
    TextSpotProp& operator=(const TextSpotProp&) = delete;

    const std::shared_ptr<TextSpot>& spot() const { return spot_; }
    PropertySpotHolder& spot_holder() const { return *spot_holder_; }
    PopCapPropertyHolder& text_holder() const { return *text_holder_; }
    bool has_texts() const { return texts_ != nullptr; }
    bool has_font_loader() const { return font_loader_ != nullptr; }

    // A new key leaves editing (the cursor character leaves the old key's text), shows the key's
    // text and restarts the typing; the same key changes nothing.
    void set_text_key(const std::string& key);
    // Stores the key and puts its text on the spot as it is: no clean-up, no new entry, no restart.
    void set_text_key_quietly(const std::string& key);
    const std::string& text_key() const { return key_; }
    // Puts the key's text on the spot; a key without an entry gets an empty one.
    void show_text();

    // Typing runs only for a positive time_appear; 0 or a negative one shows the text as set.
    void set_appear(int chars_per_time, float time_appear);
    void restart_appear();
    void advance_appear(float seconds);
    bool is_appear_done() const;
    int chars_per_time() const { return chars_per_time_; }
    float time_appear() const { return time_appear_; }
    int visible_chars() const { return visible_chars_; }
    int fading_chars() const { return fading_chars_; }
    float fade_fraction() const { return fade_fraction_; }

    void set_text_changed_callback(std::function<void()> f);

    int cursor() const { return cursor_; }
    void set_cursor(int cursor) { cursor_ = cursor; }
    bool is_cursor_shown() const { return cursor_shown_; }
    void set_cursor_shown(bool shown) { cursor_shown_ = shown; }
    const std::shared_ptr<UndoRedo>& undo_redo() const { return undo_redo_; }

    // The editing, as the on-screen editor's listener delivers it.
    void on_selected();
    void on_deselected();
    void on_char(wchar_t c, bool ctrl);
    void on_key_down(int key, bool ctrl, bool shift);

    // The selecter later constructions register for "font" (none by default).
    static void set_font_selecter(properties::SelecterPtr selecter);

private:
    void register_properties();
    std::wstring text_of(const std::string& key) const;
    // The stored text without the cursor character.
    std::wstring plain_text() const;
    // Stores the text with the cursor character at the cursor and shows it.
    void store_with_cursor(std::wstring text, int cursor);
    void remove_cursor_char();
    void snapshot(const std::wstring& plain);
    void edit(const std::wstring& text, int cursor); // a change after a snapshot
    void step_history(std::list<std::wstring>& from, std::list<std::wstring>& to, const std::wstring& text);
    void set_horizontal(const std::string& word);
    void set_vertical(const std::string& word);
    void set_align(const std::string& word);

    std::shared_ptr<LanguageText> texts_;
    std::shared_ptr<TextSpot> spot_;
    std::shared_ptr<FontLoader> font_loader_;
    std::unique_ptr<PropertySpotHolder> spot_holder_;
    std::unique_ptr<PopCapPropertyHolder> text_holder_;
    std::string key_;
    int cursor_ = -1;
    bool cursor_shown_ = false;
    std::shared_ptr<UndoRedo> undo_redo_;
    int chars_per_time_ = 0;
    float time_appear_ = 0;
    bool typing_ = false;
    int visible_chars_ = 0;
    int fading_chars_ = 0;
    float fade_fraction_ = 0;
    float elapsed_ = 0;
};

// The alignment words offered to the property editor.
class RectHorAligmentPropertyValueSelecter : public properties::StringListPropertyValueSelecter {
public:
    bool flag_a() const override { return false; }
    bool flag_b() const override { return false; }
    bool flag_c() const override { return false; }
    int32_t count() const override { return 3; }
    const char* item(int32_t index) const override; // "left", "center", "right"; null otherwise
};

class RectVerAligmentPropertyValueSelecter : public properties::StringListPropertyValueSelecter {
public:
    bool flag_a() const override { return false; }
    bool flag_b() const override { return false; }
    bool flag_c() const override { return false; }
    int32_t count() const override { return 3; }
    const char* item(int32_t index) const override; // "top", "center", "bottom"; null otherwise
};

} // namespace tovak::popcap
