// The plain span kernels and the choice of the backend.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "d3d9/Control.h"
#include "d3d9/Spans_local.h"
#include "pixels/Simd.h"

namespace d3d9::detail {

// Declared extern because a const object at namespace scope would otherwise have internal linkage
// and could not be shared between source files.
extern const RasterKernels avx2_kernel_table;

namespace {

// The initialisers go by position, so their order must be the member order of RasterKernels: two
// entries of the same signature, such as the premultiplied and the additive blend, would compile
// when swapped.
const RasterKernels plain_table{
    "plain",
    &plain::blend_src_alpha_row,
    &plain::blend_src_alpha_sep_row,
    &plain::blend_premul_row,
    &plain::blend_additive_row,
    &plain::blend_src_alpha_tinted_row,
    &plain::blend_src_alpha_colour_row,
    &plain::blend_generic_row,
    &plain::modulate_const_row,
    &plain::modulate_row,
    &plain::copy_or_row,
    &plain::bilinear_row,
    &plain::bilinear_step_row,
    &plain::bilinear_step_blend_row,
    &plain::bilinear_row_mix_row,
    &plain::lerp_spans_row,
    &plain::lerp_blend_tinted_row,
    &plain::lerp_blend_tinted_pair_row,
    &plain::stretch_linear_plain,
    &plain::modulate_alpha_row,
    &plain::plan_row_mix_plain,
    &plain::planned_row_mix_plain,
    &plain::point_step_row,
    &plain::point_step_blend_row,
    &plain::point_step_pair_row,
    &plain::planned_point_rows_row,
    &plain::point_rows_row,
    &plain::plane_fixed_row,
};

// Backends in preference order; the plain one is always last and always present.
const RasterKernels* const* backend_list()
{
    // Room for two tables and the null that ends the list, on which the loops over it stop.
    static const RasterKernels* list[3] = {};
    // Runs once, on the first call; the language makes concurrent first callers wait until the
    // list is filled.
    static const bool filled = [] {
        int i = 0;
        if (pixels::cpu_has_avx2())
            list[i++] = &avx2_kernel_table;
        list[i++] = &plain_table;
        return true;
    }();
    (void)filled;
    return list;
}

// Null until the first raster_kernels or set_raster_backend call that makes a choice.
std::atomic<const RasterKernels*> chosen{nullptr};

const RasterKernels* find_backend(const char* name)
{
    for (const RasterKernels* const* k = backend_list(); *k; ++k)
        if (std::strcmp((*k)->name, name) == 0)
            return *k;
    return nullptr;
}

} // namespace

const RasterKernels& plain_raster_kernels() { return plain_table; }

// Looked up by name, so the result is null when the processor lacks AVX2.
const RasterKernels* avx2_raster_kernels() { return find_backend("avx2"); }

const RasterKernels& raster_kernels()
{
    // The acquire load pairs with the release stores here and in set_raster_backend.
    const RasterKernels* k = chosen.load(std::memory_order_acquire);
    if (!k) {
        // The plain kernels when the one SIMD setting forces them, else the best the processor runs.
        k = pixels::simd_allowed() ? backend_list()[0] : &plain_table;
        chosen.store(k, std::memory_order_release);
    }
    return *k;
}

} // namespace d3d9::detail

namespace d3d9 {

std::vector<std::string> raster_backends()
{
    std::vector<std::string> names;
    for (const detail::RasterKernels* const* k = detail::backend_list(); *k; ++k)
        names.emplace_back((*k)->name);
    return names;
}

const char* raster_backend() { return detail::raster_kernels().name; }

// An unknown name leaves the choice as it was. simd_allowed is not asked here, so an explicit
// choice of a listed backend overrides it; references already taken from raster_kernels keep their
// old table.
bool set_raster_backend(const std::string& name)
{
    const detail::RasterKernels* k = detail::find_backend(name.c_str());
    if (!k)
        return false;
    detail::chosen.store(k, std::memory_order_release);
    return true;
}

} // namespace d3d9
