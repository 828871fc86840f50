#pragma once
// The core library's reference pointer: a handle of (object, count block). Counts are plain
// integers, so a handle and its copies belong to one thread. Object streams save and load these
// handles so that objects shared in memory stay shared after loading.
#include <cstdint>
#include <utility>

namespace tovak {

struct PtrRefsData {
    int32_t strong = 0;
    int32_t weak = 0;
};

// The count block; the object's lifetime follows the strong count, the block's the weak count.
class PtrRefs : public PtrRefsData {
public:
    virtual void dispose() = 0; // destroys the object
    virtual void destroy() = 0; // deletes the block
    virtual ~PtrRefs() = default;

    // The block whose strong count lives at `strong` (the form object streams store and read).
    static PtrRefs* from_strong(int32_t* strong)
    {
        return static_cast<PtrRefs*>(reinterpret_cast<PtrRefsData*>(strong));
    }
};

template <class T>
struct CheckedDeleter {
    void operator()(T* p) const
    {
        static_assert(sizeof(T) > 0, "deleting an incomplete type");
        delete p;
    }
};

template <class P, class D>
class PtrRefsImpl;

template <class T, class D>
class PtrRefsImpl<T*, D> : public PtrRefs {
public:
    explicit PtrRefsImpl(T* object) : object_(object) {}
    void dispose() override
    {
        T* p = object_;
        object_ = nullptr;
        if (p)
            D()(p);
    }
    void destroy() override { delete this; }
    T* object() const { return object_; }

private:
    T* object_;
};

template <class T>
class RefsPtr {
public:
    RefsPtr() = default;
    // Takes ownership of a new object with a new count block (both counts 1).
    explicit RefsPtr(T* object) : object_(object)
    {
        if (object_) {
            refs_ = new PtrRefsImpl<T*, CheckedDeleter<T>>(object_);
            refs_->strong = 1;
            refs_->weak = 1;
        }
    }
    RefsPtr(const RefsPtr& other) { assign(other.object_, other.refs_); }
    RefsPtr(RefsPtr&& other) noexcept : object_(other.object_), refs_(other.refs_)
    {
        other.object_ = nullptr;
        other.refs_ = nullptr;
    }
    RefsPtr& operator=(const RefsPtr& other)
    {
        if (this != &other)
            assign(other.object_, other.refs_);
        return *this;
    }
    RefsPtr& operator=(RefsPtr&& other) noexcept
    {
        if (this != &other) {
            release();
            std::swap(object_, other.object_);
            std::swap(refs_, other.refs_);
        }
        return *this;
    }
    ~RefsPtr() { release(); }

    // Releases the current pair, then holds (object, refs), incrementing both counts of refs.
    void assign(T* object, PtrRefs* refs)
    {
        if (refs) {
            ++refs->strong;
            ++refs->weak;
        }
        release();
        object_ = object;
        refs_ = refs;
    }
    void reset() { release(); }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    PtrRefs* refs() const { return refs_; }
    int32_t use_count() const { return refs_ ? refs_->strong : 0; }

private:
    void release()
    {
        PtrRefs* r = refs_;
        object_ = nullptr;
        refs_ = nullptr;
        if (!r)
            return;
        if (--r->strong <= 0)
            r->dispose();
        if (--r->weak <= 0)
            r->destroy();
    }

    T* object_ = nullptr;
    PtrRefs* refs_ = nullptr;
};

} // namespace tovak
