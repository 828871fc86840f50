#pragma once
// The framework's 2-D transform matrix lives with the framework's images.
#include "sexy/SexyMatrix3.h"
