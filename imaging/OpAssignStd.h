#pragma once
#include <cstdint>

#include "imaging/BOp.h"

namespace tovak::g {

// Copies the source rectangle to the target, converting every pixel; a keyed source leaves the
// target untouched where it holds its key.
class OpAssignStd : public BOp {
public:
    void run_palette() override;
    void run(Index8*) override;
    void run(Rgbx4444*) override;
    void run(Rgba4444*) override;
    void run(Rgbx5551*) override;
    void run(Rgba5551*) override;
    void run(Rgb565*) override;
    void run(Rgb888*) override;
    void run(Rgba8888*) override;
    void run(Rgbx8888*) override;
};

} // namespace tovak::g
