#pragma once
// The concrete factory families. Factory<T, 2> makes and destroys objects of T; Factory<T, 3> can
// also copy them. Objects are handed out as io::Object pointers; destroy deletes them through
// io::Object's virtual destructor. RefsIoFactory<T> makes the count blocks object streams read for
// reference pointers; it is never registered.
#include "tovak/AbstractFactory.h"
#include "tovak/RefsPtr.h"
#include "tovak/io/Object.h"

#include <new>
#include <type_traits>

namespace tovak {

template <class T, int Kind = 2>
class Factory : public AbstractFactory {
    static_assert(Kind == 2 || Kind == 3, "factory kinds are 2 (no copy) and 3 (copy)");
    static_assert(std::is_base_of_v<io::Object, T>, "factories make io::Object classes");

public:
    Factory() = default;
    explicit Factory(const std::string& name) { register_factory(name); }

    void* allocate() override { return ::operator new(sizeof(T), std::nothrow); }
    void destroy(void* object) override { delete static_cast<io::Object*>(object); }
    void* create() override { return static_cast<io::Object*>(new (std::nothrow) T); }
    void* uninitialized_copy(void* memory, const io::Object& source) override
    {
        if (!memory)
            return nullptr;
        const T* typed = Kind == 3 ? dynamic_cast<const T*>(&source) : nullptr;
        if (!typed) {
            ::operator delete(memory);
            if (Kind == 3)
                throw_factory_exception(source.class_name());
            throw_factory_exception("t::Factory::uninitialized_copy(): The factory does not support this method.");
        }
        if constexpr (Kind == 3) {
            try {
                return static_cast<io::Object*>(new (memory) T(*typed));
            } catch (...) {
                ::operator delete(memory);
                throw;
            }
        }
        return nullptr;
    }
    uint32_t data_size() const override { return sizeof(T); }
};

template <class T>
class RefsIoFactory : public AbstractFactory {
public:
    using Block = PtrRefsImpl<T*, CheckedDeleter<T>>;

    explicit RefsIoFactory(T* object) : object_(object) {}

    void* allocate() override { return ::operator new(sizeof(Block), std::nothrow); }
    // Drops one reference of the block whose strong count `strong` addresses. A block nobody holds
    // yet (both counts 0) owns no reference of its object and is only deleted.
    void destroy(void* strong) override
    {
        if (!strong)
            return;
        PtrRefs* refs = PtrRefs::from_strong(static_cast<int32_t*>(strong));
        if (refs->strong <= 0 && refs->weak <= 0) {
            refs->destroy();
            return;
        }
        if (--refs->strong <= 0)
            refs->dispose();
        if (--refs->weak <= 0)
            refs->destroy();
    }
    // A new block (both counts 0) for the object; answers the address of its strong count.
    void* create() override
    {
        Block* block = new (std::nothrow) Block(object_);
        if (!block)
            return nullptr;
        created_ = block;
        return &block->strong;
    }
    void* uninitialized_copy(void* memory, const io::Object&) override
    {
        ::operator delete(memory);
        throw_factory_exception("t::Factory::uninitialized_copy(): The factory does not support this method.");
    }
    uint32_t data_size() const override { return sizeof(int32_t); }

    T* object() const { return object_; }
    Block* created() const { return created_; } // the block made by create, if any

private:
    T* object_;
    Block* created_ = nullptr;
};

} // namespace tovak
