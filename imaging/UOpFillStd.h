#pragma once
#include <cstdint>

#include "imaging/UOp.h"

namespace tovak::g {

// Fills its rectangle with one raw pixel value of the target's format.
class UOpFillStd : public UOp {
public:
    void run_palette() override;
    void run(Raw88*) override;
    void run(Index8*) override;
    void run(Raw16*) override;
    void run(Raw32*) override;
    void run(Rgbx4444*) override;
    void run(Rgba4444*) override;
    void run(Rgbx5551*) override;
    void run(Rgba5551*) override;
    void run(Rgb565*) override;
    void run(Rgb888*) override;
    void run(Rgba8888*) override;
    void run(Rgbx8888*) override;

    uint32_t colour = 0;
};

} // namespace tovak::g
