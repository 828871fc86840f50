// The rasterizer's draw call: its state resolved once (clip rectangle, stages, combination, blend),
// vertices fetched and transformed, and the primitives handed on to clipping and coverage.
#include <algorithm>
#include <cstring>

#include "d3d9/Formats_local.h"
#include "d3d9/RasterStages_local.h"

namespace d3d9::detail::raster {

// Walks the vertex components in the fixed order an FVF vertex stores them, adding up byte
// offsets. XYZRHW with DIFFUSE and one two-float texture set gives diffuse at 16, the texture set
// at 20 and a size of 28. The rhw, diffuse and specular fields are written only when present, so
// the caller must pass a layout that already reads as "absent" (fetch takes a negative offset that
// way). On false the layout may be partly filled and must not be used.
bool decode_fvf(DWORD fvf, Layout& l)
{
    uint32_t off = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: off = 12; break;
    case D3DFVF_XYZRHW:
        off = 16;
        l.rhw = true;
        break;
    // Blend weights are stepped over, one float each; fetch reads only x, y and z of these
    // layouts.
    case D3DFVF_XYZB1: off = 16; break;
    case D3DFVF_XYZB2: off = 20; break;
    case D3DFVF_XYZB3: off = 24; break;
    case D3DFVF_XYZB4: off = 28; break;
    case D3DFVF_XYZB5: off = 32; break;
    default: return false;
    }
    if (fvf & D3DFVF_NORMAL)
        off += 12;
    if (fvf & D3DFVF_PSIZE)
        off += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        l.diffuse = int32_t(off);
        off += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        l.specular = int32_t(off);
        off += 4;
    }
    l.tex_count = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (l.tex_count > 8)
        return false;
    for (uint32_t i = 0; i < l.tex_count; ++i) {
        // Each set has a two-bit size code from bit 16 up, and the codes are not in order of size:
        // 0 is two floats, 1 three, 2 four and 3 one.
        const uint32_t f = (fvf >> (16 + 2 * i)) & 3;
        const uint32_t dims = f == 0 ? 2 : f == 1 ? 3 : f == 2 ? 4 : 1;
        l.tex_off[i] = off;
        l.tex_dims[i] = dims;
        off += 4 * dims;
    }
    l.size = off;
    return true;
}

