#pragma once
// The one-line text entry of the toolkit: the framework's edit widget with a skin-driven look, a
// background image and callbacks for Enter, changes and a character filter. It is a framework
// widget that adds itself to a parent widget.
#include "sexy/EditWidget.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Sexy {
class Image;
class WidgetContainer;
} // namespace Sexy

namespace tovak::popcap {

class EditBox : public Sexy::EditWidget {
public:
    EditBox(Sexy::WidgetContainer* parent, const std::string& path);
    explicit EditBox(Sexy::WidgetContainer* parent);
    ~EditBox() override;

    void Update() override;
    void Draw(Sexy::Graphics* g) override;
    virtual bool allow_key(Sexy::KeyCode key);
    virtual bool allow_char(wchar_t ch);
    virtual bool allow_text(const std::wstring& text);

    void set_text(const std::wstring& text) { SetText(text, true); }
    const std::wstring& text() const { return mString; }
    void set_font(std::shared_ptr<Sexy::Font> font) { SetFont(std::move(font)); }
    void set_background(std::shared_ptr<Sexy::Image> image);
    void set_max_chars(int count) { mMaxChars = count; }
    void set_max_pixels(int pixels) { mMaxPixels = pixels; }
    void set_background_color(const Sexy::Color& c) { SetColor(COLOR_BKG, c); }
    void set_border_color(const Sexy::Color& c) { SetColor(COLOR_OUTLINE, c); }
    void set_text_color(const Sexy::Color& c) { SetColor(COLOR_TEXT, c); }
    void set_hilite_color(const Sexy::Color& c) { SetColor(COLOR_HILITE, c); }
    void set_hilite_text_color(const Sexy::Color& c) { SetColor(COLOR_HILITE_TEXT, c); }
    void set_on_enter(std::function<void(const std::wstring&)> f);
    void set_on_change(std::function<void()> f);
    void set_char_filter(std::function<bool(wchar_t)> f);

    void notify_enter(); // the listener's Enter: calls on_enter with the text

    struct Impl;

private:
    void load(const std::string& path);
    std::unique_ptr<Impl> impl;
};

namespace impl {

class EBListener : public Sexy::EditListener {
public:
    void EditWidgetText(int id, const std::wstring& text) override;
    bool AllowKey(int id, Sexy::KeyCode key) override;
    bool AllowChar(int id, wchar_t ch) override;
    bool AllowText(int id, const std::wstring& text) override;
};

// One per process: the edit boxes by id; ids start at 1 and are never reused during a run.
class EditBoxRegistry {
public:
    static EditBoxRegistry& instance();
    int add(EditBox* box);
    void bind(int id, EditBox* box);
    void remove(int id);
    EditBox* find(int id) const;
    EBListener* listener() { return &listener_; }

private:
    std::map<int, EditBox*> boxes_;
    int counter_ = 0;
    EBListener listener_;
};

} // namespace impl

} // namespace tovak::popcap
