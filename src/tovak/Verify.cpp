#include "tovak/Verify.h"

#include "tovak/CrashDump.h"
#include "tovak/LogChannel.h"
#include "tovak/LogStream.h"

#include <cstdlib>
#include <string>

namespace tovak {

void verify_failed(const SourceLocation& where, const char* condition, const char* text) noexcept
{
    try {
        std::string line = "Verification failed: " + location_text(where) + (condition ? condition : "");
        if (text && *text)
            line += std::string(" (") + text + ")";
        if (auto s = logs::error().stream())
            s << line << std::endl;
        default_log_stream().flush();
        set_crash_note(line);
    } catch (...) {
        // Out of memory while describing the failure: the dump is still written.
    }
    // The abort goes through the crash filter, which writes the dump and the report.
    install_dump_exception_filter();
    std::abort();
}

} // namespace tovak
