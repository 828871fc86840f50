/*
 * Carries a property change into a script: apply calls the stored function with the extra values
 * and the new text, and logs whatever is thrown instead of passing it on. The notify_updater forms
 * differ only in how many extra values they store, and apply picks the argument list from which of
 * them are valid.
 */
#include "game/scripting/LuaValueUpdater.h"

#include "game/scripting/ScriptHost.h"

#include "tovak/ExceptionText.h"
#include "tovak/LogChannel.h"

#include <luabind/luabind.hpp>

namespace tovak::popcap_game {

LuaValueUpdater::LuaValueUpdater(luabind::object function, luabind::object first, luabind::object second)
    : function_(std::move(function)), first_(std::move(first)), second_(std::move(second))
{}

LuaValueUpdater::~LuaValueUpdater()
{
    // The references go in this order: the function, then the second and the first value.
    function_ = luabind::object();
    // Left to themselves the members would go in reverse order of declaration, with function_
    // last, so the order is written out here.
    second_ = luabind::object();
    first_ = luabind::object();
}

void LuaValueUpdater::apply(const std::string& text)
{
    try {
        ScriptCallBudget budget("value updater");
        // The first invalid value ends the argument list: when first_ is invalid, second_ is not
        // looked at.
        if (!first_.is_valid())
            luabind::call_function<void>(function_, text);
        else if (!second_.is_valid())
            luabind::call_function<void>(function_, first_, text);
        else
            luabind::call_function<void>(function_, first_, second_, text);
    } catch (...) { // shown by the error handler too; the other updaters of the attribute go on
        if (auto s = logs::error().stream())
            s << "a script's value updater failed: " << current_exception_text() << std::endl;
    }
}

properties::PropertyValueUpdaterPtr notify_updater(const luabind::object& function)
{
    return std::make_shared<LuaValueUpdater>(function);
}

properties::PropertyValueUpdaterPtr notify_updater(const luabind::object& function, const luabind::object& a)
{
    return std::make_shared<LuaValueUpdater>(function, a);
}

properties::PropertyValueUpdaterPtr notify_updater(const luabind::object& function, const luabind::object& a,
                                                   const luabind::object& b)
{
    return std::make_shared<LuaValueUpdater>(function, a, b);
}

} // namespace tovak::popcap_game
