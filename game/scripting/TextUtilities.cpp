#include "game/scripting/TextUtilities.h"

#include "tovak/Math.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace tovak {

namespace {

// Where the digits ending the text begin; npos when there are none or nothing precedes them.
size_t number_start(const std::string& text)
{
    size_t start = text.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1])))
        --start;
    return start == text.size() || start == 0 ? std::string::npos : start;
}

} // namespace

namespace math {
Point2<int> round_point(const Point2<float>& point) { return {round_to_int(point.x()), round_to_int(point.y())}; }
} // namespace math

bool starts_with(const std::string& text, const std::string& prefix) { return text.find(prefix) == 0; }

bool ends_with(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.rfind(suffix) == text.size() - suffix.size();
}

bool remove_suffix(std::string& text, const std::string& suffix)
{
    if (!ends_with(text, suffix))
        return false;
    text.erase(text.size() - suffix.size());
    return true;
}

bool trailing_number(const std::string& text, int* number)
{
    const size_t start = number_start(text);
    if (start == std::string::npos)
        return false;
    if (number) {
        // A run of digits too long for an int gives the largest int, not an undefined value.
        const long value = std::strtol(text.c_str() + start, nullptr, 10);
        *number = value > INT_MAX ? INT_MAX : static_cast<int>(value);
    }
    return true;
}

void strip_number_suffix(std::string& text)
{
    const size_t start = number_start(text);
    if (start == std::string::npos)
        return;
    text.erase(text[start - 1] == '_' ? start - 1 : start);
}

} // namespace tovak
