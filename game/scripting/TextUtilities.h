#pragma once
// Rounding of positions and small tests and edits of names (byte strings, case-sensitive).
#include "tovak/Math.h"
#include "tovak/Point2.h"

#include <string>

namespace tovak {

namespace math {
// Each coordinate to the nearest integer, halves away from zero, held to the int range (NaN: 0).
Point2<int> round_point(const Point2<float>& point);
} // namespace math

// The first occurrence of prefix is at the start (an empty prefix: true).
bool starts_with(const std::string& text, const std::string& prefix);
// The last occurrence of suffix ends the text (an empty suffix: true).
bool ends_with(const std::string& text, const std::string& suffix);
// Erases the suffix when the text ends with it; false (text unchanged) otherwise.
bool remove_suffix(std::string& text, const std::string& suffix);
// The decimal digits ending the text when another character precedes them: true, their value in
// number (when given). False for an empty text, one not ending in a digit and one of digits only.
bool trailing_number(const std::string& text, int* number = nullptr);
// Cuts a number ending the text: with the "_" before it ("key_3": "key"), or alone ("key3": "key");
// texts without one and texts of digits only stay.
void strip_number_suffix(std::string& text);

} // namespace tovak
