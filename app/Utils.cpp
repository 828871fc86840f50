#include "app/Utils.h"

#include "resources/SysFontCache.h"
#include "sexy/Rand.h"
#include "sexy/SysFont.h"
#include "win32/Display.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace tovak {

float random_between(float lo, float hi)
{
    if (!(hi > lo))
        return lo;
    const int k = Sexy::Rand() % 101;
    return lo + (hi - lo) * static_cast<float>(k) / 100.0f;
}

void round_up_to_power_of_two(uint32_t& value)
{
    for (int i = 0; i < 32; ++i) {
        uint32_t p = 1u << i;
        if (p >= value) {
            value = p;
            return;
        }
    }
}

void clamp(float& value, float lo, float hi)
{
    if (value < lo)
        value = lo;
    else if (value > hi)
        value = hi;
}

bool parse_uint(const std::string& text, unsigned int& out)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint64_t v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        v = (v * 10 + static_cast<uint64_t>(text[i] - '0')) & 0xFFFFFFFFu; // 32-bit, as atol wraps
    out = static_cast<unsigned int>(negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v));
    return true;
}

std::string file_name(const std::string& path)
{
    size_t s = path.find_last_of("/\\");
    return s == std::string::npos ? path : path.substr(s + 1);
}

std::string folder_of(const std::string& path)
{
    size_t s = path.find_last_of("/\\");
    return s == std::string::npos ? std::string() : path.substr(0, s + 1);
}

std::string base_name(const std::string& path)
{
    std::string name = file_name(path);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

namespace math {

void fit_scale(int target_w, int target_h, int& w, int& h, int& offset_x, int& offset_y)
{
    if (w <= 0 || h <= 0) {
        offset_x = target_w / 2;
        offset_y = target_h / 2;
        return;
    }
    float sx = static_cast<float>(target_w) / static_cast<float>(w);
    float sy = static_cast<float>(target_h) / static_cast<float>(h);
    float scale = sx < sy ? sx : sy;
    w = static_cast<int>(static_cast<float>(w) * scale + 0.5f);
    h = static_cast<int>(static_cast<float>(h) * scale + 0.5f);
    offset_x = (target_w - w) / 2;
    offset_y = (target_h - h) / 2;
}

void fit_scale(float target_w, float target_h, float& w, float& h, float& offset_x, float& offset_y)
{
    if (w <= 0 || h <= 0) {
        offset_x = target_w * 0.5f;
        offset_y = target_h * 0.5f;
        return;
    }
    float sx = target_w / w, sy = target_h / h;
    float scale = sx < sy ? sx : sy;
    w *= scale;
    h *= scale;
    offset_x = (target_w - w) * 0.5f;
    offset_y = (target_h - h) * 0.5f;
}

void transform(float v[4], const float m[16])
{
    float r[4];
    for (int c = 0; c < 4; ++c)
        r[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + v[3] * m[12 + c];
    for (int c = 0; c < 4; ++c)
        v[c] = r[c];
}

} // namespace math

namespace popcap {

namespace {
std::string trimmed(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
} // namespace

Sexy::Color white_with_alpha(float alpha)
{
    clamp(alpha, 0.0f, 1.0f);
    return Sexy::Color(255, 255, 255, static_cast<int>(alpha * 255.0f + 0.5f));
}

bool screen_ratio_closer_to(float a, float b)
{
    const win32::ScreenSize screen = win32::primary_screen_size();
    if (screen.height <= 0)
        return false;
    const float ratio = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    return std::fabs(ratio - a) < std::fabs(ratio - b);
}

bool parse_sys_font(const std::string& text, std::string& face, unsigned int& size)
{
    size_t sys = text.find("sys");
    if (sys == std::string::npos)
        return false;
    size_t open = text.find('(', sys + 3);
    if (open == std::string::npos)
        return false;
    size_t close = text.find(')', open + 1);
    if (close == std::string::npos)
        return false;
    const std::string inside = text.substr(open + 1, close - open - 1);
    size_t comma = inside.find(',');
    face = trimmed(inside.substr(0, comma));
    size = 12;
    if (comma != std::string::npos) {
        parse_uint(trimmed(inside.substr(comma + 1, inside.find(',', comma + 1) - comma - 1)), size);
        if (size > 50)
            size = 50;
    }
    return true;
}

std::shared_ptr<Sexy::SysFont> sys_font_from_spec(const std::string& text)
{
    std::string face;
    unsigned int size = 0;
    if (!parse_sys_font(text, face, size))
        return nullptr;
    return get_sys_font(face, static_cast<int>(size));
}

} // namespace popcap

} // namespace tovak
