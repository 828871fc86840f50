#pragma once
// Errors come in two tiers.
//  - Bad data (a file, a package, a saved game, level data, a script) raises the named tovak error
//    (TOVAK_RAISE with tovak::Exception or its subclass, Exception.h); the caller reports it and the
//    game goes on.
//  - A broken invariant of our own code is checked with TOVAK_VERIFY, in every build: a failed check
//    logs the failure, writes the crash dump and its report (which starts with the failed check) and
//    ends the process as an abort does. Never use it for anything a file or a player can cause.
#include "tovak/Exception.h"

namespace tovak {

// Logs "Verification failed: <where><condition> (<text>)", writes the crash dump and ends.
[[noreturn]] void verify_failed(const SourceLocation& where, const char* condition, const char* text) noexcept;

} // namespace tovak

#define TOVAK_VERIFY(condition, text)                                                                                  \
    ((condition) ? (void)0 : ::tovak::verify_failed(TOVAK_HERE(__PRETTY_FUNCTION__), #condition, (text)))
