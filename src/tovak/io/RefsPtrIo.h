#pragma once
// Saving and loading reference pointers and shared pointers, so that every reference to one object
// within one stream comes back as a reference to one object. A handle is an object record followed
// by a raw record of its count block ("long", 4 bytes, the strong count written as 0).
#include "tovak/Factory.h"
#include "tovak/RefsPtr.h"
#include "tovak/io/BoostRegistry.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/Object.h"

#include <memory>
#include <type_traits>

namespace tovak::io {

namespace detail {

inline void save_refs(OStream& out, const Object* object, PtrRefs* refs)
{
    out.save_object(object, object ? object->class_name() : "", false);
    if (!object || !refs) {
        out.save_raw_object(nullptr, 0, "long", false);
        return;
    }
    // The strong count is stored as 0 and restored afterwards.
    struct Restore {
        PtrRefs* refs;
        int32_t strong;
        ~Restore() { refs->strong = strong; }
    } restore{refs, refs->strong};
    refs->strong = 0;
    out.save_raw_object(&refs->strong, sizeof(int32_t), "long", false);
}

} // namespace detail

template <class T>
void save_refs_ptr(OStream& out, const RefsPtr<T>& handle)
{
    detail::save_refs(out, handle.get(), handle.refs());
}

template <class T>
void load_refs_ptr(IStream& in, RefsPtr<T>& handle)
{
    static_assert(std::is_base_of_v<Object, T>, "reference pointers are saved for io::Object classes");
    handle.reset();
    Object* object = in.load_object(nullptr);
    // A new object stays with the stream (deleted at its end) until a new count block takes it,
    // so that neither a damaged record nor a failure raised while reading its block loses it. An
    // object its own record referred back to has its block already: that block owns it.
    if (in.last_object_created() && !in.count_block_of(static_cast<const Object*>(object)))
        in.keep_orphan(object);
    T* typed = object ? dynamic_cast<T*>(object) : nullptr;
    if (object && !typed) {
        in.setstate(Stream::fail); // the stream names an object of another class here
        return;
    }
    RefsIoFactory<T> factory(typed);
    void* strong = in.load_object_ptr(&factory);
    // A block made here that no handle takes owns no reference of its object; the stream deletes
    // it at its end (a later back-reference may still name it).
    auto drop_new_block = [&] {
        if (factory.created() && strong == &factory.created()->strong) {
            factory.created()->strong = factory.created()->weak = 0;
            in.keep_stray_block(factory.created());
        }
    };
    if (!strong || !typed) {
        if (strong)
            drop_new_block(); // a count block for a null object
        if (typed && in.good())
            in.setstate(Stream::fail); // an object without a count block
        return;
    }
    PtrRefs* refs = PtrRefs::from_strong(static_cast<int32_t*>(strong));
    const void* key = static_cast<const Object*>(typed);
    if (factory.created() && strong == &factory.created()->strong) {
        // A new block owns nothing yet, whatever count the stream held.
        refs->strong = 0;
        refs->weak = 0;
        if (!in.note_count_block(key, refs)) {
            drop_new_block();
            in.setstate(Stream::fail); // a second block for one object would free it twice
            return;
        }
        in.adopt_orphan(typed); // the block owns the object now
    } else if (in.count_block_of(key) != refs) {
        in.setstate(Stream::fail); // a known block of another object
        return;
    } else {
        // The object's block was read inside its own record (an object it holds refers back to
        // it): that block owns it, so the stream must not delete it as an orphan at its end.
        in.adopt_orphan(typed);
    }
    handle.assign(typed, refs);
}

template <class T>
void save_shared_ptr(OStream& out, const std::shared_ptr<T>& shared)
{
    using U = std::remove_const_t<T>;
    static_assert(std::is_base_of_v<Object, U>, "shared pointers are saved for io::Object classes");
    if (!shared) {
        detail::save_refs(out, nullptr, nullptr);
        return;
    }
    U* object = const_cast<U*>(shared.get());
    const void* key = static_cast<const Object*>(object);
    PtrRefs* refs = out.boost_registry().find(key);
    if (!refs) {
        refs = new PtrRefsImpl<U*, CheckedDeleter<U>>(object);
        refs->strong = 1;
        refs->weak = 1;
        out.bind_shared_object(key, std::const_pointer_cast<U>(shared), refs);
    }
    detail::save_refs(out, object, refs);
}

template <class T>
void load_shared_ptr(IStream& in, std::shared_ptr<T>& shared)
{
    RefsPtr<T> handle;
    load_refs_ptr(in, handle);
    shared.reset();
    if (!handle)
        return;
    const void* key = static_cast<const Object*>(handle.get());
    if (std::shared_ptr<Object> known = in.boost_registry().find_shared(key)) {
        shared = std::dynamic_pointer_cast<T>(known);
        if (!shared)
            in.setstate(Stream::fail);
        return;
    }
    std::shared_ptr<T> owner(handle.get());
    PtrRefs* refs = handle.refs();
    ++refs->strong; // the entry's reference; never released, so the block never frees the object
    ++refs->weak;
    in.bind_shared_object(key, owner, refs);
    shared = owner;
}

// A weak reference is written as a shared one of the object while it lives, else as an empty one.
template <class T>
void write_weak_ptr(OStream& out, const std::weak_ptr<T>& weak)
{
    save_shared_ptr(out, weak.lock());
}

template <class T>
void read_weak_ptr(IStream& in, std::weak_ptr<T>& weak)
{
    std::shared_ptr<T> shared;
    load_shared_ptr(in, shared);
    if (shared)
        in.object_refs().insert(shared);
    weak = shared;
}

} // namespace tovak::io
