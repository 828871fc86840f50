#pragma once
// The link to the optional Lua debugger window module "LuaDebug": loaded on the first show or hide;
// when it is absent every operation does nothing. Scripts print into the window through it.
#include <map>
#include <string>

namespace tovak::luadebug_wnd {

// What the module may ask of the program.
class LuaDebugCallback {
public:
    virtual ~LuaDebugCallback() = default;
    virtual void* lua_state() = 0;
    virtual std::map<std::string, std::string>* texts() = 0;
};

// The module's window, returned by its export "lua_debug_interface" (no arguments).
class LuaDebugWindow {
public:
    virtual ~LuaDebugWindow() = default; // not called by the program
    virtual void set_callback(LuaDebugCallback* callback) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void clear() = 0;
    virtual void print(const char* text) = 0;
    virtual void print_html(const char* text) = 0;
};

using InterfaceExport = LuaDebugWindow* (*)();

} // namespace tovak::luadebug_wnd

namespace tovak::lua_debug_wnd {

class DebugLuaWndCallback : public luadebug_wnd::LuaDebugCallback {
public:
    ~DebugLuaWndCallback() override;
    void* lua_state() override { return state_; }
    std::map<std::string, std::string>* texts() override { return &texts_; }

    void set_lua_state(void* state) { state_ = state; }
    void show();
    void hide();
    void toggle() { shown_ ? hide() : show(); }
    bool is_shown() const { return shown_; }
    bool is_loaded() const { return window_ != nullptr; }
    void print(const std::string& text);
    void print_html(const std::string& text);
    void clear();

private:
    void load();

    void* state_ = nullptr;
    luadebug_wnd::LuaDebugWindow* window_ = nullptr;
    std::map<std::string, std::string> texts_;
    void* module_ = nullptr;
    luadebug_wnd::InterfaceExport export_ = nullptr;
    bool shown_ = false;
    bool load_tried_ = false;
};

DebugLuaWndCallback& instance();
// Unregisters from the module, unloads it and deletes the callback object.
void release();

} // namespace tovak::lua_debug_wnd
