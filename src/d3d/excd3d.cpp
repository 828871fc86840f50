/*
 * Separates the Direct3D results a caller handles itself from those thrown as ExcD3d, whose
 * message comes from DXGetErrorString.
 */
#include "d3d/excd3d.h"

#include "d3d9/dxerr.h"

namespace tovak::g::d3d {

ExcD3d::ExcD3d(HRESULT result) : tovak::Exception(DXGetErrorString(result)), result_(result) {}

HRESULT check_res(HRESULT result)
{
    // The four named failures come back like a success, so callers still have to test the returned
    // value.
    if (SUCCEEDED(result) || result == D3DERR_DRIVERINTERNALERROR || result == D3DERR_DEVICELOST ||
        result == D3DERR_DEVICENOTRESET || result == D3DERR_INVALIDCALL)
        return result;
    TOVAK_RAISE("tovak::g::d3d::check_res", ExcD3d(result));
}

} // namespace tovak::g::d3d
