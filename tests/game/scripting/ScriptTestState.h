#pragma once
// The host's script state with the base classes registered, and snippets run in it.
#include <string>

struct lua_State;

namespace scripttest {

lua_State* state(); // the host's state, base classes registered

// Runs a chunk; false and the error text when it fails.
bool run(const std::string& chunk, std::string* error = nullptr);
// tostring of an expression's value; the error text prefixed with "error: " when it fails.
std::string eval(const std::string& expression);

} // namespace scripttest
