#pragma once
// The framework's drawing context as the renderer extends it: the 3-D and pipeline state that
// the renderer applies (fog, a second texture, blend factors, stage operations, alpha test,
// texture addressing, matrices) and the drawing calls beyond the framework's (float positions,
// rotation, mirroring, matrices, lines, polygons, textured triangles).
//
// Each call of a Graphics3D makes it the current graphics of its destination image for the call
// (the images of the renderer read it from there); calls through the framework's Graphics draw
// with the renderer's default state.
// Destinations that are not renderer images draw the calls beyond the framework's as nothing,
// except textured triangles on a memory image.
#include <cstdint>

#include "d3d9/d3d9types.h"
#include "media/MeshVertex.h"
#include "media/SexyMatrix3.h"
#include "sexy/Graphics.h"
#include "sexy/Point.h"

namespace Sexy {

enum : int { DRAWMODE_MULTIPLY = 2 };

D3DMATRIX identity_matrix();

struct Graphics3DState {
    bool mFogEnabled = false;
    Color mFogColor = Color::Black;
    float mFogDensity = 0;
    Image* mSecondTexture = nullptr; // borrowed; widths and heights must be powers of two
    DWORD mColorOp = D3DTOP_MODULATE;
    DWORD mAlphaOp = D3DTOP_MODULATE;
    DWORD mSrcBlend = D3DBLEND_SRCALPHA;
    DWORD mDestBlend = D3DBLEND_INVSRCALPHA;
    bool mTwoSided = true;
    bool mWrapU0 = false, mWrapV0 = false, mWrapU1 = false, mWrapV1 = false;
    bool mAlphaTest = false;
    DWORD mAlphaRef = 0;
    DWORD mAlphaFunc = D3DCMP_GREATER;
    bool mLinearBlend = false; // linear filtering of the triangle and matrix paths
    // The mesh placement: translation, scale and scale origin applied after the view matrix.
    float mMeshTransX = 0, mMeshTransY = 0;
    float mMeshScaleX = 1, mMeshScaleY = 1, mMeshScaleOrigX = 0, mMeshScaleOrigY = 0;
    float mViewport[4] = {0, 0, 0, 0}; // left, top, right, bottom; set to the destination's size
    D3DMATRIX mWorld = identity_matrix();
    D3DMATRIX mView = identity_matrix();
    D3DMATRIX mProjection = identity_matrix();
    D3DMATRIX mTexture0 = identity_matrix();
    D3DMATRIX mTexture1 = identity_matrix();
};

class Graphics3D : public Graphics, public Graphics3DState {
public:
    explicit Graphics3D(Image* destImage); // viewport: the destination's size
    Graphics3D(const Graphics3D& other) = default;
    Graphics3D& operator=(const Graphics3D&) = delete;

    // Saves and restores the framework state together with the 3-D state.
    void PushState();
    void PopState();

    // The image at a float position (translation added); linear filtering unless it lands whole.
    void DrawImageF(Image* image, float x, float y);
    void DrawImageF(Image* image, float x, float y, const Rect& srcRect);
    // Rotated by angle (radians, counter-clockwise on screen) about (rotCenterX, rotCenterY)
    // relative to the image's top-left corner at (x, y).
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float rotCenterX, float rotCenterY,
                           const Rect* srcRect = nullptr);
    void DrawImageMirror(Image* image, int x, int y, const Rect& srcRect, bool mirror = true);
    void DrawImageMirror(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror = true);
    // Through the matrix, the image centred on the origin, then moved by (x, y).
    void DrawImageMatrix(Image* image, const SexyMatrix3& matrix, float x, float y, const Rect* srcRect = nullptr);
    using Graphics::DrawImageMatrix;
    // 2-D triangles in destination pixels (translation added), texture coordinates 0..1.
    void DrawTrianglesTex(Image* texture, const MeshTriVertex (*triangles)[3], int count);
    // Mesh triangles through the world, view and projection matrices.
    void DrawMeshTriangles(Image* texture, const MeshTriVertex (*triangles)[3], int count);
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawLineAA(int x1, int y1, int x2, int y2);
    void PolyFill(const Point* points, int count);

    // The framework's calls, made with this graphics as the destination's current graphics.
    void FillRect(int x, int y, int width, int height);
    void FillRect(const Rect& rect) { FillRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    void ClearRect(int x, int y, int width, int height);
    void DrawImage(Image* image, int x, int y);
    void DrawImage(Image* image, int x, int y, const Rect& srcRect);
    void DrawImage(Image* image, int x, int y, int width, int height);
    void DrawImage(Image* image, const Rect& destRect, const Rect& srcRect);

    Color image_color() const { return mColorizeImages ? mColor : Color::White; }

private:
    StateStack<Graphics3DState, 6> m3DStack;
};

} // namespace Sexy
