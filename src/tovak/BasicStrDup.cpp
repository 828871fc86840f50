#include "tovak/BasicStrDup.h"

#include <cstring>
#include <mutex>

namespace tovak {

const std::shared_ptr<BasicStrDup::StaticData>& BasicStrDup::static_data()
{
    // Made on first use, so handles built by static initialisers in any order find it.
    static const std::shared_ptr<StaticData> data = std::make_shared<StaticData>();
    return data;
}

const char* BasicStrDup::intern(const char* text, size_t length)
{
    StaticData& pool = *static_data();
    std::string_view key = text ? std::string_view(text, length) : std::string_view();
    {
        // Almost every text is in the pool already; readers need not queue behind each other.
        std::shared_lock<std::shared_mutex> lock(pool.mutex);
        auto it = pool.texts.find(key);
        if (it != pool.texts.end())
            return it->c_str();
    }
    std::unique_lock<std::shared_mutex> lock(pool.mutex);
    return pool.texts.emplace(key).first->c_str();
}

BasicStrDup::BasicStrDup()
{
    static const char* const empty = intern("", 0);
    text_ = empty;
}

BasicStrDup::BasicStrDup(const char* text, size_t length) : text_(intern(text, length)) {}

std::string BasicStrDup::operator+(const char* tail) const
{
    std::string s = c_str();
    if (tail)
        s += tail;
    return s;
}

bool BasicStrDup::less(const BasicStrDup& a, const BasicStrDup& b)
{
    const char* x = a.c_str();
    const char* y = b.c_str();
    size_t nx = std::strlen(x), ny = std::strlen(y);
    int c = std::memcmp(x, y, nx < ny ? nx : ny);
    return c != 0 ? c < 0 : nx < ny;
}

} // namespace tovak
