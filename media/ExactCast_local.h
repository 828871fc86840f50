#pragma once
// A downcast for the paths that run on every draw: an object of the class itself is recognised by
// its type record alone, and only others (subclasses, other classes) go through dynamic_cast.
#include <typeinfo>

namespace Sexy::detail {

template <class T, class From>
T* exact_or_dynamic_cast(From* p)
{
    if (!p)
        return nullptr;
    if (&typeid(*p) == &typeid(T))
        return static_cast<T*>(p);
    return dynamic_cast<T*>(p);
}

} // namespace Sexy::detail
