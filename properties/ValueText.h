#pragma once
// Conversions of property texts to typed values. All of them are independent of the C and C++
// global locales: a "." is the decimal point whatever the user's locale says.
#include "tovak/BasicStrDup.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/Vector2.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovak::properties {

// atoi: optional blanks and sign, then digits up to the first non-digit; 0 when there are none.
// Values beyond the 32-bit range saturate.
int32_t text_to_int(std::string_view text);
// atof: optional blanks, then the longest prefix that is a floating-point number; 0 when none.
double text_to_double(std::string_view text);
// True exactly for "true".
inline bool text_to_bool(std::string_view text) { return text == "true"; }

// A number, then one non-blank separator, then the next number, ... until a number or a separator
// cannot be read; the numbers read so far.
std::vector<int32_t> int_list(const std::string& text);
std::vector<float> float_list(const std::string& text);

// The text a standard output stream writes for the number (six significant digits for floats).
std::string int_text(int32_t value);
std::string float_text(float value);
// Two numbers separated by "; ".
std::string pair_text(int32_t first, int32_t second);
std::string pair_text(float first, float second);

// Red, green, blue, alpha of a colour text, each taken modulo 256. Three numbers give alpha 255;
// `allow_more` takes the first four of a longer list, else a longer list gives nothing.
std::optional<std::array<int32_t, 4>> color_channels(const std::string& text, bool allow_more);

// ValueConversion<T>::from_text(text) -> std::optional<T>: the value an updater of T applies, or
// nothing when the text gives none. Other types add their specialisation from PairConversion or
// ColorConversion below (the framework colour in properties/popcap/ColorConversion.h).
template <class T>
struct ValueConversion;

template <>
struct ValueConversion<float> {
    static std::optional<float> from_text(const std::string& t) { return static_cast<float>(text_to_double(t)); }
};
template <>
struct ValueConversion<int> {
    static std::optional<int> from_text(const std::string& t) { return text_to_int(t); }
};
template <>
struct ValueConversion<unsigned int> {
    static std::optional<unsigned int> from_text(const std::string& t)
    {
        return static_cast<unsigned int>(text_to_int(t));
    }
};
template <>
struct ValueConversion<bool> {
    static std::optional<bool> from_text(const std::string& t) { return text_to_bool(t); }
};
template <>
struct ValueConversion<std::string> {
    static std::optional<std::string> from_text(const std::string& t) { return t; }
};
template <>
struct ValueConversion<BasicStrDup> {
    static std::optional<BasicStrDup> from_text(const std::string& t) { return BasicStrDup(t); }
};

// A type built from exactly two numbers of its element type.
template <class T, class Element>
struct PairConversion {
    static std::optional<T> from_text(const std::string& t)
    {
        if constexpr (std::is_floating_point_v<Element>) {
            const std::vector<float> v = float_list(t);
            if (v.size() != 2)
                return std::nullopt;
            return T(static_cast<Element>(v[0]), static_cast<Element>(v[1]));
        } else {
            const std::vector<int32_t> v = int_list(t);
            if (v.size() != 2)
                return std::nullopt;
            return T(static_cast<Element>(v[0]), static_cast<Element>(v[1]));
        }
    }
};

template <>
struct ValueConversion<math::Point2<int>> : PairConversion<math::Point2<int>, int> {};
template <>
struct ValueConversion<math::Point2<float>> : PairConversion<math::Point2<float>, float> {};
template <>
struct ValueConversion<math::Vector2<int>> : PairConversion<math::Vector2<int>, int> {};
template <>
struct ValueConversion<math::Dimensions2<int>> : PairConversion<math::Dimensions2<int>, int> {};

// A colour type built from (red, green, blue, alpha). The variable form refuses lists of five or
// more numbers, the setter form takes their first four.
template <class T, bool AllowMore>
struct ColorConversion {
    static std::optional<T> from_text(const std::string& t)
    {
        const auto c = color_channels(t, AllowMore);
        if (!c)
            return std::nullopt;
        return T((*c)[0], (*c)[1], (*c)[2], (*c)[3]);
    }
};

} // namespace tovak::properties
