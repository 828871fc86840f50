// Blend and store: a span's pixels through the common shortcuts or the combination, the alpha
// test, the blend with the target and the store in the target's format.
#include <algorithm>

#include "d3d9/Formats_local.h"
#include "d3d9/RasterStages_local.h"

namespace d3d9::detail::raster {

namespace {

// Both operands are unsigned, and run passes the top byte of the pixel, so a lies in 0 to 255. The
// default takes in D3DCMP_ALWAYS and any value not listed: the pixel passes.
inline bool alpha_passes(uint32_t a, uint32_t func, uint32_t ref)
{
    switch (func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return a < ref;
    case D3DCMP_EQUAL: return a == ref;
    case D3DCMP_LESSEQUAL: return a <= ref;
    case D3DCMP_GREATER: return a > ref;
    case D3DCMP_NOTEQUAL: return a != ref;
    case D3DCMP_GREATEREQUAL: return a >= ref;
    default: return true;
    }
}

} // namespace

// Cuts the span into pieces of at most chunk pixels, because run and write keep a piece's pixels
// in member buffers. A span of 2 * chunk + 5 pixels becomes runs of chunk, chunk and 5; n of 0 or
// less draws nothing.
void Raster::span(const Planes& p, int32_t x, int32_t y, int32_t n)
{
    while (n > 0) {
        const int32_t m = std::min(n, chunk);
        run(p, x, y, m);
        x += m;
        n -= m;
    }
}

// Blends that give the source itself where its alpha is 255 copy the primitives whose every
// source pixel is opaque: an opaque texture (or none, white) without a border colour, times an
// opaque flat colour.
BlendKind Raster::blend_for(const Planes& p) const
{
    // The other kinds cannot turn into a copy on alpha alone: Additive, for one, still needs the
    // target's colour under an opaque source.
    if (blend_ != BlendKind::SrcAlpha && blend_ != BlendKind::SrcAlphaSep && blend_ != BlendKind::Premul)
        return blend_;
    // With gouraud the colour varies along the span, so flat_diffuse says nothing about its alpha.
    const bool opaque_diffuse = !p.gouraud && (p.flat_diffuse >> 24) == 255;
    if (combine_ == Combine::PassDiffuse)
        return opaque_diffuse ? BlendKind::Replace : blend_;
    // Texture ignores the diffuse colour, so only the modulated case needs it opaque. Both sample
    // stage 0 alone, which is why only that stage is looked at below.
    if (combine_ != Combine::Texture && (combine_ != Combine::TextureModDiffuse || !opaque_diffuse))
        return blend_;
    const StageCfg& c = stage_[0];
    const TexLevelView* l = p.st[0].level;
    if (l && (!l->opaque || c.addr_u == D3DTADDRESS_BORDER || c.addr_v == D3DTADDRESS_BORDER))
        return blend_;
    return BlendKind::Replace;
}

// out may be the same row as dst, as in write's unmasked case.
void Raster::blend_into(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n)
{
    switch (cur_blend_) {
    case BlendKind::Replace: k_->copy_or(out, src, n, store_or_); return;
    case BlendKind::SrcAlpha: k_->blend_src_alpha(out, dst, src, n, store_or_); return;
    case BlendKind::SrcAlphaSep: k_->blend_src_alpha_sep(out, dst, src, n, store_or_); return;
    case BlendKind::Premul: k_->blend_premul(out, dst, src, n, store_or_); return;
    case BlendKind::Additive: k_->blend_additive(out, dst, src, n, store_or_); return;
    case BlendKind::Generic:
        // When dst is already dstbuf_, it is the row write decoded, and the copy would be onto
        // itself.
        if (store_or_ && dst != dstbuf_) {
            // The target has no alpha: it reads as opaque.
            k_->copy_or(dstbuf_, dst, n, store_or_);
            dst = dstbuf_;
        }
        k_->blend_generic(out, dst, src, n, bs_);
        return;
    }
}

// A null mask means that every pixel is stored. A direct target is then blended in place; other
// formats are decoded to 32 bits, blended in tmp_ and encoded back.
void Raster::write(const uint32_t* src, const uint8_t* mask, int32_t x, int32_t y, int32_t n)
{
    uint8_t* row = tg_->bits + size_t(y) * size_t(tg_->pitch) + size_t(x) * size_t(target_bytes_);
    if (target_direct_) {
        uint32_t* d = reinterpret_cast<uint32_t*>(row);
        if (!mask) {
            blend_into(d, d, src, n);
            return;
        }
        // Blending into tmp_ leaves the target untouched, so pixels with mask 0 keep their old
        // value.
        blend_into(tmp_, d, src, n);
        for (int32_t i = 0; i < n; ++i)
            if (mask[i])
                d[i] = tmp_[i];
        return;
    }
    decode_row(tg_->format, row, dstbuf_, n, nullptr);
    blend_into(tmp_, dstbuf_, src, n);
    // encode_row stores all n pixels, so the rejected ones must first get their decoded target
    // value back.
    if (mask) {
        for (int32_t i = 0; i < n; ++i)
            if (!mask[i])
                tmp_[i] = dstbuf_[i];
    }
    encode_row(tg_->format, tmp_, row, n);
}

// Tries the direct paths first, which store to the target themselves and return; what is left
// produces a row src, tests its alpha and goes through write. The direct paths have no mask and
// write 32-bit pixels, hence their demand for no alpha test and a direct target. n must not exceed
// chunk, which span sees to.
void Raster::run(const Planes& p, int32_t x, int32_t y, int32_t n)
{
    // Modulating by 0xFFFFFFFF leaves a texel as it is, so a white flat colour counts as the plain
    // texture.
    if (cur_blend_ == BlendKind::Replace && target_direct_ && !alpha_test_ &&
        (combine_ == Combine::Texture ||
         (combine_ == Combine::TextureModDiffuse && !p.gouraud && p.flat_diffuse == 0xFFFFFFFFu))) {
        // A copy of whole texels along one texture row: straight from the texture to the target.
        uint32_t orm = 0;
        if (const uint32_t* row = texel_row(p, 0, x, y, n, orm)) {
            uint32_t* d = reinterpret_cast<uint32_t*>(tg_->bits + size_t(y) * size_t(tg_->pitch) + size_t(x) * 4);
            k_->copy_or(d, row, n, store_or_ | orm);
            return;
        }
    }
    // A false return leads on to the paths below, which blend the same pixels, so point_direct has
    // to refuse before it writes anything.
    if (shortcuts_ && target_direct_ && !alpha_test_ &&
        (cur_blend_ == BlendKind::SrcAlpha || cur_blend_ == BlendKind::Replace) &&
        (combine_ == Combine::Texture ||
         (combine_ == Combine::TextureModDiffuse && !p.gouraud && p.flat_diffuse == 0xFFFFFFFFu)) &&
        point_direct(p, x, y, n))
        return;
    // Any flat colour will do here, as it is passed on as the tint; the plain texture passes
    // white.
    if (shortcuts_ && target_direct_ && !alpha_test_ && cur_blend_ == BlendKind::SrcAlpha &&
        (combine_ == Combine::Texture || (combine_ == Combine::TextureModDiffuse && !p.gouraud)) &&
        bilinear_direct(p, x, y, n, combine_ == Combine::Texture ? 0xFFFFFFFFu : p.flat_diffuse))
        return;
    const uint32_t* src;
    switch (combine_) {
    case Combine::PassDiffuse:
        if (!p.gouraud && shortcuts_ && cur_blend_ == BlendKind::SrcAlpha && !alpha_test_ && target_direct_) {
            uint32_t* d = reinterpret_cast<uint32_t*>(tg_->bits + size_t(y) * size_t(tg_->pitch) + size_t(x) * 4);
            k_->blend_src_alpha_colour(d, d, n, store_or_, p.flat_diffuse);
            return;
        }
        if (!p.gouraud) {
            std::fill(cur_, cur_ + n, p.flat_diffuse);
            src = cur_;
        } else {
            colours(p.dif, p, p.flat_diffuse, x, y, n, cur_);
            src = cur_;
        }
        break;
    case Combine::Texture: src = sample(p, 0, x, y, n, texbuf_[0]); break;
    case Combine::TextureModDiffuse: {
        if (shortcuts_ && !p.gouraud && p.flat_diffuse != 0xFFFFFFFFu && cur_blend_ == BlendKind::SrcAlpha &&
            !alpha_test_ && target_direct_ && p.st[0].level && !whole_texels(p.st[0], n)) {
            // A faded picture scaled through shared row mixes: the lerp of the two mixes tinted
            // and blended straight onto the target.
            const uint32_t *a, *b;
            uint32_t fy;
            if (row_mix_pair(p, 0, x, y, n, a, b, fy)) {
                uint32_t* d = reinterpret_cast<uint32_t*>(tg_->bits + size_t(y) * size_t(tg_->pitch) + size_t(x) * 4);
                // A null b means that row a alone gives the pixels, with no vertical lerp.
                if (b)
                    k_->lerp_blend_tinted(d, a, b, fy, n, store_or_, p.flat_diffuse);
                else
                    k_->blend_src_alpha_tinted(d, d, a, n, store_or_, p.flat_diffuse);
                return;
            }
        }
        const uint32_t* t = sample(p, 0, x, y, n, texbuf_[0]);
        if (!p.gouraud) {
            if (p.flat_diffuse == 0xFFFFFFFFu) {
                src = t;
            } else if (cur_blend_ == BlendKind::SrcAlpha && !alpha_test_ && target_direct_) {
                // The common tinted blit: product and blend in one pass over the target; without a
                // texture (white) the colour itself.
                uint32_t* d = reinterpret_cast<uint32_t*>(tg_->bits + size_t(y) * size_t(tg_->pitch) + size_t(x) * 4);
                // Compares pointers, not pixels: it holds when sample hands back the shared white
                // row itself.
                if (shortcuts_ && t == white_span())
                    k_->blend_src_alpha_colour(d, d, n, store_or_, p.flat_diffuse);
                else
                    k_->blend_src_alpha_tinted(d, d, t, n, store_or_, p.flat_diffuse);
                return;
            } else {
                k_->modulate_const(cur_, t, n, p.flat_diffuse);
                src = cur_;
            }
        } else {
            // The interpolated colours go to dif_, leaving cur_ free for the product.
            colours(p.dif, p, p.flat_diffuse, x, y, n, dif_);
            k_->modulate(cur_, t, dif_, n);
            src = cur_;
        }
        break;
    }
    default: src = combine_generic(p, x, y, n); break;
    }
    const uint8_t* mask = nullptr;
    // Tests the combined alpha, before any blend. With D3DCMP_GREATEREQUAL and ref 128, alphas
    // 200, 127 and 128 give the mask 1, 0, 1 and pass 2. No passes leaves the target alone; n
    // passes keeps mask null, so write can take its unmasked path.
    if (alpha_test_) {
        int32_t pass = 0;
        for (int32_t i = 0; i < n; ++i) {
            mask_[i] = alpha_passes(src[i] >> 24, alpha_func_, alpha_ref_) ? 1 : 0;
            pass += mask_[i];
        }
        if (pass == 0)
            return;
        if (pass < n)
            mask = mask_;
    }
    write(src, mask, x, y, n);
}

} // namespace d3d9::detail::raster
