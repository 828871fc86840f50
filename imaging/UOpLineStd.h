#pragma once
#include <cstdint>

#include "imaging/Segment.h"
#include "imaging/UOp.h"

namespace tovak::g {

// A line between two points of any direction, stepped along its major axis; the pattern is kept
// with the operation but every pixel of the line is drawn. The value is written raw.
class UOpLineStd : public UOp {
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
    Segment segment;
    uint32_t pattern = 0xFFFFFFFFu;
};

} // namespace tovak::g
