#pragma once
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
// Fake resources, loaders, memory meters and clocks for the resource tests.
#include "resources/GroupResourceManager.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace restest {

using tovak::BasicStrDup;
using tovak::resources::GroupResourceManager;
using tovak::resources::MemoryMeter;
using tovak::resources::Resource;

inline BasicStrDup S(const std::string& s) { return BasicStrDup(s); }

class FakeResource : public Resource {
public:
    FakeResource(const std::string& path, const std::string& options, bool empty, uint32_t size)
        : Resource(S(path), S(options)), empty_(empty), size_(size)
    {}
    uint32_t memory_size() const override { return empty_ ? 0 : size_; }
    bool is_empty() const override { return empty_; }
    bool is_in_use() const override { return in_use.load(); }
    void refresh() override
    {
        ++refreshes;
        if (on_refresh)
            on_refresh();
    }

    std::atomic<bool> in_use{false};
    std::atomic<int> refreshes{0};
    std::function<void()> on_refresh;

private:
    bool empty_;
    uint32_t size_;
};

// Makes a FakeResource of `size` bytes, empty when `exists` says the path is missing. `during` runs
// inside create (to block, to advance a clock, or to load dependencies).
class FakeLoader : public tovak::resources::ResourceLoader {
public:
    std::function<bool(const std::string&)> exists = [](const std::string&) { return true; };
    std::function<void(const std::string&)> during;
    uint32_t size = 100;
    bool keep = false; // hold every created resource, so the manager never holds the only reference

    std::shared_ptr<Resource> create(const std::string& path, const std::string& options) override
    {
        if (during)
            during(path);
        auto r = std::make_shared<FakeResource>(path, options, !exists(path), size);
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(path);
        if (keep)
            kept_.push_back(r);
        return r;
    }
    std::vector<std::string> calls() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    size_t call_count() const { return calls().size(); }
    size_t calls_starting(const std::string& prefix) const
    {
        size_t n = 0;
        for (const auto& c : calls())
            n += c.rfind(prefix, 0) == 0;
        return n;
    }
    void drop_kept()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        kept_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::shared_ptr<Resource>> kept_;
};

// A machine of `total` bytes on which every probe block is granted; the process uses `used`
// bytes (0: cannot be measured) and the system's available commit is not measured.
struct FakeMemory {
    std::atomic<uint64_t> used{0};
    std::atomic<uint32_t> looks{0}; // how often the process's memory was asked
    MemoryMeter meter(uint64_t total = 4096ull << 20)
    {
        MemoryMeter m;
        m.total_physical = [total] { return std::optional<uint64_t>(total); };
        m.process_private = [this]() -> std::optional<uint64_t> {
            ++looks;
            const uint64_t u = used.load();
            return u ? std::optional<uint64_t>(u) : std::nullopt;
        };
        m.probe = [](uint32_t count, uint64_t block) { return count * block; };
        return m;
    }
};

// Replaces the system clock with one the test moves; restores the previous clock at the end.
class FakeClock {
public:
    void advance_ms(int64_t ms) { clock_.advance(ms * 1000000); }

private:
    testsupport::ManualClock clock_{1000000000};
};

using testsupport::eventually;

using testsupport::log_of;

// A started manager (no loading threads unless asked) with a fake loader under "img".
struct Started {
    FakeMemory memory;
    std::shared_ptr<FakeLoader> loader = std::make_shared<FakeLoader>();
    std::unique_ptr<GroupResourceManager> grm;
    explicit Started(uint32_t threads = 0, const std::string& state_path = {}, uint32_t stamp = 2);
};

} // namespace restest
