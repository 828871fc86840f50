#include "game/gui/engine/InterfaceEffects.h"

#include <gtest/gtest.h>

namespace {
TEST(InterfaceSlide, Placeholder) { SUCCEED(); }
} // namespace
