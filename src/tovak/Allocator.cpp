/*
 * Sends the static allocate and free calls to the top of a stack linked through the allocators
 * themselves, or to a heap-backed default when the stack is empty. Because free asks whichever
 * allocator is current, memory has to be returned while the one that supplied it is on top.
 */
#include "tovak/Allocator.h"

#include "tovak/Exception.h"
#include "tovak/Verify.h"

#include <new>

namespace tovak {

namespace {

Allocator* g_current = nullptr;

class GlobalAllocator : public Allocator {
public:
    // The tag selects the constructor that does not push, so creating the default leaves g_current
    // alone.
    GlobalAllocator() : Allocator(DefaultTag{}) {}

protected:
    // The nothrow form answers null on exhaustion, which allocate turns into the library's own
    // exception.
    void* do_allocate(size_t size) override { return ::operator new(size, std::nothrow); }
    void do_free(void* memory) override { ::operator delete(memory); }
};

Allocator& default_allocator()
{
    static GlobalAllocator* a = new GlobalAllocator; // outlives every static user
    return *a;
}

} // namespace

Allocator::Allocator() : next_(g_current), pushed_(true) { g_current = this; }

Allocator::~Allocator()
{
    if (!pushed_)
        return;
    // Allocators live in nested scopes; one destroyed under another would leave a dangling current.
    TOVAK_VERIFY(g_current == this, "allocators are destroyed in the reverse order of their construction");
    g_current = next_;
}

Allocator& Allocator::current() { return g_current ? *g_current : default_allocator(); }

void* Allocator::allocate(size_t size)
{
    void* p = current().do_allocate(size);
    if (!p)
        TOVAK_RAISE("tovak::Allocator::allocate", Exception("Allocator: Memory allocation failed."));
    return p;
}

void Allocator::free(void* memory) { current().do_free(memory); }

} // namespace tovak
