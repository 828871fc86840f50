/*
 * Turns property texts into numbers, number lists and colour channels, and numbers back into text.
 * Single numbers are scanned by hand or with std::from_chars after a shared step over blanks and
 * sign; lists go through a stream fixed to the classic locale. Colours build on the integer list,
 * and pair_text writes a form that the list readers can read back.
 */
#include "properties/ValueText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace tovak::properties {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The index past the leading blanks and one sign; negative tells whether the sign was '-'.
size_t number_start(std::string_view text, bool& negative)
{
    size_t i = 0;
    while (i < text.size() && is_blank(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    return i;
}

template <class Number>
std::vector<Number> number_list(const std::string& text)
{
    std::istringstream in(text);
    // A new stream takes the global C++ locale, which could change the decimal point or accept
    // digit grouping.
    in.imbue(std::locale::classic());
    std::vector<Number> numbers;
    for (;;) {
        Number n{};
        if (!(in >> n))
            break;
        numbers.push_back(n);
        char separator;
        // Reading a char skips blanks first, so "1; 2" gives 1 and 2, but in "1 2 3" the 2 is
        // taken as the separator and the result is 1 and 3.
        if (!(in >> separator))
            break;
    }
    return numbers;
}

} // namespace

int32_t text_to_int(std::string_view text)
{
    bool negative = false;
    size_t i = number_start(text, negative);
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at 2147483648 keeps the 64-bit arithmetic from overflowing on long
        // digit runs. It is one above the largest int32_t, so that negation gives exactly the
        // smallest one; the positive case is cut to 2147483647 below.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            value = int64_t(std::numeric_limits<int32_t>::max()) + 1; // keep saturating
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

double text_to_double(std::string_view text)
{
    bool negative = false;
    const size_t i = number_start(text, negative);
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    // One sign is already consumed and std::from_chars would accept a "-" itself, so without this
    // check "--5" would be read as a number.
    if (begin == end || *begin == '+' || *begin == '-')
        return 0.0;
    double value = 0.0;
    const auto r = std::from_chars(begin, end, value, std::chars_format::general);
    // On this error std::from_chars leaves value untouched, so the result must be chosen here:
    // "1e999" gives infinity and "1e-999" gives zero.
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow or underflow: tell them apart by the exponent's sign.
        const std::string_view number(begin, static_cast<size_t>(r.ptr - begin));
        const size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (r.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

std::vector<int32_t> int_list(const std::string& text) { return number_list<int32_t>(text); }
std::vector<float> float_list(const std::string& text) { return number_list<float>(text); }

std::string int_text(int32_t value) { return std::to_string(value); }

std::string float_text(float value)
{
    // The stream's default form ("%g", six digits), without a locale and without a stream.
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, end.ptr);
}

std::string pair_text(int32_t first, int32_t second) { return int_text(first) + "; " + int_text(second); }
std::string pair_text(float first, float second) { return float_text(first) + "; " + float_text(second); }

std::optional<std::array<int32_t, 4>> color_channels(const std::string& text, bool allow_more)
{
    const std::vector<int32_t> v = int_list(text);
    if (v.size() < 3 || (v.size() > 4 && !allow_more))
        return std::nullopt;
    // Keeps the low eight bits, going through unsigned so that negative numbers wrap too: 256
    // gives 0 and -1 gives 255.
    auto low_byte = [](int32_t n) { return static_cast<int32_t>(static_cast<uint32_t>(n) & 0xFFu); };
    return std::array<int32_t, 4>{low_byte(v[0]), low_byte(v[1]), low_byte(v[2]), v.size() >= 4 ? low_byte(v[3]) : 255};
}

} // namespace tovak::properties
