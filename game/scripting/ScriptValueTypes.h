#pragma once
// The arithmetic, text forms and stored type names of the scripts' value types. All arithmetic is in
// single precision.
#include "game/scripting/LuaColor.h"
#include "game/scripting/LuaRectangle.h"

#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/Point3.h"
#include "tovak/Vector2.h"

#include <string>

namespace tovak::popcap_game {

using ScriptPosition = math::Point2<float>;
using ScriptVector = math::Vector2<float>;
using ScriptDimensions = math::Dimensions2<int>;
using ScriptPoint3 = math::Point3<float>;

// The type names kept in saved games; fixed texts, never taken from run-time type information.
inline constexpr const char* position_type_name = "class tovak::math::Point2<float>";
inline constexpr const char* vector_type_name = "class tovak::math::Vector2<float>";
inline constexpr const char* dimensions_type_name = "class tovak::math::Dimensions2<int>";
inline constexpr const char* point3_type_name = "class tovak::math::Point3<float>";
inline constexpr const char* rectangle_type_name = "class tovak::popcap_game::LuaRectangle";
inline constexpr const char* color_type_name = "class tovak::popcap_game::LuaColor";

// Position: sums and differences with a Position or a Vector are Positions.
ScriptPosition operator+(const ScriptPosition& a, const ScriptPosition& b);
ScriptPosition operator+(const ScriptPosition& a, const ScriptVector& b);
ScriptPosition operator-(const ScriptPosition& a, const ScriptPosition& b);
ScriptPosition operator-(const ScriptPosition& a, const ScriptVector& b);
bool operator==(const ScriptPosition& a, const ScriptVector& b);
bool equal_positions(const ScriptPosition& a, const ScriptPosition& b);
ScriptVector position_vector(const ScriptPosition& p);

// Vector: sums and differences with a Vector or a Position are Vectors.
ScriptVector operator+(const ScriptVector& a, const ScriptVector& b);
ScriptVector operator+(const ScriptVector& a, const ScriptPosition& b);
ScriptVector operator-(const ScriptVector& a, const ScriptVector& b);
ScriptVector operator-(const ScriptVector& a, const ScriptPosition& b);
ScriptVector operator*(const ScriptVector& a, float k);
ScriptVector operator/(const ScriptVector& a, float k);
bool operator==(const ScriptVector& a, const ScriptPosition& b);
bool equal_vectors(const ScriptVector& a, const ScriptVector& b);
float vector_length(const ScriptVector& v);
void scale_vector(ScriptVector& v, float k); // in place
ScriptPosition vector_position(const ScriptVector& v);

ScriptVector dimensions_vector(const ScriptDimensions& d);

// Text forms "a; b" (four numbers for rectangles); floats as a standard stream writes them.
std::string float_text(float v);
std::string position_text(const ScriptPosition& p);
std::string vector_text(const ScriptVector& v);
std::string dimensions_text(const ScriptDimensions& d);
std::string rectangle_text(const LuaRectangle& r);

} // namespace tovak::popcap_game
