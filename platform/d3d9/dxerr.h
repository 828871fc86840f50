#pragma once
// Symbolic names of result codes, as the DirectX error library spells them ("D3DERR_DEVICELOST").
#include "d3d9/d3d9types.h"

// The name of a result; "Unknown" for a code the table does not hold. The text is static.
const char* DXGetErrorString(HRESULT result);
