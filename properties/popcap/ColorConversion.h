#pragma once
// The framework colour as a property value: red, green, blue and an optional alpha. A variable
// refuses lists of five or more numbers, a setter takes their first four.
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueText.h"
#include "sexy/Color.h"

namespace tovak::properties {

template <>
struct ValueConversion<Sexy::Color> : ColorConversion<Sexy::Color, false> {};

template <>
struct SetterConversion<Sexy::Color> : ColorConversion<Sexy::Color, true> {};

} // namespace tovak::properties
