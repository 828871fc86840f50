#pragma once
// Report, then throw, the standard logic, domain and runtime errors.
#include "tovak/Exception.h"

#include <string>

namespace tovak {

[[noreturn]] void throw_logic_error(const SourceLocation& where, const std::string& message);
[[noreturn]] void throw_domain_error(const SourceLocation& where, const std::string& message);
[[noreturn]] void throw_runtime_error(const SourceLocation& where, const std::string& message);

} // namespace tovak
