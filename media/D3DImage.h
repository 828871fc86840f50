#pragma once
// A memory image drawn on through the renderer: its drawing operations go to the renderer's
// drawing paths instead of software drawing, and its pixel reads go to its textures while the
// pixel bits are gone.
#include "media/D3DDrawnImage.h"
#include "media/ExtendedMemoryImage.h"

namespace Sexy {

class D3DImage : public D3DDrawnImage<ExtendedMemoryImage> {
public:
    // A null renderer takes the application's.
    explicit D3DImage(D3DInterface* renderer = nullptr);
    ~D3DImage() override;

    D3DInterface* renderer() const override { return mRenderer; }
    // Takes the application's renderer.
    void rebind_renderer();

    bool read_texel(int x, int y, uint32_t& argb) override;

protected:
    D3DInterface* mRenderer = nullptr;
};

} // namespace Sexy
