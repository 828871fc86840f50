#pragma once
// The slot of a process-wide hook: a function, or a set of them, that the code calls when one is
// set and that start-up code or a test replaces. set gives back the hook it replaces, so that a
// test's testsupport::Replaced<Hook> puts it back at the end of its scope. A slot is made before
// any start-up code runs (declare it constinit), so a hook set while other files start finds it.
#include <optional>
#include <utility>

namespace tovak {

template <class Hook>
class HookSlot {
public:
    constexpr HookSlot() = default;
    HookSlot(const HookSlot&) = delete;
    HookSlot& operator=(const HookSlot&) = delete;

    // The hook set, or an empty one (a default Hook) until then.
    const Hook& operator()() const { return hook_ ? *hook_ : empty(); }
    // Replaces the hook; an empty one makes the code go its own way again.
    Hook set(Hook hook)
    {
        Hook previous = hook_ ? std::move(*hook_) : Hook();
        hook_ = std::move(hook);
        return previous;
    }

private:
    static const Hook& empty()
    {
        static const Hook none;
        return none;
    }

    std::optional<Hook> hook_;
};

} // namespace tovak
