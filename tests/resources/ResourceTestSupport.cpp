#include "ResourceTestSupport.h"

#include "support/TestSupport.h"

#include "tovak/File.h"
#include "tovak/LogChannel.h"

#include "win32/Clock.h"

#include <chrono>
#include <thread>

namespace restest {

FakeClock::FakeClock()
{
    win32::set_time_source([this] { return ns_.load(); });
}

FakeClock::~FakeClock() { win32::set_time_source({}); }

bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

std::string log_of(const std::function<void()>& fn)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("test.log");
    const int rc = testsupport::run_in_child([&] {
        tovak::default_log_stream().buffer()->set_file(path, tovak::file_write | tovak::file_create);
        try {
            fn();
        } catch (...) {
            return 2;
        }
        tovak::default_log_stream().flush();
        return 0;
    });
    std::string text = testsupport::read_file(path);
    if (rc != 0)
        text += "\n<child failed>";
    return text;
}

Started::Started(uint32_t threads, const std::string& state_path, uint32_t stamp)
{
    grm = std::make_unique<GroupResourceManager>(memory.meter());
    grm->register_loader(S("img"), loader);
    grm->set_thread_count(threads);
    grm->start(state_path, "", stamp);
}

} // namespace restest