namespace {

// Copied bytewise because the caller's stride and offsets need not leave the field aligned for a
// float.
inline float rd_f(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

inline uint32_t rd_u(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The mask strips the complement and alpha-replicate modifiers, so a complemented texture argument
// still counts as reading the texture.
bool arg_reads(uint32_t arg, uint32_t what) { return (arg & D3DTA_SELECTMASK) == what; }

// Tells which arguments count when looking for texture reads: arg1 from one up, arg2 from two up,
// arg0 only for the three-argument operations.
uint32_t op_arg_count(uint32_t op)
{
    switch (op) {
    case D3DTOP_DISABLE: return 0;
    case D3DTOP_SELECTARG1: return 1;
    case D3DTOP_MULTIPLYADD:
    case D3DTOP_LERP: return 3;
    default: return 2;
    }
}

} // namespace

// Prepares for draw calls on one state and target, and returns false when nothing could be drawn.
// Both arguments are kept by pointer, so they must outlive the draws that follow. Setup is skipped
// when the key and the target's size and format match the last one; equal keys must therefore mean
// equal values for everything setup() reads, apart from the textures. A key of 0 never matches.
// Matrices are read later, in draw and fetch, and do not depend on the key.
bool Raster::begin(const DrawState& st, const TargetView& tg)
{
    st_ = &st;
    tg_ = &tg;
    k_ = &raster_kernels();
    row_mixes_ = row_mixes_on.load(std::memory_order_relaxed);
    shortcuts_ = shortcuts_on.load(std::memory_order_relaxed);
    pending_ = false;
    column_count_ = 0;
    mix_clock_ = 0;
    untransformed_ = false;
    cur_blend_ = BlendKind::Replace;
    if (st.setup_key != 0 && st.setup_key == setup_key_ && tg.width == setup_width_ && tg.height == setup_height_ &&
        tg.format == setup_format_) {
        // The same states: only the stages' textures live in this call's state.
        for (int32_t s = 0; s < stages_; ++s)
            stage_[s].tex = st.tex[s].levels > 0 ? &st.tex[s] : nullptr;
        // A refused setup is remembered as well, so repeating it is refused again without the
        // work.
        ok_ = setup_ok_;
        return ok_;
    }
    // setup() only ever clears this flag, so it has to start out true.
    ok_ = true;
    // The blend fields are filled only when blending is on; without the reset they would carry
    // over from the previous setup.
    bs_ = BlendSetup{};
    setup();
    setup_key_ = st.setup_key;
    setup_width_ = tg.width;
    setup_height_ = tg.height;
    setup_format_ = tg.format;
    setup_ok_ = ok_;
    return ok_;
}

// Turns the render states into the members the draw works from. A failed check clears ok_ but does
// not return, so the remaining members are still filled in.
void Raster::setup()
{
    const DWORD* rs = st_->rs;
    // Clip rectangle: target, viewport, scissor.
    cx0_ = 0;
    cy0_ = 0;
    cx1_ = tg_->width;
    cy1_ = tg_->height;
    const D3DVIEWPORT9& vp = st_->viewport;
    cx0_ = std::max<int64_t>(cx0_, vp.X);
    cy0_ = std::max<int64_t>(cy0_, vp.Y);
    // Added in 64 bits, since the sum of two DWORDs can wrap. The right and bottom edges are
    // exclusive: on a target 640 wide, a viewport at X 600 with width 100 ends at 640.
    cx1_ = int32_t(std::min<int64_t>(cx1_, int64_t(vp.X) + vp.Width));
    cy1_ = int32_t(std::min<int64_t>(cy1_, int64_t(vp.Y) + vp.Height));
    if (rs[D3DRS_SCISSORTESTENABLE]) {
        cx0_ = std::max<int32_t>(cx0_, st_->scissor.left);
        cy0_ = std::max<int32_t>(cy0_, st_->scissor.top);
        cx1_ = std::min<int32_t>(cx1_, st_->scissor.right);
        cy1_ = std::min<int32_t>(cy1_, st_->scissor.bottom);
    }
    if (cx0_ >= cx1_ || cy0_ >= cy1_)
        ok_ = false;

    target_bytes_ = format_bytes(tg_->format);
    uint32_t orm = 0;
    target_direct_ = is_direct_argb(tg_->format, &orm);
    store_or_ = orm;
    if (!is_writable_colour_format(tg_->format))
        ok_ = false;

    // Texture stages, up to the first disabled colour operation.
    stages_ = 0;
    // A stage after the first disabled one is ignored even if it is enabled itself. Entries of
    // stage_ from stages_ upward keep old contents, so readers must stop at stages_.
    for (int32_t s = 0; s < max_stages; ++s) {
        const DWORD* t = st_->tss[s];
        if (t[D3DTSS_COLOROP] == D3DTOP_DISABLE || t[D3DTSS_COLOROP] == 0 || t[D3DTSS_COLOROP] > D3DTOP_LERP)
            break;
        StageCfg& c = stage_[s];
        c.cop = t[D3DTSS_COLOROP];
        c.carg1 = t[D3DTSS_COLORARG1];
        c.carg2 = t[D3DTSS_COLORARG2];
        c.carg0 = t[D3DTSS_COLORARG0];
        c.aop = t[D3DTSS_ALPHAOP];
        c.aarg1 = t[D3DTSS_ALPHAARG1];
        c.aarg2 = t[D3DTSS_ALPHAARG2];
        c.aarg0 = t[D3DTSS_ALPHAARG0];
        c.result = t[D3DTSS_RESULTARG];
        c.constant = t[D3DTSS_CONSTANT];
        // The low half is the index of the coordinate set; the upper half holds flags and would
        // spoil the comparison with tex_count in fetch.
        c.coord_set = t[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        c.coord_transform = t[D3DTSS_TEXTURETRANSFORMFLAGS];
        // Only arguments the operation takes are looked at: SELECTARG1 with the texture in arg2
        // does not count. The two texture-alpha blends read the texture without naming it in an
        // argument, so they are listed apart.
        auto reads_tex = [](uint32_t op, uint32_t a1, uint32_t a2, uint32_t a0) {
            const uint32_t n = op_arg_count(op);
            return (n >= 1 && arg_reads(a1, D3DTA_TEXTURE)) || (n >= 2 && arg_reads(a2, D3DTA_TEXTURE)) ||
                   (n >= 3 && arg_reads(a0, D3DTA_TEXTURE)) || op == D3DTOP_BLENDTEXTUREALPHA ||
                   op == D3DTOP_BLENDTEXTUREALPHAPM;
        };
        c.uses_tex = reads_tex(c.cop, c.carg1, c.carg2, c.carg0) || reads_tex(c.aop, c.aarg1, c.aarg2, c.aarg0);
        c.tex = st_->tex[s].levels > 0 ? &st_->tex[s] : nullptr;
        const DWORD* sm = st_->samp[s];
        c.addr_u = sm[D3DSAMP_ADDRESSU];
        c.addr_v = sm[D3DSAMP_ADDRESSV];
        c.mag = sm[D3DSAMP_MAGFILTER];
        c.min = sm[D3DSAMP_MINFILTER];
        c.mip = sm[D3DSAMP_MIPFILTER];
        c.max_mip = sm[D3DSAMP_MAXMIPLEVEL];
        // The sampler state holds the bits of a float in a DWORD; a plain assignment would convert
        // the integer's value instead.
        std::memcpy(&c.lod_bias, &sm[D3DSAMP_MIPMAPLODBIAS], 4);
        c.border = sm[D3DSAMP_BORDERCOLOR];
        ++stages_;
    }
    tfactor_ = rs[D3DRS_TEXTUREFACTOR];
    specular_add_ = rs[D3DRS_SPECULARENABLE] != 0;
    flat_ = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    cull_ = rs[D3DRS_CULLMODE];
    fill_ = rs[D3DRS_FILLMODE];
    last_pixel_ = rs[D3DRS_LASTPIXEL] != 0;

    // The common combinations get their own paths.
    combine_ = Combine::Generic;
    // Adding specular is a further step after the stages, so it always takes the generic path.
    if (!specular_add_) {
        if (stages_ == 0) {
            combine_ = Combine::PassDiffuse;
        } else if (stages_ == 1) {
            const StageCfg& c = stage_[0];
            const bool res_current = (c.result & D3DTA_SELECTMASK) == D3DTA_CURRENT;
            // Compares the whole argument, modifiers included, unlike arg_reads: a complemented or
            // alpha-replicated texture must not match a shortcut. CURRENT is accepted beside
            // DIFFUSE because in stage 0 it means the diffuse colour.
            auto is = [](uint32_t a, uint32_t what) { return a == what; };
            const bool tex_mod_dif_c =
                c.cop == D3DTOP_MODULATE &&
                ((is(c.carg1, D3DTA_TEXTURE) && (is(c.carg2, D3DTA_DIFFUSE) || is(c.carg2, D3DTA_CURRENT))) ||
                 (is(c.carg2, D3DTA_TEXTURE) && (is(c.carg1, D3DTA_DIFFUSE) || is(c.carg1, D3DTA_CURRENT))));
            const bool tex_mod_dif_a =
                c.aop == D3DTOP_MODULATE &&
                ((is(c.aarg1, D3DTA_TEXTURE) && (is(c.aarg2, D3DTA_DIFFUSE) || is(c.aarg2, D3DTA_CURRENT))) ||
                 (is(c.aarg2, D3DTA_TEXTURE) && (is(c.aarg1, D3DTA_DIFFUSE) || is(c.aarg1, D3DTA_CURRENT))));
            const bool sel_tex_c = c.cop == D3DTOP_SELECTARG1 && is(c.carg1, D3DTA_TEXTURE);
            const bool sel_tex_a = c.aop == D3DTOP_SELECTARG1 && is(c.aarg1, D3DTA_TEXTURE);
            if (res_current && tex_mod_dif_c && tex_mod_dif_a)
                combine_ = Combine::TextureModDiffuse;
            else if (res_current && sel_tex_c && sel_tex_a)
                combine_ = Combine::Texture;
        }
    }

    // May be switched off again below, once the blend is known. Alpha is an 8-bit value, so
    // "greater than 0" and "at least 1" are the same test. Premul is not among the blends that
    // imply it, because it adds the source colour even at alpha 0.
    alpha_test_ = rs[D3DRS_ALPHATESTENABLE] != 0;
    alpha_func_ = rs[D3DRS_ALPHAFUNC];
    alpha_ref_ = rs[D3DRS_ALPHAREF] & 0xFF;

    blend_ = BlendKind::Replace;
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        bs_.src = rs[D3DRS_SRCBLEND];
        bs_.dst = rs[D3DRS_DESTBLEND];
        bs_.op = rs[D3DRS_BLENDOP];
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            bs_.src_alpha = rs[D3DRS_SRCBLENDALPHA];
            bs_.dst_alpha = rs[D3DRS_DESTBLENDALPHA];
            bs_.op_alpha = rs[D3DRS_BLENDOPALPHA];
        } else {
            bs_.src_alpha = bs_.src;
            bs_.dst_alpha = bs_.dst;
            bs_.op_alpha = bs_.op;
        }
        bs_.factor = rs[D3DRS_BLENDFACTOR];
        bs_.or_mask = store_or_;
        // The BOTH factors set source and destination together and override the given destination.
        // They are replaced before the comparisons below, so BOTHSRCALPHA also ends up as
        // BlendKind::SrcAlpha.
        auto norm = [](uint32_t& s, uint32_t& d) {
            if (s == D3DBLEND_BOTHSRCALPHA) {
                s = D3DBLEND_SRCALPHA;
                d = D3DBLEND_INVSRCALPHA;
            } else if (s == D3DBLEND_BOTHINVSRCALPHA) {
                s = D3DBLEND_INVSRCALPHA;
                d = D3DBLEND_SRCALPHA;
            }
        };
        norm(bs_.src, bs_.dst);
        norm(bs_.src_alpha, bs_.dst_alpha);
        const bool add = bs_.op == D3DBLENDOP_ADD && bs_.op_alpha == D3DBLENDOP_ADD;
        const bool same = bs_.src == bs_.src_alpha && bs_.dst == bs_.dst_alpha;
        // Generic holds unless a pattern below matches. The named kinds need ADD for both colour
        // and alpha; source ONE with destination ZERO is a plain overwrite and falls back to
        // Replace.
        blend_ = BlendKind::Generic;
        if (add && same) {
            if (bs_.src == D3DBLEND_SRCALPHA && bs_.dst == D3DBLEND_INVSRCALPHA)
                blend_ = BlendKind::SrcAlpha;
            else if (bs_.src == D3DBLEND_ONE && bs_.dst == D3DBLEND_INVSRCALPHA)
                blend_ = BlendKind::Premul;
            else if (bs_.src == D3DBLEND_SRCALPHA && bs_.dst == D3DBLEND_ONE)
                blend_ = BlendKind::Additive;
            else if (bs_.src == D3DBLEND_ONE && bs_.dst == D3DBLEND_ZERO)
                blend_ = BlendKind::Replace;
        } else if (add && bs_.src == D3DBLEND_SRCALPHA && bs_.dst == D3DBLEND_INVSRCALPHA &&
                   bs_.src_alpha == D3DBLEND_ONE && bs_.dst_alpha == D3DBLEND_INVSRCALPHA) {
            blend_ = BlendKind::SrcAlphaSep;
        }
    }
    // "alpha > 0" is implied by blends that leave the target unchanged at alpha 0.
    if (alpha_test_ &&
        ((alpha_func_ == D3DCMP_GREATER && alpha_ref_ == 0) ||
         (alpha_func_ == D3DCMP_GREATEREQUAL && alpha_ref_ == 1)) &&
        (blend_ == BlendKind::SrcAlpha || blend_ == BlendKind::SrcAlphaSep || blend_ == BlendKind::Additive))
        alpha_test_ = false;
    if (alpha_test_ && alpha_func_ == D3DCMP_ALWAYS)
        alpha_test_ = false;
    // No pixel can pass, so the whole draw is refused.
    if (alpha_test_ && alpha_func_ == D3DCMP_NEVER)
        ok_ = false;
}

// Reads one vertex. With rhw the position is already on screen and w holds the reciprocal;
// otherwise the result is in clip space, and draw must have built mvp_ first. Only the active
// stages get texture coordinates; the others in v.t are left unwritten.
void Raster::fetch(const uint8_t* p, const Layout& l, Vtx& v) const
{
    const double x = rd_f(p), y = rd_f(p + 4), z = rd_f(p + 8);
    if (l.rhw) {
        v.x = x;
        v.y = y;
        v.z = z;
        v.w = rd_f(p + 12); // rhw
    } else {
        double c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = x * mvp_[0][k] + y * mvp_[1][k] + z * mvp_[2][k] + mvp_[3][k];
        v.x = c[0];
        v.y = c[1];
        v.z = c[2];
        v.w = c[3];
    }
    // Without a diffuse colour the vertex is opaque white, which leaves a modulated texture
    // unchanged; without specular it is 0, which adds nothing.
    v.diffuse = l.diffuse >= 0 ? rd_u(p + l.diffuse) : 0xFFFFFFFFu;
    v.specular = l.specular >= 0 ? rd_u(p + l.specular) : 0;
    for (int32_t s = 0; s < stages_; ++s) {
        const uint32_t set = stage_[s].coord_set;
        float u = 0, w = 0, r = 0;
        uint32_t dims = 2;
        // A stage may name a set the vertex does not have; it then gets 0, 0 as a two-component
        // set.
        if (set < l.tex_count) {
            const uint8_t* t = p + l.tex_off[set];
            dims = l.tex_dims[set];
            u = rd_f(t);
            w = dims >= 2 ? rd_f(t + 4) : 0.0f;
            r = dims >= 3 ? rd_f(t + 8) : 0.0f;
        }
        const uint32_t ttf = stage_[s].coord_transform;
        if (!l.rhw && (ttf & 0xFF) != 0) {
            // Missing components: the one after the last given is 1, the rest 0.
            const float in[4] = {u, dims >= 2 ? w : 1.0f, dims >= 3 ? r : (dims == 2 ? 1.0f : 0.0f),
                                 dims >= 3 ? 1.0f : 0.0f};
            // With two components the input is (u, w, 1, 0), so the third row carries the offset.
            // For u 0.5, m[0][0] 2, m[1][0] 0 and m[2][0] 0.25, the new u is 1.25.
            const D3DMATRIX& m = st_->texture[s];
            float o[4];
            for (int k = 0; k < 4; ++k)
                o[k] = in[0] * m.m[0][k] + in[1] * m.m[1][k] + in[2] * m.m[2][k] + in[3] * m.m[3][k];
            // The divisor is the last of the counted components: a count of 3 turns (2, 4, 4) into
            // u 0.5 and w 1. It is applied here because v.t has room for two coordinates only; a
            // zero divisor leaves them undivided.
            const uint32_t count = std::min<uint32_t>(ttf & 0xFF, 4);
            if ((ttf & D3DTTFF_PROJECTED) && count >= 2 && o[count - 1] != 0) {
                o[0] /= o[count - 1];
                o[1] /= o[count - 1];
            }
            u = o[0];
            w = o[1];
        }
        v.t[s][0] = u;
        v.t[s][1] = w;
    }
}

// Converts a clip-space vertex in place, so it may run only once per vertex, and w must not be 0.
// Clip y points up and screen y down, hence the minus. In a 640 by 480 viewport at the origin, x
// 0.5, y 0.5, w 1 lands at 480, 120. Afterwards w holds 1/w, the form rhw vertices arrive in.
void Raster::to_screen(Vtx& v) const
{
    const D3DVIEWPORT9& vp = st_->viewport;
    const double iw = 1.0 / v.w;
    v.x = vp.X + (1.0 + v.x * iw) * vp.Width * 0.5;
    v.y = vp.Y + (1.0 - v.y * iw) * vp.Height * 0.5;
    v.z = vp.MinZ + v.z * iw * (vp.MaxZ - vp.MinZ);
    v.w = iw;
}

// Draws one batch under the state given to begin. Vertices are stepped by stride, not by the
// layout's size. A refused state or an empty batch returns before the deferred clear is touched,
// so that stays put off.
void Raster::draw(D3DPRIMITIVETYPE type, const uint8_t* data, uint32_t count, uint32_t stride, const Layout& l)
{
    if (!ok_ || count == 0)
        return;
    untransformed_ = !l.rhw;
    if (untransformed_) {
        // p' = p * world * view * projection, row vectors.
        double a[4][4], b[4][4];
        // The result must not be the same array as x, whose rows are still being read; hence the
        // two temporaries.
        auto mul = [](double r[4][4], const double x[4][4], const D3DMATRIX& y) {
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    double s = 0;
                    for (int k = 0; k < 4; ++k)
                        s += x[i][k] * double(y.m[k][j]);
                    r[i][j] = s;
                }
        };
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                a[i][j] = st_->world->m[i][j];
        mul(b, a, *st_->view);
        mul(mvp_, b, *st_->projection);
        // The guard band in clip space.
        const D3DVIEWPORT9& vp = st_->viewport;
        // At least 1, so an empty viewport does not divide by zero.
        const double hw = std::max(1.0, vp.Width * 0.5), hh = std::max(1.0, vp.Height * 0.5);
        // This is to_screen solved for x/w and y/w at the screen positions -guard and +guard.
        // Because y is flipped, the third value, from -guard, is the larger of the y pair.
        band_ = {(-guard - vp.X) / hw - 1.0, (guard - vp.X) / hw - 1.0, 1.0 - (-guard - vp.Y) / hh,
                 1.0 - (guard - vp.Y) / hh};
    }

