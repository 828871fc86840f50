#include "sexy/ImageFont.h"

#include "sexy/Graphics.h"

#include <cmath>

namespace Sexy {

ImageFont::ImageFont(SexyAppBase* app, const std::string& path) : mApp(app), mPath(path)
{
    Apply(LoadImageFontData(path));
}

ImageFont::~ImageFont() = default;

bool ImageFont::reload()
{
    std::shared_ptr<ImageFontData> data = LoadImageFontData(mPath);
    if (!data->mInitialized)
        return false;
    Apply(std::move(data));
    return true;
}

void ImageFont::Apply(std::shared_ptr<ImageFontData> data)
{
    mFontData = std::move(data);
    mScale = mFontData->mScale;
    mAscent = Scaled(mFontData->mAscent);
    mHeight = Scaled(mFontData->mHeight);
    mLineSpacingOffset = Scaled(mFontData->mLineSpacingOffset);
}

int ImageFont::Scaled(double v) const
{
    return mScale == 1 ? static_cast<int>(v) : static_cast<int>(std::lround(v * mScale));
}

int ImageFont::CharWidthKern(wchar_t ch, wchar_t prev) const
{
    const ImageFontGlyph* glyph = mFontData->Glyph(static_cast<uint32_t>(ch));
    if (!glyph)
        return 0;
    int kern = prev ? mFontData->Kerning(static_cast<uint32_t>(prev), static_cast<uint32_t>(ch)) : 0;
    return Scaled(glyph->mAdvance + kern);
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                           const Rect& clipRect)
{
    if (!g || text.empty() || mFontData->mPages.empty())
        return;
    g->PushState();
    g->SetColor(color);
    g->SetColorizeImages(true);
    if (!clipRect.IsEmpty())
        g->mClipRect = g->mClipRect.Intersection(clipRect);
    const ImageFontData& data = *mFontData;
    int pen = x;
    wchar_t prev = 0;
    for (wchar_t ch : text) {
        const ImageFontGlyph* glyph = data.Glyph(static_cast<uint32_t>(ch));
        if (!glyph) {
            prev = ch;
            continue;
        }
        int kern = prev ? data.Kerning(static_cast<uint32_t>(prev), static_cast<uint32_t>(ch)) : 0;
        prev = ch;
        if (!glyph->mRect.IsEmpty()) {
            MemoryImage* page = data.mPages[static_cast<size_t>(glyph->mPage)].get();
            int gx = pen + Scaled(kern) + Scaled(glyph->mOffsetX);
            int gy = y + Scaled(glyph->mOffsetY - data.mAscent);
            if (mScale == 1)
                g->DrawImage(page, gx, gy, glyph->mRect);
            else
                g->DrawImage(page, Rect(gx, gy, Scaled(glyph->mRect.mWidth), Scaled(glyph->mRect.mHeight)),
                             glyph->mRect);
        }
        pen += Scaled(glyph->mAdvance + kern);
    }
    g->PopState();
}

} // namespace Sexy
