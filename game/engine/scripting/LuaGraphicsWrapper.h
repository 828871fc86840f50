#pragma once
// "Graphics": a script's drawing context over the framework's graphics of one draw call. The wrapper
// made for the call owns the handle and clears it when it ends; copies (what a script is handed and
// may keep) share the handle, so a kept copy draws nothing afterwards. Positions are pixels of the
// graphics; float coordinates are rounded half away from zero.
#include "game/scripting/ScriptValueTypes.h"

#include <memory>
#include <string>

namespace Sexy {
class Font;
class Graphics;
} // namespace Sexy

namespace tovak::popcap_game::kr_engine {

class LuaGraphicsWrapper {
public:
    explicit LuaGraphicsWrapper(Sexy::Graphics& g);
    LuaGraphicsWrapper(const LuaGraphicsWrapper& other) : handle_(other.handle_) {}
    LuaGraphicsWrapper& operator=(const LuaGraphicsWrapper&) = delete;
    ~LuaGraphicsWrapper();

    void set_color(unsigned char r, unsigned char g, unsigned char b) { set_color(r, g, b, 255); }
    void set_color(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    void set_color(const LuaColor& color);
    void draw_line(float x1, float y1, float x2, float y2);
    void draw_line(const ScriptPosition& from, const ScriptPosition& to);
    void draw_rect(int x, int y, unsigned width, unsigned height);
    void draw_rect(const LuaRectangle& rect);
    void fill_rect(int x, int y, unsigned width, unsigned height);
    void fill_rect(const LuaRectangle& rect);
    // The text in the system font "Courier New" of the size, its top at y, clipped to the screen.
    void draw_text(int x, int y, const std::string& text, unsigned size = 12);
    void draw_text(const ScriptPosition& at, const std::string& text, unsigned size = 12);
    // The skin's text of the key in the current game's font of the id, centred in the rectangle.
    void draw_text_font(const std::string& font_id, const LuaRectangle& rect, const std::string& key);
    // The centring of draw_text_font with a given font and text.
    void draw_centred_text(const std::shared_ptr<Sexy::Font>& font, const LuaRectangle& rect, const std::wstring& text);

    // The graphics of the call in progress; null once it has returned.
    Sexy::Graphics* graphics() const { return *handle_; }

private:
    std::shared_ptr<Sexy::Graphics*> handle_;
    bool owner_ = false;
};

} // namespace tovak::popcap_game::kr_engine
