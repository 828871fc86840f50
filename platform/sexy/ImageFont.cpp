/*
 * Draws and measures text with glyphs cut from page images. Loaded font data is shared and left
 * unchanged; Apply takes its metrics and Prepare merges the glyphs and kerning of the active tags
 * into the font's own tables, which all lookups use. Changing tags has no effect on drawing until
 * Prepare runs again.
 */
#include "sexy/ImageFont.h"

#include "sexy/Graphics.h"

#include "win32/Process.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace Sexy {

namespace {

void notice_on_standard_error(const std::string& fontPath, uint32_t code)
{
    char text[32];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    win32::write_standard_error("font " + fontPath + " has no glyph for " + text + "; it is not drawn\n");
}

// Never null, since a null notice is replaced by the default; DrawString can call it unchecked.
std::atomic<MissingGlyphNotice> gMissingGlyphNotice{&notice_on_standard_error};

} // namespace

MissingGlyphNotice SetMissingGlyphNotice(MissingGlyphNotice notice)
{
    return gMissingGlyphNotice.exchange(notice ? notice : &notice_on_standard_error);
}

ImageFont::ImageFont(SexyAppBase* app, const std::string& path) : mApp(app), mPath(path)
{
    Apply(LoadImageFontData(path));
}

ImageFont::~ImageFont() = default;

// When loading fails the current glyphs stay in use. The tags survive a reload, because Apply does
// not touch them and Prepare merges them again.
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
    // Must be set before the metrics below, because Scaled reads it.
    mScale = mFontData->mScale;
    mAscent = Scaled(mFontData->mAscent);
    mHeight = Scaled(mFontData->mHeight);
    mLineSpacingOffset = Scaled(mFontData->mLineSpacingOffset);
    Prepare();
}

void ImageFont::AddTag(const std::string& tag)
{
    if (!HasTag(tag))
        mTags.push_back(tag);
}

void ImageFont::RemoveTag(const std::string& tag)
{
    mTags.erase(std::remove(mTags.begin(), mTags.end(), tag), mTags.end());
}

bool ImageFont::HasTag(const std::string& tag) const
{
    return std::find(mTags.begin(), mTags.end(), tag) != mTags.end();
}

void ImageFont::Prepare()
{
    // Starts again from the untagged tables, so glyphs of a removed tag disappear. Where several
    // active tags define the same glyph or pair, the last one in the font data wins, not the one
    // added last.
    mGlyphs = mFontData->mGlyphs;
    mKerning = mFontData->mKerning;
    for (const ImageFontTagged& tagged : mFontData->mTagged) {
        if (!HasTag(tagged.mTag))
            continue;
        for (const auto& [code, glyph] : tagged.mGlyphs)
            mGlyphs[code] = glyph;
        for (const auto& [pair, amount] : tagged.mKerning)
            mKerning[pair] = amount;
    }
}

// The pointer is into mGlyphs, so it must not be kept across a Prepare or a reload.
const ImageFontGlyph* ImageFont::Glyph(wchar_t ch) const
{
    auto it = mGlyphs.find(static_cast<uint32_t>(ch));
    return it == mGlyphs.end() ? nullptr : &it->second;
}

int ImageFont::Kerning(wchar_t first, wchar_t second) const
{
    if (mKerning.empty())
        return 0;
    auto it = mKerning.find(ImageFontData::KerningKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second)));
    return it == mKerning.end() ? 0 : it->second;
}

int ImageFont::Scaled(double v) const
{
    // Scale 1 cuts off the fraction, other scales round: 7.9 gives 7 at scale 1, while 5 at scale
    // 1.5 is 7.5 and gives 8.
    return mScale == 1 ? static_cast<int>(v) : static_cast<int>(std::lround(v * mScale));
}

int ImageFont::CharWidthKern(wchar_t ch, wchar_t prev) const
{
    const ImageFontGlyph* glyph = Glyph(ch);
    if (!glyph)
        return 0;
    int kern = prev ? Kerning(prev, ch) : 0;
    // Advance and kerning are added before scaling, just as DrawString moves its pen, so summed
    // widths match the drawn text.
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
    // An empty rectangle means no extra clipping. The rectangle is intersected directly, so it is
    // in destination pixels and not translated.
    if (!clipRect.IsEmpty())
        g->mClipRect = g->mClipRect.Intersection(clipRect);
    const ImageFontData& data = *mFontData;
    int pen = x;
    wchar_t prev = 0;
    for (wchar_t ch : text) {
        const ImageFontGlyph* glyph = Glyph(ch);
        if (!glyph) {
            // insert succeeds only the first time, so each missing character is reported once per
            // font object.
            if (mMissingNoticed.insert(static_cast<uint32_t>(ch)).second)
                gMissingGlyphNotice.load()(mPath, static_cast<uint32_t>(ch));
            // The missing character takes no width, but the next one is still kerned against it.
            prev = ch;
            continue;
        }
        int kern = prev ? Kerning(prev, ch) : 0;
        prev = ch;
        // A glyph with an empty rectangle, as a space may have, only moves the pen.
        if (!glyph->mRect.IsEmpty()) {
            MemoryImage* page = data.mPages[static_cast<size_t>(glyph->mPage)].get();
            int gx = pen + Scaled(kern) + Scaled(glyph->mOffsetX);
            // y is the baseline and glyph offsets count from the top of the ascent: at scale 1,
            // with y 100, ascent 20 and offset 5, the glyph's top is at 85.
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
