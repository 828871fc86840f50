/*
 * Carries the animation's drawing state into a Graphics3D and draws its triangle lists there. The
 * constructor fills state from the graphics, the animation changes it between lists,
 * draw_triangles_tex copies it over before drawing, and the destructor writes the flags back. The
 * graphics must outlive the sink.
 */
#include "animation/render/GraphicsSink.h"

#include "media/Graphics3D.h"
#include "media/MeshVertex.h"

#include <cstddef>
#include <cstring>

namespace tovak::popcap::a3d {

// draw_triangles_tex reinterprets one vertex type as the other, so size and member offsets have to
// agree; a change to either type stops the build here.
static_assert(sizeof(DrawVertex) == sizeof(Sexy::MeshTriVertex));
static_assert(offsetof(DrawVertex, u) == offsetof(Sexy::MeshTriVertex, u));
static_assert(offsetof(DrawVertex, color) == offsetof(Sexy::MeshTriVertex, color));

namespace {

D3DMATRIX to_d3d(const g::Matrix4& m)
{
    D3DMATRIX r;
    std::memcpy(r.m, m.m, sizeof r.m);
    return r;
}

} // namespace

GraphicsSink::GraphicsSink(Sexy::Graphics& g)
{
    g_ = dynamic_cast<Sexy::Graphics3D*>(&g);
    if (!g_) {
        // The copy takes over the caller's settings, and later state changes stay in it, leaving
        // the caller's own graphics settings alone.
        owned_ = new Sexy::Graphics3D(g.mDestImage);
        static_cast<Sexy::Graphics&>(*owned_) = g;
        g_ = owned_;
    }
    state.color = g_->mColor;
    state.draw_mode = g_->mDrawMode;
    state.colorize = g_->mColorizeImages;
    state.two_sided = g_->mTwoSided;
    state.wrap_u0 = g_->mWrapU0;
    state.wrap_v0 = g_->mWrapV0;
    state.wrap_u1 = g_->mWrapU1;
    state.wrap_v1 = g_->mWrapV1;
    state.fog_enabled = g_->mFogEnabled;
    state.fog_density = g_->mFogDensity;
    state.fog_color = g_->mFogColor;
    for (int i = 0; i < 4; ++i)
        state.viewport[i] = g_->mViewport[i];
}

GraphicsSink::~GraphicsSink()
{
    // The flags the animation put back return to the graphics.
    g_->mDrawMode = state.draw_mode;
    g_->mColorizeImages = state.colorize;
    g_->mTwoSided = state.two_sided;
    g_->mWrapU0 = state.wrap_u0;
    g_->mWrapV0 = state.wrap_v0;
    g_->mWrapU1 = state.wrap_u1;
    g_->mWrapV1 = state.wrap_v1;
    g_->mFogEnabled = state.fog_enabled;
    g_->mFogDensity = state.fog_density;
    g_->mFogColor = state.fog_color;
    // Keeps later drawing on the same graphics from using the animation's second texture.
    g_->mSecondTexture = nullptr;
    // Last, because g_ may point to this object; null when the caller's graphics was used
    // directly.
    delete owned_;
}

void GraphicsSink::draw_triangles_tex(Sexy::Image* texture, const DrawVertex* vertices, int triangles)
{
    Sexy::Graphics3D& g = *g_;
    g.mColor = state.color;
    g.mDrawMode = state.draw_mode;
    g.mColorizeImages = state.colorize;
    g.mTwoSided = state.two_sided;
    g.mWrapU0 = state.wrap_u0;
    g.mWrapV0 = state.wrap_v0;
    g.mWrapU1 = state.wrap_u1;
    g.mWrapV1 = state.wrap_v1;
    g.mFogEnabled = state.fog_enabled;
    g.mFogDensity = state.fog_density;
    g.mFogColor = state.fog_color;
    g.mSecondTexture = state.second_texture;
    g.mWorld = to_d3d(state.world);
    g.mView = to_d3d(state.view);
    g.mProjection = to_d3d(state.projection);
    g.mTexture0 = to_d3d(state.texture0);
    g.mTexture1 = to_d3d(state.texture1);
    // Three consecutive vertices form a triangle, so the array must hold 3 * triangles of them.
    g.DrawMeshTriangles(texture, reinterpret_cast<const Sexy::MeshTriVertex(*)[3]>(vertices), triangles);
}

} // namespace tovak::popcap::a3d
