#pragma once
// A Direct3D surface seen as a software image: every pixel operation of the imaging library reads
// and writes it through LockRect. It has no pixel storage of its own.
#include <memory>

#include "d3d9/d3d9.h"
#include "imaging/Image.h"

namespace tovak::g::d3d {

// The imaging pixel format id of a Direct3D format (0 for none).
int32_t pel_fmt_of(D3DFORMAT format);
// Bytes per pixel of a Direct3D format (1 for DXT); raises for a format outside the table.
int32_t n_bytes(D3DFORMAT format);

class Surface : public tovak::g::Image {
public:
    // Takes over one reference of surface (may be null: an empty image). The pixel format is a
    // copy of format when given, else that of the surface's Direct3D format.
    Surface(IDirect3DSurface9* surface, const PelFmt* format);
    ~Surface() override;

    std::unique_ptr<Image> clone() override; // not supported: raises "NOT IMPLEMENTED"
    void alloc_pixels() override {}
    void free_pixels() override {}
    // Mode 1 read-only, 3 discard for dynamic surfaces, anything else plain.
    void lock(Lock& lock, const Rect* rect, int32_t mode) override;
    void unlock(Lock& lock) override;

    IDirect3DSurface9* surface() const { return surface_; }
    D3DFORMAT d3d_format() const { return d3d_format_; }
    DWORD usage() const { return usage_; }

private:
    IDirect3DSurface9* surface_ = nullptr;
    D3DFORMAT d3d_format_ = D3DFMT_UNKNOWN;
    DWORD usage_ = 0;
};

} // namespace tovak::g::d3d
