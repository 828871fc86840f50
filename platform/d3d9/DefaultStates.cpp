/*
 * Writes the initial state values into tables owned by the caller. Each function builds a zeroed
 * local table, sets the entries whose start value is not zero, and copies as much as the caller
 * has room for. The local table is indexed by the Direct3D enumeration values, so a state not
 * named here starts at 0. The functions keep no data between calls.
 */
#include "d3d9/DefaultStates.h"

#include <algorithm>
#include <cstring>

namespace d3d9 {

namespace {

DWORD fbits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, sizeof d);
    return d;
}

// Each size is the highest state index plus one: D3DRS_BLENDOPALPHA is 209, D3DTSS_CONSTANT 32 and
// D3DSAMP_DMAPOFFSET 13. A smaller size would put the assignments below outside their table.
constexpr size_t render_state_slots = 210;
constexpr size_t stage_state_slots = 33;
constexpr size_t sampler_state_slots = 14;

} // namespace

void default_render_states(DWORD* states, size_t count, bool auto_depth)
{
    DWORD r[render_state_slots] = {};
    r[D3DRS_ZENABLE] = auto_depth ? D3DZB_TRUE : D3DZB_FALSE;
    r[D3DRS_FILLMODE] = D3DFILL_SOLID;
    r[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    r[D3DRS_ZWRITEENABLE] = 1;
    r[D3DRS_LASTPIXEL] = 1;
    r[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    r[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    r[D3DRS_CULLMODE] = D3DCULL_CCW;
    r[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    r[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    r[D3DRS_FOGEND] = fbits(1.0f);
    r[D3DRS_FOGDENSITY] = fbits(1.0f);
    r[D3DRS_STENCILFAIL] = r[D3DRS_STENCILZFAIL] = r[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    r[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    r[D3DRS_STENCILMASK] = r[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    r[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    r[D3DRS_CLIPPING] = 1;
    r[D3DRS_LIGHTING] = 1;
    r[D3DRS_COLORVERTEX] = 1;
    r[D3DRS_LOCALVIEWER] = 1;
    r[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    r[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    r[D3DRS_POINTSIZE] = fbits(1.0f);
    r[D3DRS_POINTSIZE_MIN] = fbits(1.0f);
    r[D3DRS_POINTSCALE_A] = fbits(1.0f);
    r[D3DRS_MULTISAMPLEANTIALIAS] = 1;
    r[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    r[D3DRS_DEBUGMONITORTOKEN] = 0; // D3DDMT_ENABLE
    r[D3DRS_POINTSIZE_MAX] = fbits(64.0f);
    r[D3DRS_COLORWRITEENABLE] = r[D3DRS_COLORWRITEENABLE1] = r[D3DRS_COLORWRITEENABLE2] = r[D3DRS_COLORWRITEENABLE3] =
        0xF;
    r[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    r[D3DRS_POSITIONDEGREE] = 3; // cubic
    r[D3DRS_NORMALDEGREE] = 1;   // linear
    r[D3DRS_MINTESSELLATIONLEVEL] = r[D3DRS_MAXTESSELLATIONLEVEL] = fbits(1.0f);
    r[D3DRS_ADAPTIVETESS_Z] = fbits(1.0f);
    r[D3DRS_CCW_STENCILFAIL] = r[D3DRS_CCW_STENCILZFAIL] = r[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    r[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    r[D3DRS_BLENDFACTOR] = 0xFFFFFFFFu;
    r[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    r[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    r[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    // A shorter caller table gets the first count entries. A longer one gets zeros after the known
    // slots, so count 256 copies 210 values and clears 46.
    std::copy(r, r + std::min(count, render_state_slots), states);
    if (count > render_state_slots)
        std::fill(states + render_state_slots, states + count, 0u);
}

void default_stage_states(DWORD* states, size_t count, uint32_t stage)
{
    DWORD t[stage_state_slots] = {};
    // Stage 0 alone starts enabled. Since a draw stops at the first stage whose colour operation
    // is D3DTOP_DISABLE, a fresh device uses one texture stage.
    t[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage starts with the texture coordinate set of its own number.
    t[D3DTSS_TEXCOORDINDEX] = DWORD(stage);
    t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    std::copy(t, t + std::min(count, stage_state_slots), states);
    if (count > stage_state_slots)
        std::fill(states + stage_state_slots, states + count, 0u);
}

void default_sampler_states(DWORD* states, size_t count)
{
    DWORD m[sampler_state_slots] = {};
    m[D3DSAMP_ADDRESSU] = m[D3DSAMP_ADDRESSV] = m[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    m[D3DSAMP_MAGFILTER] = m[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    m[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    m[D3DSAMP_MAXANISOTROPY] = 1;
    m[D3DSAMP_DMAPOFFSET] = 256;
    std::copy(m, m + std::min(count, sampler_state_slots), states);
    if (count > sampler_state_slots)
        std::fill(states + sampler_state_slots, states + count, 0u);
}

} // namespace d3d9
