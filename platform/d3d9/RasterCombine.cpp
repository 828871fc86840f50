// The texture-stage combination: each stage's colour and alpha operation on its arguments, span
// by span.
#include <algorithm>

#include "d3d9/RasterStages_local.h"

namespace d3d9::detail::raster {

namespace {

// ---- Texture-stage operations ----------------------------------------------------------------

inline uint32_t sat(int32_t v) { return v < 0 ? 0u : v > 255 ? 255u : uint32_t(v); }

inline uint32_t mul8(uint32_t a, uint32_t b) { return div255r(a * b); }

// One channel of an operation; la is the lerp alpha of the BLEND* operations.
template <uint32_t Op>
inline uint32_t op_channel(uint32_t a, uint32_t b, uint32_t z, uint32_t la, uint32_t aa)
{
    // Op is a template argument, so each instantiation of the loop has its one arm fixed at
    // compile time.
    switch (Op) {
    case D3DTOP_SELECTARG1: return a;
    case D3DTOP_SELECTARG2: return b;
    // The cap is 255 * 255, so the quotient stays within a byte: for a = b = 200, 2 * a * b =
    // 80000 is cut to 65025 and gives 255.
    case D3DTOP_MODULATE2X: return div255r(std::min(2 * a * b, 65025u));
    case D3DTOP_MODULATE4X: return div255r(std::min(4 * a * b, 65025u));
    case D3DTOP_ADD: return std::min(a + b, 255u);
    // 128 stands for zero, so the sum may go negative: 60 + 40 - 128 = -28 saturates to 0, and 100
    // + 50 - 128 gives 22.
    case D3DTOP_ADDSIGNED: return sat(int32_t(a + b) - 128);
    // Doubled before saturating: 2 * (200 + 100 - 128) = 344 becomes 255.
    case D3DTOP_ADDSIGNED2X: return sat(2 * (int32_t(a + b) - 128));
    // Compared first, as the unsigned difference would wrap below zero.
    case D3DTOP_SUBTRACT: return a > b ? a - b : 0;
    case D3DTOP_ADDSMOOTH: return std::min(a + mul8(b, 255 - a), 255u);
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA:
    case D3DTOP_BLENDCURRENTALPHA: return div255r(a * la + b * (255 - la));
    // The first argument is taken as already multiplied by its alpha, so it is added whole and
    // only b is weighted, by 255 - la.
    case D3DTOP_BLENDTEXTUREALPHAPM: return std::min(a + mul8(b, 255 - la), 255u);
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return std::min(a + mul8(aa, b), 255u);
    case D3DTOP_MODULATECOLOR_ADDALPHA: return std::min(mul8(a, b) + aa, 255u);
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return std::min(a + mul8(255 - aa, b), 255u);
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return std::min(mul8(255 - a, b) + aa, 255u);
    case D3DTOP_MULTIPLYADD: return std::min(z + mul8(a, b), 255u);
    case D3DTOP_LERP: return div255r(z * a + (255 - z) * b);
    default: return mul8(a, b); // MODULATE, and the bump and dot-product operations
    }
}

// All four bytes go through the same operation. The lerp weight is the top byte of la, and aa is
// the first argument's own alpha, used for each channel of the pixel. A pixel's inputs are read
// before out[i] is written.
template <uint32_t Op>
void op_loop(uint32_t* out, const uint32_t* a, const uint32_t* b, const uint32_t* z, const uint32_t* la, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t av = a[i], bv = b[i], zv = z[i], l = la[i] >> 24, aa = av >> 24;
        uint32_t r = 0;
        for (int sh = 0; sh < 32; sh += 8)
            r |= op_channel<Op>((av >> sh) & 255, (bv >> sh) & 255, (zv >> sh) & 255, l, aa) << sh;
        out[i] = r;
    }
}

using OpFn = void (*)(uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, int32_t);

// Picking the loop once a span keeps the choice of operation out of the pixel loop. A new
// operation needs a case both here and in op_channel, or it falls to the product.
OpFn pick_op(uint32_t op)
{
    switch (op) {
    case D3DTOP_SELECTARG1: return &op_loop<D3DTOP_SELECTARG1>;
    case D3DTOP_SELECTARG2: return &op_loop<D3DTOP_SELECTARG2>;
    case D3DTOP_MODULATE2X: return &op_loop<D3DTOP_MODULATE2X>;
    case D3DTOP_MODULATE4X: return &op_loop<D3DTOP_MODULATE4X>;
    case D3DTOP_ADD: return &op_loop<D3DTOP_ADD>;
    case D3DTOP_ADDSIGNED: return &op_loop<D3DTOP_ADDSIGNED>;
    case D3DTOP_ADDSIGNED2X: return &op_loop<D3DTOP_ADDSIGNED2X>;
    case D3DTOP_SUBTRACT: return &op_loop<D3DTOP_SUBTRACT>;
    case D3DTOP_ADDSMOOTH: return &op_loop<D3DTOP_ADDSMOOTH>;
    // These four share one loop because they differ only in where la comes from, which lerp_source
    // settles in combine_generic.
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA:
    case D3DTOP_BLENDCURRENTALPHA: return &op_loop<D3DTOP_BLENDDIFFUSEALPHA>;
    case D3DTOP_BLENDTEXTUREALPHAPM: return &op_loop<D3DTOP_BLENDTEXTUREALPHAPM>;
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return &op_loop<D3DTOP_MODULATEALPHA_ADDCOLOR>;
    case D3DTOP_MODULATECOLOR_ADDALPHA: return &op_loop<D3DTOP_MODULATECOLOR_ADDALPHA>;
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return &op_loop<D3DTOP_MODULATEINVALPHA_ADDCOLOR>;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return &op_loop<D3DTOP_MODULATEINVCOLOR_ADDALPHA>;
    case D3DTOP_MULTIPLYADD: return &op_loop<D3DTOP_MULTIPLYADD>;
    case D3DTOP_LERP: return &op_loop<D3DTOP_LERP>;
    default: return &op_loop<D3DTOP_MODULATE>;
    }
}

} // namespace

