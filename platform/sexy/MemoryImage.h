#pragma once
// An image whose pixels live in memory as 32-bit A8R8G8B8 values, row after row without padding,
// drawn in software. Code that writes the pixels directly calls BitsChanged afterwards.
#include <cstdint>
#include <memory>

#include "sexy/Image.h"

namespace Sexy {

class MemoryImage : public Image {
public:
    MemoryImage();
    MemoryImage(int width, int height); // transparent black
    ~MemoryImage() override;

    // Replaces the pixels by width x height transparent black ones (none for an empty size).
    virtual void Create(int width, int height);
    // The pixel array, width * height values; null for an empty image.
    virtual uint32_t* GetBits();
    // Records a change of the pixels made through GetBits.
    virtual void BitsChanged();

    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void ClearRect(const Rect& rect, const Color& color) override;
    void Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect, const Color& color,
                    int drawMode, bool fastStretch) override;
    // Nearest source pixels of the destination pixel centres.
    void BltMatrix(Image* image, float x, float y, const SexyMatrix3& matrix, const Rect& clipRect, const Color& color,
                   int drawMode, const Rect& srcRect) override;
    void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                   const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;

    std::unique_ptr<uint32_t[]> mBits;
    int mChangeCount = 0; // incremented at every change of the pixels
    // Tells apart images made one after another at the same address (for caches keyed by image).
    const uint64_t mSerial = NextSerial();
    bool mBitsChanged = false;
    // The render-target drawing flag: render-target images set it when they are made.
    bool mRenderTargetDrawing = false;

private:
    static uint64_t NextSerial();
};

} // namespace Sexy
