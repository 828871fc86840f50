#pragma once
// The value types the property editor offers a control for; readers record them per attribute.
namespace tovak::properties {

inline constexpr const char* string_editor_type = "string";
inline constexpr const char* bool_editor_type = "bool";
inline constexpr const char* integer_editor_type = "integer";
inline constexpr const char* float_editor_type = "float";
inline constexpr const char* color_editor_type = "color";
inline constexpr const char* position_editor_type = "position";
inline constexpr const char* dimensions_editor_type = "dimensions";
inline constexpr const char* offset_editor_type = "offset";

} // namespace tovak::properties
