/*
 * Defines the record that GetDeviceCaps fills and the constants for testing its fields. Some
 * fields are sets of flags, others are plain limits or packed shader versions. A flag has meaning
 * only in the field its group belongs to, since the groups reuse the same bits: 0x00000100 is
 * D3DPRASTERCAPS_FOGTABLE in one field and D3DPBLENDCAPS_DESTCOLOR in another. Small constexpr
 * helpers build shader versions and texture operation bits, so these can also be compile-time
 * constants.
 */
#pragma once
// The device capabilities record and the capability bits the device layer reads.
#include "d3d9/d3d9types.h"

struct D3DVSHADERCAPS2_0 {
    DWORD Caps;
    INT DynamicFlowControlDepth, NumTemps, StaticFlowControlDepth;
};

// Has one member more than the vertex shader record, so the two are not interchangeable even
// though they begin alike.
struct D3DPSHADERCAPS2_0 {
    DWORD Caps;
    INT DynamicFlowControlDepth, NumTemps, StaticFlowControlDepth, NumInstructionSlots;
};

// A plain aggregate without default values: a local declared without braces holds garbage, while
// D3DCAPS9 caps{} starts with no capability and zero limits.
struct D3DCAPS9 {
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD Caps, Caps2, Caps3;
    DWORD PresentationIntervals;
    DWORD CursorCaps;
    DWORD DevCaps;
    DWORD PrimitiveMiscCaps;
    DWORD RasterCaps;
    // To require every comparison, test (caps & D3DPCMPCAPS_ALL) == D3DPCMPCAPS_ALL; a mere
    // nonzero test passes when a single function is supported.
    DWORD ZCmpCaps;
    // Both fields use the D3DPBLENDCAPS bits but must be tested apart, as a factor may be allowed
    // for the source and not for the destination.
    DWORD SrcBlendCaps, DestBlendCaps;
    DWORD AlphaCmpCaps;
    DWORD ShadeCaps;
    DWORD TextureCaps;
    DWORD TextureFilterCaps, CubeTextureFilterCaps, VolumeTextureFilterCaps;
    DWORD TextureAddressCaps, VolumeTextureAddressCaps;
    DWORD LineCaps;
    DWORD MaxTextureWidth, MaxTextureHeight;
    DWORD MaxVolumeExtent;
    DWORD MaxTextureRepeat;
    // The longer side divided by the shorter may not exceed this: a limit of 8 admits 512x64 but
    // not 512x32.
    DWORD MaxTextureAspectRatio;
    DWORD MaxAnisotropy;
    float MaxVertexW;
    float GuardBandLeft, GuardBandTop, GuardBandRight, GuardBandBottom;
    float ExtentsAdjust;
    DWORD StencilCaps;
    DWORD FVFCaps;
    // Test with D3DTEXOPCAPS_OF: operation 4 gives 1 << 3, or 0x8. The operation must lie in 1 to
    // 32, because zero would wrap to a huge shift count.
    DWORD TextureOpCaps;
    // Stages and textures are separate limits, since a stage can combine earlier results without
    // sampling a texture of its own.
    DWORD MaxTextureBlendStages;
    DWORD MaxSimultaneousTextures;
    DWORD VertexProcessingCaps;
    DWORD MaxActiveLights;
    DWORD MaxUserClipPlanes;
    DWORD MaxVertexBlendMatrices;
    DWORD MaxVertexBlendMatrixIndex;
    float MaxPointSize;
    DWORD MaxPrimitiveCount;
    DWORD MaxVertexIndex;
    DWORD MaxStreams;
    DWORD MaxStreamStride;
    // Packed as by D3DVS_VERSION, so versions compare with >= and a newer one is the larger
    // number.
    DWORD VertexShaderVersion;
    DWORD MaxVertexShaderConst;
    DWORD PixelShaderVersion;
    float PixelShader1xMaxValue;
    DWORD DevCaps2;
    float MaxNpatchTessellationLevel;
    DWORD Reserved5;
    UINT MasterAdapterOrdinal;
    UINT AdapterOrdinalInGroup;
    UINT NumberOfAdaptersInGroup;
    DWORD DeclTypes;
    DWORD NumSimultaneousRTs;
    DWORD StretchRectFilterCaps;
    D3DVSHADERCAPS2_0 VS20Caps;
    D3DPSHADERCAPS2_0 PS20Caps;
    DWORD VertexTextureFilterCaps;
    DWORD MaxVShaderInstructionsExecuted;
    DWORD MaxPShaderInstructionsExecuted;
    DWORD MaxVertexShader30InstructionSlots;
    DWORD MaxPixelShader30InstructionSlots;
};

