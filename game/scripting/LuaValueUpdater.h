#pragma once
// An updater that calls a script function with the new text of an attribute, after up to two extra
// values given when it was made ("notify_updater").
#include "properties/PropertyValueUpdaterBase.h"

#include <luabind/object.hpp>

namespace tovak::popcap_game {

class LuaValueUpdater : public properties::PropertyValueUpdaterBase {
public:
    // Invalid objects stand for "none".
    LuaValueUpdater(luabind::object function, luabind::object first = {}, luabind::object second = {});
    ~LuaValueUpdater() override;

    // Calls function (text), (a, text) or (a, b, text); a failing call is shown by the script error
    // box and then ignored, so that the attribute's other updaters still run.
    void apply(const std::string& text) override;

private:
    luabind::object function_;
    luabind::object first_;
    luabind::object second_;
};

// The script function "notify_updater" in its three forms.
properties::PropertyValueUpdaterPtr notify_updater(const luabind::object& function);
properties::PropertyValueUpdaterPtr notify_updater(const luabind::object& function, const luabind::object& a);
properties::PropertyValueUpdaterPtr notify_updater(const luabind::object& function, const luabind::object& a,
                                                   const luabind::object& b);

} // namespace tovak::popcap_game
