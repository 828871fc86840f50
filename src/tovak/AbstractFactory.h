#pragma once
// Named factories: one process-wide map from class name to the newest factory registered under it.
// Object streams look factories up by the class names they store; deep copies by the object's name.
// Most classes register during static initialisation and unregister at exit, but some register
// at their first use while other threads look classes up, so the map is guarded: look-ups share it,
// registration takes it alone.
#include <cstdint>
#include <string>

namespace tovak {

namespace io {
class Object;
}

class AbstractFactory {
public:
    AbstractFactory() = default;
    AbstractFactory(const AbstractFactory&) = delete;
    AbstractFactory& operator=(const AbstractFactory&) = delete;
    virtual ~AbstractFactory(); // unregisters

    virtual void* allocate() = 0;           // raw memory for one object, not constructed; null when exhausted
    virtual void destroy(void* object) = 0; // an object this factory made; null is ignored
    virtual void* create() = 0;             // a new default object; null when memory is exhausted
    virtual void* uninitialized_copy(void* memory, const io::Object& source) = 0; // null memory: nothing
    // The number of bytes the memory returned by create can take from a raw record.
    virtual uint32_t data_size() const = 0;

    // Registers under name, shadowing an earlier factory of the same name.
    void register_factory(const std::string& name);
    void unregister_factory();

    const std::string& name() const { return name_; }
    const AbstractFactory* next() const { return next_; }

    // The factory of a class name, or of its name with the namespace words rewritten; null if none.
    static AbstractFactory* find(const std::string& class_name);

private:
    std::string name_;
    AbstractFactory* next_ = nullptr;
};

// Rewrites long namespace words to the library's short forms; true when anything changed.
bool normalize_factory_name(std::string& name);

[[noreturn]] void throw_factory_exception(const std::string& class_name);
[[noreturn]] void throw_factory_exception(const char* class_name);

// A deep copy of an object whose concrete class is known by its class name. The caller owns the copy
// and frees it by deleting it through io::Object.
io::Object* copy_by_name(const io::Object& source);

} // namespace tovak