// Puts major in bits 8 to 15 and minor in bits 0 to 7: (2, 0) gives 0xFFFE0200. A minor above 255
// would spill into the major part.
constexpr DWORD D3DVS_VERSION(DWORD major, DWORD minor) { return 0xFFFE0000u | (major << 8) | minor; }
// The upper half differs from the vertex form, so compare pixel versions only with each other: (1,
// 4) gives 0xFFFF0104.
constexpr DWORD D3DPS_VERSION(DWORD major, DWORD minor) { return 0xFFFF0000u | (major << 8) | minor; }

// DevCaps
inline constexpr DWORD D3DDEVCAPS_EXECUTESYSTEMMEMORY = 0x00000010;
inline constexpr DWORD D3DDEVCAPS_TLVERTEXSYSTEMMEMORY = 0x00000040;
inline constexpr DWORD D3DDEVCAPS_TEXTURESYSTEMMEMORY = 0x00000100;
inline constexpr DWORD D3DDEVCAPS_DRAWPRIMTLVERTEX = 0x00000400;
inline constexpr DWORD D3DDEVCAPS_CANRENDERAFTERFLIP = 0x00000800;
inline constexpr DWORD D3DDEVCAPS_DRAWPRIMITIVES2 = 0x00002000;
inline constexpr DWORD D3DDEVCAPS_DRAWPRIMITIVES2EX = 0x00008000;
inline constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;
inline constexpr DWORD D3DDEVCAPS_HWRASTERIZATION = 0x00080000;
inline constexpr DWORD D3DDEVCAPS_PUREDEVICE = 0x00100000;

// TextureCaps
inline constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x00000001;
// Read together with NONPOW2CONDITIONAL: this bit alone demands power-of-two sides, while both
// bits allow other sizes under restrictions, among them no mipmaps and clamped addressing.
inline constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x00000002;
inline constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x00000004;
inline constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x00000020;
inline constexpr DWORD D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE = 0x00000040;
inline constexpr DWORD D3DPTEXTURECAPS_ALPHAPALETTE = 0x00000080;
inline constexpr DWORD D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x00000100;
inline constexpr DWORD D3DPTEXTURECAPS_PROJECTED = 0x00000400;
inline constexpr DWORD D3DPTEXTURECAPS_CUBEMAP = 0x00000800;
inline constexpr DWORD D3DPTEXTURECAPS_VOLUMEMAP = 0x00002000;
inline constexpr DWORD D3DPTEXTURECAPS_MIPMAP = 0x00004000;

// PrimitiveMiscCaps
inline constexpr DWORD D3DPMISCCAPS_CULLNONE = 0x00000010;
inline constexpr DWORD D3DPMISCCAPS_CULLCW = 0x00000020;
inline constexpr DWORD D3DPMISCCAPS_CULLCCW = 0x00000040;
inline constexpr DWORD D3DPMISCCAPS_BLENDOP = 0x00000800;
inline constexpr DWORD D3DPMISCCAPS_SEPARATEALPHABLEND = 0x00020000;

// RasterCaps
inline constexpr DWORD D3DPRASTERCAPS_DITHER = 0x00000001;
inline constexpr DWORD D3DPRASTERCAPS_FOGVERTEX = 0x00000080;
inline constexpr DWORD D3DPRASTERCAPS_FOGTABLE = 0x00000100;
inline constexpr DWORD D3DPRASTERCAPS_MIPMAPLODBIAS = 0x00002000;
inline constexpr DWORD D3DPRASTERCAPS_FOGRANGE = 0x00010000;
// Tells whether the rectangle given to IDirect3DDevice9::SetScissorRect can be applied.
inline constexpr DWORD D3DPRASTERCAPS_SCISSORTEST = 0x01000000;

