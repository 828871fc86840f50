#pragma once
// Small shared functions of the layer over the framework: numbers, fitting, file names, system-font
// specifications.
#include "sexy/Color.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Sexy {
class SysFont;
}

namespace tovak {

// lo + (hi - lo) * k / 100 with k = the framework's random number mod 101 (Sexy::Rand); lo when hi
// is not above lo.
float random_between(float lo, float hi);
// The smallest power of two not below the value; 0 and 1 give 1; a value above 2^31 is left as it is.
void round_up_to_power_of_two(uint32_t& value);
void clamp(float& value, float lo, float hi);
// The leading decimal number (atol rules; 0 when there is none). Always succeeds.
bool parse_uint(const std::string& text, unsigned int& out);

std::string file_name(const std::string& path); // after the last "/" or "\"
std::string folder_of(const std::string& path); // the folder with its trailing separator
std::string base_name(const std::string& path); // the file name without its extension

namespace math {
// Fits a size into a target, keeping its proportions, and centres it.
void fit_scale(int target_w, int target_h, int& w, int& h, int& offset_x, int& offset_y);
void fit_scale(float target_w, float target_h, float& w, float& h, float& offset_x, float& offset_y);
// Row vector (x, y, z, w) times a row-major 4x4 matrix.
void transform(float v[4], const float m[16]);
} // namespace math

namespace popcap {
// White with alpha round(alpha * 255), alpha clamped to 0..1.
Sexy::Color white_with_alpha(float alpha);
// The primary screen's width-to-height ratio is strictly closer to a than to b.
bool screen_ratio_closer_to(float a, float b);
// "sys(Face, size)": the face and the size (12 without one, at most 50).
bool parse_sys_font(const std::string& text, std::string& face, unsigned int& size);
// The cached system font a "sys(Face, size)" text names; empty when the text names none.
std::shared_ptr<Sexy::SysFont> sys_font_from_spec(const std::string& text);
} // namespace popcap

} // namespace tovak
