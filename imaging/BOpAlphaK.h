#pragma once
#include <cstdint>

#include "imaging/BOp.h"

namespace tovak::g {

// Mixes the source into the target with one constant alpha (0 keeps the target, 255 replaces it).
class BOpAlphaK : public BOp {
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

    uint32_t alpha = 0;
};

} // namespace tovak::g
