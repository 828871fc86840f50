/*
 * Gives the scripts' positions, vectors, dimensions and rectangles their arithmetic, conversions
 * and texts. The left operand decides whether a sum or difference is a position or a vector.
 * Results are returned as new values, except that scale_vector changes its argument. The
 * comparisons of a position with a vector are exact, with no tolerance. Float values are written
 * through float_text, so a change there alters the position, vector and rectangle texts together.
 */
#include "game/scripting/ScriptValueTypes.h"

#include "tovak/Math.h"

#include <cmath>
#include <sstream>

namespace tovak::popcap_game {

// The left and top edges belong to the rectangle, the right and bottom ones do not: with x 10 and
// width 5, 10 is inside and 15 is not. A zero or negative width or height contains no point.
bool LuaRectangle::inside(const math::Point2<float>& p) const
{
    const float right = x_ + width_;
    const float bottom = y_ + height_;
    return x_ <= p.x() && p.x() < right && y_ <= p.y() && p.y() < bottom;
}

math::Dimensions2<int> LuaRectangle::dimensions() const
{
    return {math::round_to_int(width_), math::round_to_int(height_)};
}

ScriptPosition operator+(const ScriptPosition& a, const ScriptPosition& b) { return {a.x() + b.x(), a.y() + b.y()}; }
ScriptPosition operator+(const ScriptPosition& a, const ScriptVector& b) { return {a.x() + b.x(), a.y() + b.y()}; }
ScriptPosition operator-(const ScriptPosition& a, const ScriptPosition& b) { return {a.x() - b.x(), a.y() - b.y()}; }
ScriptPosition operator-(const ScriptPosition& a, const ScriptVector& b) { return {a.x() - b.x(), a.y() - b.y()}; }
bool operator==(const ScriptPosition& a, const ScriptVector& b) { return a.x() == b.x() && a.y() == b.y(); }
bool equal_positions(const ScriptPosition& a, const ScriptPosition& b) { return a == b; }
ScriptVector position_vector(const ScriptPosition& p) { return {p.x(), p.y()}; }

ScriptVector operator+(const ScriptVector& a, const ScriptVector& b) { return {a.x() + b.x(), a.y() + b.y()}; }
ScriptVector operator+(const ScriptVector& a, const ScriptPosition& b) { return {a.x() + b.x(), a.y() + b.y()}; }
ScriptVector operator-(const ScriptVector& a, const ScriptVector& b) { return {a.x() - b.x(), a.y() - b.y()}; }
ScriptVector operator-(const ScriptVector& a, const ScriptPosition& b) { return {a.x() - b.x(), a.y() - b.y()}; }
ScriptVector operator*(const ScriptVector& a, float k) { return {a.x() * k, a.y() * k}; }
// A zero k is not caught; the floating-point division then gives infinities or NaN.
ScriptVector operator/(const ScriptVector& a, float k) { return {a.x() / k, a.y() / k}; }
bool operator==(const ScriptVector& a, const ScriptPosition& b) { return a.x() == b.x() && a.y() == b.y(); }
bool equal_vectors(const ScriptVector& a, const ScriptVector& b) { return a == b; }

float vector_length(const ScriptVector& v)
{
    // For (3, 4) this is 9 + 16 = 25, so the length is 5.
    const float squares = v.x() * v.x() + v.y() * v.y();
    return std::sqrt(squares);
}

void scale_vector(ScriptVector& v, float k)
{
    v.set_x(v.x() * k);
    v.set_y(v.y() * k);
}

ScriptPosition vector_position(const ScriptVector& v) { return {v.x(), v.y()}; }

ScriptVector dimensions_vector(const ScriptDimensions& d)
{
    return {static_cast<float>(d.width()), static_cast<float>(d.height())};
}

std::string float_text(float v)
{
    // A fresh stream writes six significant digits, so 2.0 becomes "2" and 1234567 becomes
    // "1.23457e+06"; such a text need not read back as the same float.
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string position_text(const ScriptPosition& p) { return float_text(p.x()) + "; " + float_text(p.y()); }
std::string vector_text(const ScriptVector& v) { return float_text(v.x()) + "; " + float_text(v.y()); }
std::string dimensions_text(const ScriptDimensions& d)
{
    return std::to_string(d.width()) + "; " + std::to_string(d.height());
}
std::string rectangle_text(const LuaRectangle& r)
{
    return float_text(r.x()) + "; " + float_text(r.y()) + "; " + float_text(r.width()) + "; " + float_text(r.height());
}

} // namespace tovak::popcap_game
