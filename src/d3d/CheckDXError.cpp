/*
 * Turns a failed Direct3D result into text, writes it to a log channel and keeps it with its code
 * for later queries.
 */
#include "d3d/CheckDXError.h"

#include "d3d9/dxerr.h"
#include "tovak/LogChannel.h"

namespace Sexy {

namespace {

std::string g_text;
HRESULT g_result = 0;

const tovak::LogChannel& channel()
{
    static const tovak::LogChannel c("CheckDXError", 1, 0);
    return c;
}

} // namespace

bool CheckDXError(HRESULT result, const char* message)
{
    // Success leaves the earlier failure in place until another failure or clear_last_dx_error
    // replaces it.
    if (SUCCEEDED(result))
        return false;
    g_text = std::string(message ? message : "") + ": " + DXGetErrorString(result);
    g_result = result;
    if (auto s = channel().stream())
        s << g_text << std::endl;
    return true;
}

const std::string& last_dx_error_text() { return g_text; }
HRESULT last_dx_error_result() { return g_result; }

void clear_last_dx_error()
{
    g_text.clear();
    g_result = 0;
}

} // namespace Sexy
