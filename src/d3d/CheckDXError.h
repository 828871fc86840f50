#pragma once
// The renderer's check of Direct3D results: a failure is logged with its symbolic name on the
// "CheckDXError" channel and kept as the last failure text; nothing is thrown.
#include <string>

#include "d3d9/d3d9types.h"

namespace Sexy {

// True when the result is a failure; the text is message + ": " + the result's name.
bool CheckDXError(HRESULT result, const char* message);
const std::string& last_dx_error_text();
HRESULT last_dx_error_result();
void clear_last_dx_error();

} // namespace Sexy
