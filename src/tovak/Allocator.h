#pragma once
// A process-wide stack of allocators for the raw records object streams read without a factory.
// Constructing an allocator makes it current; destroying it makes the previous one current again.
// Not guarded: only the thread that reads raw records pushes and pops allocators.
#include <cstddef>

namespace tovak {

class Allocator {
public:
    Allocator();
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;
    virtual ~Allocator();

    // Memory from the current allocator; raises tovak::Exception when it answers null.
    static void* allocate(size_t size);
    static void free(void* memory);
    static Allocator& current();

protected:
    struct DefaultTag {};
    explicit Allocator(DefaultTag) {} // the default allocator: never pushed

    virtual void* do_allocate(size_t size) = 0; // null when exhausted
    virtual void do_free(void* memory) = 0;

private:
    Allocator* next_ = nullptr;
    bool pushed_ = false;
};

} // namespace tovak
