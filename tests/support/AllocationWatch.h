#pragma once
// Counts the test program's global operator new and delete while a watch lives: how many blocks
// are still held that were not held when the watch started, and the largest single request. A
// program that uses a watch has the counting operators linked in.
#include <cstddef>
#include <cstdint>

namespace testsupport {

class AllocationWatch {
public:
    AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    // Blocks allocated minus blocks freed since the watch started.
    int64_t blocks_held() const;
    // The largest size one operator new asked for since the watch started.
    size_t largest_request() const;

private:
    int64_t start_;
};

} // namespace testsupport