    // A clear of the target put off is written before the draw, but for a rectangle's: try_rect
    // writes what of it the rectangle leaves.
    const bool rectangle = (type == D3DPT_TRIANGLELIST && count == 6) ||
                           ((type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN) && count == 4);
    // The condition above has to match the counts that lead to try_rect in the switch; those
    // branches settle the clear themselves when try_rect declines.
    if (!rectangle)
        settle_deferred(*tg_);

    // Vertices are fetched in small groups, so any count streams through fixed storage; the
    // group of a quad tried as a rectangle is kept for its triangles.
    Vtx v[6];
    bool kept = false;
    // Once kept is set, get copies from v instead of fetching, which holds only for the four
    // vertices stored there. The index is widened before the multiplication so that large batches
    // do not wrap.
    auto get = [&](uint32_t i, Vtx& out) {
        if (kept)
            out = v[i];
        else
            fetch(data + size_t(i) * stride, l, out);
    };

    switch (type) {
    case D3DPT_TRIANGLELIST:
        if (count == 6) {
            for (uint32_t i = 0; i < 6; ++i)
                get(i, v[i]);
            if (try_rect(v, type, count))
                return;
            settle_deferred(*tg_);
            triangle(v[0], v[1], v[2]);
            triangle(v[3], v[4], v[5]);
            flush();
            return;
        }
        // Vertices left over after the last full triangle are dropped: 7 vertices give two
        // triangles.
        for (uint32_t i = 0; i + 2 < count; i += 3) {
            get(i, v[0]);
            get(i + 1, v[1]);
            get(i + 2, v[2]);
            triangle(v[0], v[1], v[2]);
        }
        flush();
        return;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: {
        if (count == 4) {
            for (uint32_t i = 0; i < 4; ++i)
                get(i, v[i]);
            if (try_rect(v, type, count))
                return;
            settle_deferred(*tg_);
            // Set only after all four vertices are in v; any earlier, get would copy unfilled
            // entries.
            kept = true;
        }
        Vtx first, a, b;
        get(0, first);
        get(1, b);
        a = first;
        for (uint32_t i = 2; i < count; ++i) {
            Vtx c;
            get(i, c);
            if (type == D3DPT_TRIANGLEFAN) {
                triangle(first, b, c);
                // A fan keeps its first vertex and moves only the other edge: 0 1 2, then 0 2 3.
                b = c;
            } else {
                // Odd triangles of a strip keep the winding of the even ones.
                if ((i & 1) == 0)
                    triangle(a, b, c);
                else
                    triangle(b, a, c);
                // The strip moves on by one vertex. Four vertices give 0 1 2, then 2 1 3; without
                // the swap the second would be 1 2 3, which winds the other way and would be
                // culled differently.
                a = b;
                b = c;
            }
        }
        flush();
        return;
    }
    case D3DPT_LINELIST:
        // The lines are separate, so last_pixel_ applies to each of them; an odd last vertex is
        // dropped.
        for (uint32_t i = 0; i + 1 < count; i += 2) {
            get(i, v[0]);
            get(i + 1, v[1]);
            line(v[0], v[1], last_pixel_);
        }
        return;
    case D3DPT_LINESTRIP:
        get(0, v[0]);
        for (uint32_t i = 1; i < count; ++i) {
            get(i, v[1]);
            // Only the final segment may draw its end pixel. Inner ends are the start of the next
            // segment and would otherwise be drawn twice, which shows under blending.
            line(v[0], v[1], last_pixel_ && i + 1 == count);
            v[0] = v[1];
        }
        return;
    case D3DPT_POINTLIST:
        for (uint32_t i = 0; i < count; ++i) {
            get(i, v[0]);
            point(v[0]);
        }
        return;
    // An unknown type draws nothing, though a deferred clear has been settled by then.
    default: return;
    }
}

} // namespace d3d9::detail::raster
