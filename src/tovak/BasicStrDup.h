#pragma once
// Interned text handles: one copy of every distinct text lives in a process-wide pool, and a handle
// holds a pointer to the pooled characters, so equal texts give equal pointers. Handles may be built
// on any thread; reading one takes no lock, since pooled texts never move and are never removed.
#include <cstddef>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tovak {

class BasicStrDup {
public:
    // The pool. Its shared pointer can be handed to optional modules so that their handles come
    // from the same pool.
    struct StaticData {
        struct Hash {
            using is_transparent = void;
            size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
        };
        std::shared_mutex mutex;
        // Nodes never move, so their characters stay put.
        std::unordered_set<std::string, Hash, std::equal_to<>> texts;
    };
    static const std::shared_ptr<StaticData>& static_data();

    BasicStrDup();                                // the pooled empty text
    BasicStrDup(const char* text, size_t length); // a null text is the empty text
    explicit BasicStrDup(const std::string& text) : BasicStrDup(text.data(), text.size()) {}

    const char* c_str() const { return text_ ? text_ : ""; }
    std::string str() const { return c_str(); }
    std::string operator+(const char* tail) const;

    bool operator==(const BasicStrDup& other) const { return text_ == other.text_; }
    bool operator!=(const BasicStrDup& other) const { return text_ != other.text_; }

    // Byte-wise order; a text comes before every longer text it starts. The comparator of maps and
    // sets keyed by handles.
    static bool less(const BasicStrDup& a, const BasicStrDup& b);
    struct Less {
        bool operator()(const BasicStrDup& a, const BasicStrDup& b) const { return less(a, b); }
    };

private:
    static const char* intern(const char* text, size_t length);

    const char* text_;
};

} // namespace tovak
