#pragma once
// A dynamic_cast for calls that cast objects of one class over and over (a scene handed to every
// condition test of a refresh): the last dynamic type seen, with where the pointer stood in its
// object, keeps where the cast landed, so a repeat costs a typeid and an offset. The answer is the
// cast's own: an object's layout follows its dynamic type and the base it is reached through, and a
// type seen under another type_info address is simply cast again. One entry per thread and cast.
#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace tovak {

template <class T, class U>
T* cached_dynamic_cast(U* object)
{
    static_assert(std::is_polymorphic_v<U>, "a cached cast starts from a polymorphic class");
    if (!object)
        return nullptr;
    struct Landing {
        const std::type_info* type = nullptr;
        std::ptrdiff_t from_top = 0;
        std::ptrdiff_t offset = 0;
        bool found = false;
    };
    thread_local Landing last;
    const std::type_info* type = &typeid(*object);
    const char* top = static_cast<const char*>(dynamic_cast<const void*>(object));
    const std::ptrdiff_t from_top = reinterpret_cast<const char*>(object) - top;
    if (last.type != type || last.from_top != from_top) {
        T* cast = dynamic_cast<T*>(object);
        last = {type, from_top, cast ? reinterpret_cast<const char*>(cast) - top : 0, cast != nullptr};
        return cast;
    }
    return last.found ? reinterpret_cast<T*>(const_cast<char*>(top) + last.offset) : nullptr;
}

} // namespace tovak
