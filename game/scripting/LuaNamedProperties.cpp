/*
 * Gives scripts typed access to parameters held as text: the string, number and boolean getters
 * start from an empty, zero or false result, which is what remains when the lookup writes nothing.
 */
#include "game/scripting/LuaNamedProperties.h"

namespace tovak::popcap_game {

std::string LuaNamedProperties::string(const std::string& key) const
{
    std::string text;
    properties_.get_text(BasicStrDup(key), text);
    return text;
}

float LuaNamedProperties::number(const std::string& key) const
{
    float value = 0;
    properties_.get_float(BasicStrDup(key), value);
    return value;
}

bool LuaNamedProperties::boolean(const std::string& key) const
{
    bool value = false;
    properties_.get_bool(BasicStrDup(key), value);
    return value;
}

void LuaNamedProperties::set_value(const std::string& key, const std::string& value)
{
    properties_.set_text(BasicStrDup(key), value);
}

} // namespace tovak::popcap_game
