/*
 * Owns the one object that links the program to the debugger window and passes calls on to it.
 * show and hide first run load, while print, print_html and clear reach only a window already
 * loaded.
 */
#include "tovak/LuaDebugWnd.h"

#include "win32/Library.h"

#include <memory>

namespace tovak::lua_debug_wnd {

namespace {
std::unique_ptr<DebugLuaWndCallback>& slot()
{
    static std::unique_ptr<DebugLuaWndCallback> callback;
    return callback;
}
} // namespace

DebugLuaWndCallback::~DebugLuaWndCallback()
{
    if (!module_)
        return;
    // The module must drop its pointer to this object before the object dies, and the window may
    // not be touched once the library is unloaded.
    luadebug_wnd::LuaDebugWindow* window = window_;
    window_ = nullptr;
    if (window)
        window->set_callback(nullptr);
    win32::free_library(module_);
}

void DebugLuaWndCallback::load()
{
    if (load_tried_)
        return;
    // Set before the attempt, so a missing module is looked for just once per object.
    load_tried_ = true;
    module_ = win32::load_library("LuaDebug");
    if (!module_)
        return;
    export_ = reinterpret_cast<luadebug_wnd::InterfaceExport>(win32::library_symbol(module_, "lua_debug_interface"));
    if (!export_)
        return;
    if (luadebug_wnd::LuaDebugWindow* window = export_()) {
        window->set_callback(this);
        window_ = window;
    }
}

void DebugLuaWndCallback::show()
{
    load();
    if (!window_)
        return;
    shown_ = true;
    window_->show();
}

void DebugLuaWndCallback::hide()
{
    load();
    if (!window_)
        return;
    shown_ = false;
    window_->hide();
}

void DebugLuaWndCallback::print(const std::string& text)
{
    if (window_)
        window_->print(text.c_str());
}

void DebugLuaWndCallback::print_html(const std::string& text)
{
    if (window_)
        window_->print_html(text.c_str());
}

void DebugLuaWndCallback::clear()
{
    if (window_)
        window_->clear();
}

DebugLuaWndCallback& instance()
{
    if (!slot())
        slot() = std::make_unique<DebugLuaWndCallback>();
    return *slot();
}

// References from instance() die here; the next call makes a new object, which may load the module
// again.
void release() { slot().reset(); }

} // namespace tovak::lua_debug_wnd
