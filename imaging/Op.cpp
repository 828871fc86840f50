/*
 * Sends allocation and release of operations, derived ones included, to the global heap.
 */
#include "imaging/Op.h"

#include <new>

namespace tovak::g {

Op::~Op() = default;

void* Op::operator new(std::size_t size) { return ::operator new(size); }
void Op::operator delete(void* p) noexcept { ::operator delete(p); }

} // namespace tovak::g
