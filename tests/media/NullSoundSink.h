#pragma once
// A sound manager on the null sink with no update thread, for tests that tick it by hand.
#include "media/DSoundManager.h"

namespace soundtest {

inline Sexy::DSoundManager::Options null_sink()
{
    Sexy::DSoundManager::Options o;
    o.backend = "null";
    o.update_thread = false;
    return o;
}

} // namespace soundtest