// Comparison caps (ZCmpCaps, AlphaCmpCaps)
inline constexpr DWORD D3DPCMPCAPS_ALL = 0x000000FF;

// Blend factor caps
inline constexpr DWORD D3DPBLENDCAPS_ZERO = 0x00000001;
inline constexpr DWORD D3DPBLENDCAPS_ONE = 0x00000002;
inline constexpr DWORD D3DPBLENDCAPS_SRCCOLOR = 0x00000004;
inline constexpr DWORD D3DPBLENDCAPS_INVSRCCOLOR = 0x00000008;
inline constexpr DWORD D3DPBLENDCAPS_SRCALPHA = 0x00000010;
inline constexpr DWORD D3DPBLENDCAPS_INVSRCALPHA = 0x00000020;
inline constexpr DWORD D3DPBLENDCAPS_DESTALPHA = 0x00000040;
inline constexpr DWORD D3DPBLENDCAPS_INVDESTALPHA = 0x00000080;
inline constexpr DWORD D3DPBLENDCAPS_DESTCOLOR = 0x00000100;
inline constexpr DWORD D3DPBLENDCAPS_INVDESTCOLOR = 0x00000200;
inline constexpr DWORD D3DPBLENDCAPS_SRCALPHASAT = 0x00000400;
inline constexpr DWORD D3DPBLENDCAPS_BOTHSRCALPHA = 0x00000800;
inline constexpr DWORD D3DPBLENDCAPS_BOTHINVSRCALPHA = 0x00001000;
inline constexpr DWORD D3DPBLENDCAPS_BLENDFACTOR = 0x00002000;

// Filter caps
inline constexpr DWORD D3DPTFILTERCAPS_MINFPOINT = 0x00000100;
// Each filter stage has its own byte: the minify bit 0x200 moved up 8 gives MIPFLINEAR and moved
// up 16 gives MAGFLINEAR.
inline constexpr DWORD D3DPTFILTERCAPS_MINFLINEAR = 0x00000200;
inline constexpr DWORD D3DPTFILTERCAPS_MIPFPOINT = 0x00010000;
inline constexpr DWORD D3DPTFILTERCAPS_MIPFLINEAR = 0x00020000;
inline constexpr DWORD D3DPTFILTERCAPS_MAGFPOINT = 0x01000000;
inline constexpr DWORD D3DPTFILTERCAPS_MAGFLINEAR = 0x02000000;

// Address caps
inline constexpr DWORD D3DPTADDRESSCAPS_WRAP = 0x00000001;
inline constexpr DWORD D3DPTADDRESSCAPS_MIRROR = 0x00000002;
inline constexpr DWORD D3DPTADDRESSCAPS_CLAMP = 0x00000004;
inline constexpr DWORD D3DPTADDRESSCAPS_BORDER = 0x00000008;
// Not an address mode: it says that U and V may use different modes.
inline constexpr DWORD D3DPTADDRESSCAPS_INDEPENDENTUV = 0x00000010;
inline constexpr DWORD D3DPTADDRESSCAPS_MIRRORONCE = 0x00000020;

// Shade caps
inline constexpr DWORD D3DPSHADECAPS_COLORGOURAUDRGB = 0x00000008;
inline constexpr DWORD D3DPSHADECAPS_ALPHAGOURAUDBLEND = 0x00004000;

// Texture operation caps: one bit per D3DTEXTUREOP, bit (op - 1).
constexpr DWORD D3DTEXOPCAPS_OF(D3DTEXTUREOP op) { return 1u << (uint32_t(op) - 1u); }

// Line caps
inline constexpr DWORD D3DLINECAPS_TEXTURE = 0x00000001;
inline constexpr DWORD D3DLINECAPS_BLEND = 0x00000004;
inline constexpr DWORD D3DLINECAPS_ALPHACMP = 0x00000008;

// Caps2
inline constexpr DWORD D3DCAPS2_DYNAMICTEXTURES = 0x20000000;
inline constexpr DWORD D3DCAPS2_FULLSCREENGAMMA = 0x00020000;

// Presentation intervals are the D3DPRESENT_INTERVAL_* bits.
