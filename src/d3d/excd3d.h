#pragma once
// The exception of a failed Direct3D call and the one check every Direct3D result passes.
#include <cstdint>

#include "d3d9/d3d9types.h"
#include "tovak/Exception.h"

namespace tovak::g::d3d {

// Its message is the symbolic name of the result ("D3DERR_OUTOFVIDEOMEMORY").
class ExcD3d : public tovak::Exception {
public:
    explicit ExcD3d(HRESULT result);
    const char* class_name() const noexcept override { return "class tovak::g::d3d::ExcD3d"; }
    int32_t result() const { return result_; }

private:
    int32_t result_;
};

// Success and the four device-state results (driver internal error, device lost, device not reset,
// invalid call) pass; any other failure is reported and thrown as ExcD3d. Returns the result.
HRESULT check_res(HRESULT result);

} // namespace tovak::g::d3d
