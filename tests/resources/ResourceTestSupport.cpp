/*
 * Prepares a manager on the fake memory meter, registering the "img" loader and setting the thread
 * count before start, with no fallback path.
 */
#include "ResourceTestSupport.h"

#include "support/TestSupport.h"

#include "tovak/File.h"
#include "tovak/LogChannel.h"

#include "win32/Clock.h"

#include <chrono>
#include <thread>

namespace restest {

Started::Started(uint32_t threads, const std::string& state_path, uint32_t stamp)
{
    grm = std::make_unique<GroupResourceManager>(memory.meter());
    grm->register_loader(S("img"), loader);
    grm->set_thread_count(threads);
    grm->start(state_path, "", stamp);
}

} // namespace restest
