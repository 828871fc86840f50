/*
 * Draws a picture stored as a grid of texture pieces. For rectangles, walk_pieces cuts the source
 * at the piece borders and hands each part to a lambda, which builds a four-vertex quad in screen
 * space and draws it with that piece's texture. Meshes take another path: texture coordinates are
 * scaled so that one unit is one piece, then the triangles are either batched on a single texture
 * or clipped against each grid cell they touch and collected per piece. The mesh path also changes
 * blend states, which it saves at the start and puts back after the last draw.
 */
#include "media/TextureDrawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "d3d/Device.h"
#include "d3d/ImageTextures.h"
#include "media/D3DInterface.h"
#include "media/PolygonClip.h"
#include "media/RenderStates_local.h"
#include "sexy/SexyAppBase.h"

namespace Sexy {

using namespace detail;

namespace {

// The chunk of a coordinate (at least 0) along chunks of the given size, and its place in it;
// without the divisions on a texture of one chunk, as most of them are.
inline int chunk_of(int v, int size, int& local)
{
    if (v < size) {
        local = v;
        return 0;
    }
    local = v % size;
    return v / size;
}

// Calls f(piece, lx, ly, w, h, ox, oy) for every chunk of the source rectangle; (ox, oy) is the
// chunk's offset from the rectangle's corner.
template <typename F>
void walk_pieces(const ImageTextures& t, const Rect& src, F&& f)
{
    // A zero size would reach the modulo and division in chunk_of.
    if (t.piece_width <= 0 || t.piece_height <= 0 || t.columns <= 0)
        return;
    // The walk covers the part of the source inside the picture, while the offsets passed to f
    // still count from the unclamped corner. With src.mX = -10 the first piece gets ox = 10, so
    // the visible part stays in its place.
    const int sx = std::max(src.mX, 0), sy = std::max(src.mY, 0);
    const int ex = std::min(src.mX + src.mWidth, t.width), ey = std::min(src.mY + src.mHeight, t.height);
    for (int py = sy; py < ey;) {
        int chunk_h = 0;
        int ly = 0;
        const int row = chunk_of(py, t.piece_height, ly);
        for (int px = sx; px < ex;) {
            int lx = 0;
            const int column = chunk_of(px, t.piece_width, lx);
            const size_t index = static_cast<size_t>(row) * t.columns + column;
            if (index >= t.pieces.size())
                return;
            const TexturePiece& piece = t.pieces[index];
            // The part ends at the source edge or the piece edge, whichever comes first. With
            // pieces 256 wide and a source from 200 to 300, the first part has lx = 200 and w =
            // 56, the second lx = 0, w = 44 and ox = 56.
            const int right = std::min(lx + (ex - px), piece.width);
            const int bottom = std::min(ly + (ey - py), piece.height);
            const int w = right - lx, h = bottom - ly;
            // A part without area would leave px where it is and the loop would not end. It arises
            // when a piece is smaller than the grid step and the position lies past its edge.
            if (w <= 0 || h <= 0)
                return;
            f(piece, lx, ly, w, h, px - src.mX, py - src.mY);
            px += w;
            chunk_h = h;
        }
        // No column was walked, as with a source of no width: py could not advance.
        if (chunk_h <= 0)
            return;
        py += chunk_h;
    }
}

} // namespace

void textures_blt(ImageTextures& t, tovak::g::d3d::Device& device, float x, float y, const Rect& src, uint32_t color)
{
    walk_pieces(t, src, [&](const TexturePiece& piece, int lx, int ly, int w, int h, int ox, int oy) {
        // Texture coordinates are fractions of this piece's own size, which may be smaller than
        // the grid step.
        const float tw = static_cast<float>(piece.width), th = static_cast<float>(piece.height);
        const float u1 = static_cast<float>(lx) / tw, v1 = static_cast<float>(ly) / th;
        const float u2 = static_cast<float>(lx + w) / tw, v2 = static_cast<float>(ly + h) / th;
        // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift lines texels
        // up with pixels. Without it an unscaled picture would be blurred under linear filtering.
        const float l = x + static_cast<float>(ox) - 0.5f, top = y + static_cast<float>(oy) - 0.5f;
        const float r = l + static_cast<float>(w), b = top + static_cast<float>(h);
        // Filled field by field: an initializer list has the compiler zero all 160 bytes first.
        _D3DTLVERTEX v[4];
        // Strip order: top left, top right, bottom left, bottom right. The second triangle reuses
        // the last two corners of the first.
        const float xs[4] = {l, r, l, r}, ys[4] = {top, top, b, b};
        const float us[4] = {u1, u2, u1, u2}, vs[4] = {v1, v1, v2, v2};
        for (int i = 0; i < 4; ++i) {
            v[i].x = xs[i];
            v[i].y = ys[i];
            v[i].z = 0;
            v[i].rhw = 1;
            v[i].diffuse = color;
            v[i].specular = 0;
            v[i].u = v[i].u2 = us[i];
            v[i].v = v[i].v2 = vs[i];
        }
        tex(device, 0, piece.texture);
        fvf(device, tl_vertex_fvf);
        device.draw_primitive_up(D3DPT_TRIANGLESTRIP, 2, v, sizeof(_D3DTLVERTEX));
    });
}

void textures_blt_transformed(ImageTextures& t, tovak::g::d3d::Device& device, const SexyMatrix3& m, const Rect& src,
                              const Rect* clip, uint32_t color, float x, float y, bool centre)
{
    // With centre set, the matrix works about the middle of the source: a 64 pixel wide source
    // runs from -32 to 32 before the transform. Otherwise its top-left corner is the origin.
    const float base_x = centre ? -static_cast<float>(src.mWidth) / 2 : 0.0f;
    const float base_y = centre ? -static_cast<float>(src.mHeight) / 2 : 0.0f;
    walk_pieces(t, src, [&](const TexturePiece& piece, int lx, int ly, int w, int h, int ox, int oy) {
        const float tw = static_cast<float>(piece.width), th = static_cast<float>(piece.height);
        const float u1 = static_cast<float>(lx) / tw, v1 = static_cast<float>(ly) / th;
        const float u2 = static_cast<float>(lx + w) / tw, v2 = static_cast<float>(ly + h) / th;
        const float qx = base_x + static_cast<float>(ox), qy = base_y + static_cast<float>(oy);
        // Strip order here runs down the left side and then down the right: top left, bottom left,
        // top right, bottom right.
        const float cx[4] = {qx, qx, qx + static_cast<float>(w), qx + static_cast<float>(w)};
        const float cy[4] = {qy, qy + static_cast<float>(h), qy, qy + static_cast<float>(h)};
        const float cu[4] = {u1, u1, u2, u2}, cv[4] = {v1, v2, v1, v2};
        _D3DTLVERTEX v[4];
        // Four corners inside a rectangle mean the whole quad is inside, so one corner outside is
        // enough to choose the clipped path. The right and bottom edges count as outside.
        bool outside = false;
        for (int i = 0; i < 4; ++i) {
            float px, py;
            m.apply(cx[i], cy[i], px, py);
            px += x - 0.5f;
            py += y - 0.5f;
            v[i] = _D3DTLVERTEX{px, py, 0, 1, color, 0, cu[i], cv[i], cu[i], cv[i]};
            if (clip && (px < static_cast<float>(clip->mX) || px >= static_cast<float>(clip->mX + clip->mWidth) ||
                         py < static_cast<float>(clip->mY) || py >= static_cast<float>(clip->mY + clip->mHeight)))
                outside = true;
        }
        tex(device, 0, piece.texture);
        if (outside) {
            thread_local ClipPolygon<_D3DTLVERTEX> polygon;
            // The corners must go round the outline, so the last two swap places: in strip order
            // the polygon would cross itself.
            polygon.assign({v[0], v[1], v[3], v[2]});
            draw_clipped_fan(static_cast<float>(clip->mX), static_cast<float>(clip->mY),
                             static_cast<float>(clip->mWidth), static_cast<float>(clip->mHeight), polygon, device);
            // Ends the work on this piece; the walk goes on with the next one.
            return;
        }
        fvf(device, tl_vertex_fvf);
        device.draw_primitive_up(D3DPT_TRIANGLESTRIP, 2, v, sizeof(_D3DTLVERTEX));
    });
}

void textures_draw_triangles(ImageTextures& t, D3DInterface& renderer, const MeshTriVertex (*tris)[3], int n,
                             uint32_t color, float su0, float sv0, float ku0, float kv0, float su1, float sv1,
                             float ku1, float kv1)
{
    if (t.pieces.empty() || n <= 0)
        return;
    tovak::g::d3d::Device& device = renderer.device();
    // Kept for the end of the call, since both the premultiplied and the wireframe case below
    // overwrite blend factors.
    const DWORD saved_src = device.render_state(D3DRS_SRCBLEND), saved_dest = device.render_state(D3DRS_DESTBLEND);
    // Premultiplied colours already carry their alpha, so the source factor must not apply it a
    // second time.
    if (t.premultiplied && color == 0xFFFFFFFFu)
        rs(device, D3DRS_SRCBLEND, D3DBLEND_ONE);
    AppRenderState& app = renderer.app_state();
    if (app.wireframe) {
        // Zero for both factors makes blended lines black, and replaces the factor set just above
        // for premultiplied pictures.
        rs(device, D3DRS_SRCBLEND, D3DBLEND_ZERO);
        rs(device, D3DRS_DESTBLEND, D3DBLEND_ZERO);
        rs(device, D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    }
    auto convert = [&](const MeshTriVertex& in) {
        MeshVertex v;
        v.x = in.x;
        v.y = in.y;
        v.z = in.z;
        v.diffuse = in.color ? in.color : color;
        v.specular = 0;
        // After the scale and shift, max_u turns the picture's width into pieces: with max_u =
        // 2.5, a u of 0.5 becomes 1.25, a quarter into column 1. The second coordinate pair gets
        // no such factor, as it is not split over the pieces.
        v.u = (in.u * ku0 + su0) * t.max_u;
        v.v = (in.v * kv0 + sv0) * t.max_v;
        v.u2 = in.u2 * ku1 + su1;
        v.v2 = in.v2 * kv1 + sv1;
        return v;
    };

    // The picture fits in its first piece, so no triangle has to be cut.
    if (t.max_u <= 1 && t.max_v <= 1) {
        static std::vector<MeshVertex> batch;
        batch.clear();
        // One draw takes up to 100 triangles. The count grows by three and so meets 300 exactly;
        // the last triangle flushes the rest. 250 triangles go out as 100, 100 and 50.
        batch.reserve(300);
        tex(device, 0, t.pieces[0].texture);
        fvf(device, mesh_vertex_fvf);
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < 3; ++k)
                batch.push_back(convert(tris[i][k]));
            if (batch.size() == 300 || i == n - 1) {
                const UINT count = static_cast<UINT>(batch.size() / 3);
                app.triangle_count += static_cast<int>(count);
                device.draw_primitive_up(D3DPT_TRIANGLELIST, count, batch.data(), sizeof(MeshVertex));
                batch.clear();
            }
        }
    } else {
        // Clamping keeps filtering at a piece's edge from blending in texels of its opposite edge,
        // which would show as seams.
        for (DWORD s = 0; s < 2; ++s) {
            ss(device, s, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
            ss(device, s, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        }
        // One vertex list per piece, so each texture is set once. Triangles therefore come out
        // grouped by piece and not in the caller's order. The lists are static to keep their
        // memory between calls, so calls must not overlap.
        static std::vector<std::vector<MeshVertex>> lists;
        lists.resize(t.pieces.size());
        for (auto& list : lists)
            list.clear();
        ClipPolygon<MeshVertex> polygon;
        polygon.reserve(100);
        const int last_col = t.columns - 1, last_row = t.rows - 1;
        for (int i = 0; i < n; ++i) {
            MeshVertex v[3] = {convert(tris[i][0]), convert(tris[i][1]), convert(tris[i][2])};
            const float min_u = std::min({v[0].u, v[1].u, v[2].u}), max_u = std::max({v[0].u, v[1].u, v[2].u});
            const float min_v = std::min({v[0].v, v[1].v, v[2].v}), max_v = std::max({v[0].v, v[1].v, v[2].v});
            // The bounds must be finite before the casts to int below: casting infinity or NaN is
            // undefined.
            if (!std::isfinite(min_u) || !std::isfinite(max_u) || !std::isfinite(min_v) || !std::isfinite(max_v))
                continue;
            // The cells under the triangle's bounds, with the end excluded: u from 0.5 to 2.2 over
            // 3 columns gives c0 = 0 and c1 = 3. A triangle wholly beyond the grid gets an empty
            // range and is not drawn; the picture does not repeat.
            const int c0 = std::max(0, static_cast<int>(std::floor(std::max(min_u, -1.0f))));
            const int c1 = std::min(t.columns, static_cast<int>(std::ceil(std::min(max_u, float(t.columns)))));
            const int r0 = std::max(0, static_cast<int>(std::floor(std::max(min_v, -1.0f))));
            const int r1 = std::min(t.rows, static_cast<int>(std::ceil(std::min(max_v, float(t.rows)))));
            for (int r = r0; r < r1; ++r) {
                for (int c = c0; c < c1; ++c) {
                    // Pieces are stored row by row, and the grid must have rows times columns of
                    // them.
                    const size_t index = static_cast<size_t>(r) * t.columns + c;
                    const TexturePiece& piece = t.pieces[index];
                    // Clipping changes the polygon, so each cell starts again from the whole
                    // triangle.
                    polygon.assign(v, v + 3);
                    for (MeshVertex& p : polygon) {
                        // Moves this cell to the range 0 to 1, the range of its own texture.
                        p.u -= static_cast<float>(c);
                        p.v -= static_cast<float>(r);
                        // Pieces of the last row and column may be smaller than the grid step, so
                        // their coordinates are stretched. With a step of 256 and a last piece 64
                        // high, v = 0.25 becomes 1.
                        if (r == last_row && piece.height > 0)
                            p.v *= static_cast<float>(t.piece_height) / static_cast<float>(piece.height);
                        if (c == last_col && piece.width > 0)
                            p.u *= static_cast<float>(t.piece_width) / static_cast<float>(piece.width);
                    }
                    clip_to_unit_square(polygon);
                    // Splits the clipped polygon into a fan round its first corner: five corners
                    // give three triangles. Fewer than three corners add nothing.
                    for (size_t k = 2; k < polygon.size(); ++k) {
                        lists[index].push_back(polygon[0]);
                        lists[index].push_back(polygon[k - 1]);
                        lists[index].push_back(polygon[k]);
                    }
                }
            }
        }
        for (size_t index = 0; index < lists.size(); ++index) {
            if (lists[index].empty())
                continue;
            tex(device, 0, t.pieces[index].texture);
            fvf(device, mesh_vertex_fvf);
            const UINT count = static_cast<UINT>(lists[index].size() / 3);
            app.triangle_count += static_cast<int>(count);
            device.draw_primitive_up(D3DPT_TRIANGLELIST, count, lists[index].data(), sizeof(MeshVertex));
        }
    }
    if (app.wireframe)
        rs(device, D3DRS_FILLMODE, D3DFILL_SOLID);
    // Undoes both possible blend changes, so it has to follow the last draw.
    rs(device, D3DRS_SRCBLEND, saved_src);
    rs(device, D3DRS_DESTBLEND, saved_dest);
}

} // namespace Sexy
