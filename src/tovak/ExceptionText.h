#pragma once
// What a catch-all handler tells the log of the exception it caught.
#include <string>

namespace tovak {

// Inside a handler: the message of the exception being handled ("what()"), or "an exception of
// unknown kind" for one outside the standard family; "no exception" outside a handler.
std::string current_exception_text();

} // namespace tovak
