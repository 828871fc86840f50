#pragma once
#include <cstdint>

#include "imaging/Point.h"
#include "imaging/UOp.h"

namespace tovak::g {

// A horizontal run of |length| + 1 pixels from start (leftwards when length < 0); a pixel is set
// only where its bit of the pattern, anchored at the start and repeated every 32 pixels, is 1. The value is written raw.
class UOpHLineStd : public UOp {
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
    Point start;
    int32_t length = 0;
    uint32_t pattern = 0xFFFFFFFFu;
};

} // namespace tovak::g