// One texture-stage operation on n pixels: the selected argument itself, the product by the
// kernels, or the general loop into out.
const uint32_t* Raster::apply_op(uint32_t op, const uint32_t* a1, const uint32_t* a2, const uint32_t* a0,
                                 const uint32_t* la, int32_t n, uint32_t* out)
{
    // With shortcuts the result may be an argument's own buffer and out stays unwritten, so
    // callers must go on with the returned pointer, not with out.
    if (shortcuts_) {
        if (op == D3DTOP_SELECTARG1)
            return a1;
        if (op == D3DTOP_SELECTARG2)
            return a2;
        if (op == D3DTOP_MODULATE) {
            k_->modulate(out, a1, a2, n);
            return out;
        }
    }
    pick_op(op)(out, a1, a2, a0, la, n);
    return out;
}

// Runs the stages in order over one span, moving the pointer `cur` from buffer to buffer rather
// than copying pixels where it can. The result points into a buffer that a later span may
// overwrite, so it must be used before then.
const uint32_t* Raster::combine_generic(const Planes& p, int32_t x, int32_t y, int32_t n)
{
    colours(p.dif, p, p.flat_diffuse, x, y, n, dif_);
    bool have_spc = false;
    // Specular is worked out at most once a span, by whichever asks first: a stage argument or the
    // final addition.
    auto spc = [&]() -> const uint32_t* {
        if (!have_spc) {
            Plane sp[4];
            for (int k = 0; k < 4; ++k)
                sp[k] = p.spc[k];
            colours(sp, p, p.flat_specular, x, y, n, spc_);
            have_spc = true;
        }
        return spc_;
    };
    // The factor and the temporary register (zero at first) are filled when first read; the
    // current colour is the diffuse one until a stage writes it.
    bool have_tfac = false, have_tmp = false;
    const uint32_t* cur = dif_;
    for (int32_t s = 0; s < stages_; ++s) {
        const StageCfg& c = stage_[s];
        // Each stage samples into its own texbuf_, so `cur` may go on pointing at an earlier
        // stage's samples. A stage without a texture reads white, which leaves a product
        // unchanged.
        const uint32_t* tex = c.uses_tex ? sample(p, s, x, y, n, texbuf_[s]) : white_span();
        // Reset for each stage, unlike the factor's flag, since the constant belongs to the stage
        // while cst_ is shared by them all.
        bool have_cst = false;
        auto tfac = [&]() -> const uint32_t* {
            if (!have_tfac) {
                std::fill(tfac_, tfac_ + n, tfactor_);
                have_tfac = true;
            }
            return tfac_;
        };
        // An argument without modifiers is returned as its source buffer, uncopied. A modified one
        // is written to arg_[slot], so the arguments of one operation need different slots.
        auto resolve = [&](uint32_t arg, int slot) -> const uint32_t* {
            const uint32_t* src;
            switch (arg & D3DTA_SELECTMASK) {
            case D3DTA_DIFFUSE: src = dif_; break;
            case D3DTA_CURRENT: src = cur; break;
            case D3DTA_TEXTURE: src = tex; break;
            case D3DTA_TFACTOR: src = tfac(); break;
            case D3DTA_SPECULAR: src = spc(); break;
            case D3DTA_TEMP:
                if (!have_tmp) {
                    std::fill(tmp2_, tmp2_ + n, 0u);
                    have_tmp = true;
                }
                src = tmp2_;
                break;
            case D3DTA_CONSTANT:
                if (!have_cst) {
                    std::fill(cst_, cst_ + n, c.constant);
                    have_cst = true;
                }
                src = cst_;
                break;
            default: src = cur; break;
            }
            if (!(arg & (D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)))
                return src;
            uint32_t* o = arg_[slot];
            for (int32_t i = 0; i < n; ++i) {
                uint32_t v = src[i];
                // Alpha is replicated before the complement: 0x80123456 becomes 0x80808080, then
                // 0x7F7F7F7F. The complement inverts the alpha byte too.
                if (arg & D3DTA_ALPHAREPLICATE)
                    v = (v >> 24) * 0x01010101u;
                if (arg & D3DTA_COMPLEMENT)
                    v = ~v;
                o[i] = v;
            }
            return o;
        };
        // The weight comes from the register itself, without the stage's argument modifiers. The
        // default serves BLENDCURRENTALPHA; operations that do not blend by la ignore it.
        auto lerp_source = [&](uint32_t op) -> const uint32_t* {
            switch (op) {
            case D3DTOP_BLENDDIFFUSEALPHA: return dif_;
            case D3DTOP_BLENDTEXTUREALPHA:
            case D3DTOP_BLENDTEXTUREALPHAPM: return tex;
            case D3DTOP_BLENDFACTORALPHA: return tfac();
            default: return cur;
            }
        };
        // One value over the whole span: the flat diffuse colour, the factor, the constant, white.
        auto uniform = [&](const uint32_t* a, uint32_t& v) {
            // Buffers are recognised by address, so a complemented or replicated copy in arg_ is
            // not taken as uniform even where its pixels are all equal.
            if (a == dif_ && !p.gouraud)
                v = p.flat_diffuse;
            else if (a == tfac_)
                v = tfactor_;
            else if (a == cst_)
                v = c.constant;
            else if (a == white_span())
                v = 0xFFFFFFFFu;
            else
                return false;
            return true;
        };
        auto op = [&](uint32_t o, const uint32_t* a1, const uint32_t* a2, const uint32_t* a0, uint32_t* out) {
            uint32_t v = 0;
            const uint32_t* other = nullptr;
            // Swapping the arguments does not change a product, so either may be the uniform one.
            // If both are, the second gives the value and the first the pixels.
            if (shortcuts_ && o == D3DTOP_MODULATE)
                other = uniform(a2, v) ? a1 : uniform(a1, v) ? a2 : nullptr;
            if (other) {
                if (v == 0xFFFFFFFFu) // x 255 / 255 is x itself
                    return other;
                k_->modulate_const(out, other, n, v);
                return static_cast<const uint32_t*>(out);
            }
            return apply_op(o, a1, a2, a0, lerp_source(o), n, out);
        };
        const bool to_temp = (c.result & D3DTA_SELECTMASK) == D3DTA_TEMP;
        // dest may be the buffer `cur` already points at. The pixel loops below allow that,
        // reading pixel i before writing it.
        uint32_t* dest = to_temp ? tmp2_ : cur_;
        // Colour: all four channels computed, the alpha channel replaced below.
        const uint32_t* a1 = resolve(c.carg1, 0);
        const uint32_t* a2 = resolve(c.carg2, 1);
        const uint32_t* a0 = resolve(c.carg0, 2);
        const uint32_t* col = op(c.cop, a1, a2, a0, tmpc_);
        // With alpha disabled the alpha of the current colour is kept, even when the stage writes
        // the temporary register: 0x11223344 over a current 0xAA000000 gives 0xAA223344.
        if (c.aop == D3DTOP_DISABLE) {
            const uint32_t* keep = cur;
            for (int32_t i = 0; i < n; ++i)
                dest[i] = (col[i] & 0xFFFFFFu) | (keep[i] & 0xFF000000u);
        } else if (c.aop == c.cop && c.aarg1 == c.carg1 && c.aarg2 == c.carg2 && c.aarg0 == c.carg0) {
            // A result that no later stage overwrites (the diffuse colour, this stage's samples,
            // the texture itself) becomes the current colour as it is.
            const bool scratch = col == tmpc_ || col == tmp_ || col == arg_[0] || col == arg_[1] || col == arg_[2];
            // A kept pointer must outlive the stage: the next stage may refill cst_, and one that
            // writes the temporary register changes tmp2_. The `continue` also skips the end of
            // the loop, which would point `cur` at cur_ though nothing was written there.
            if (shortcuts_ && !to_temp && !scratch && col != tmp2_ && col != cst_ && col != tfac_) {
                cur = col;
                continue;
            }
            // Selecting the current colour can return dest itself, and std::copy must not be given
            // an output that starts inside its input.
            if (col != dest)
                std::copy(col, col + n, dest);
        } else {
            // The colour is in an argument buffer when the operation handed back a modified
            // argument, such as a complemented SELECTARG1.
            if (col == arg_[0] || col == arg_[1] || col == arg_[2]) {
                // The alpha's arguments reuse those buffers.
                std::copy(col, col + n, tmpc_);
                col = tmpc_;
            }
            // Resolved before dest is written, so CURRENT and TEMP here still mean the values the
            // stage began with, the same as for the colour arguments.
            const uint32_t* b1 = resolve(c.aarg1, 0);
            const uint32_t* b2 = resolve(c.aarg2, 1);
            const uint32_t* b0 = resolve(c.aarg0, 2);
            if (shortcuts_ && c.aop == D3DTOP_MODULATE) {
                // The product of the alpha channels alone.
                k_->modulate_alpha(dest, col, b1, b2, n);
            } else {
                // The alpha operation writes to tmp_ because col may be in tmpc_. All four
                // channels are computed, but only the top byte is used.
                const uint32_t* al = op(c.aop, b1, b2, b0, tmp_);
                for (int32_t i = 0; i < n; ++i)
                    dest[i] = (col[i] & 0xFFFFFFu) | (al[i] & 0xFF000000u);
            }
        }
        // Marking the register as written stops a later read from filling it with zeros. `cur`
        // stays as it was, so the next stage's CURRENT is still the colour from before this stage.
        if (to_temp)
            have_tmp = true;
        else
            cur = cur_;
    }
    // Added to the three colour channels with saturation, 200 + 100 giving 255, while alpha passes
    // through. The sum goes to cur_ wherever `cur` points, so the diffuse colours or texels it may
    // stand for are not altered.
    if (specular_add_) {
        const uint32_t* sp = spc();
        for (int32_t i = 0; i < n; ++i) {
            uint32_t r = cur[i] & 0xFF000000u;
            for (int sh = 0; sh < 24; sh += 8)
                r |= std::min(((cur[i] >> sh) & 255) + ((sp[i] >> sh) & 255), 255u) << sh;
            cur_[i] = r;
        }
        return cur_;
    }
    // This may be the diffuse buffer, when no stage replaced it, or a stage's samples, so it is
    // returned as const and is not always cur_.
    return cur;
}

} // namespace d3d9::detail::raster
