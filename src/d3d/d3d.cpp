/*
 * Keeps the process-wide Direct3D object and a tree of what each adapter offers: display modes,
 * device kinds, back-buffer formats, and the depth formats and multisample types that go with
 * them. init creates the object and enum_modes fills the tree from the top down, each examine
 * building and examining the records below it while tracing to the log. Both steps and the later
 * queries share g_d3d and g_adapters, so init has to come first, and exit ends the life of the
 * adapter records handed out. The maps of substitute formats are not filled in that pass but by a
 * separate call of update_pel_equs on a back-buffer record.
 */
#include "d3d/d3d.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "d3d/excd3d.h"
#include "tovak/File.h"
#include "tovak/LogStream.h"

namespace tovak::g::d3d {

namespace {

// Holds the one reference that Direct3DCreate9 returned. d3d_p lends it out without adding
// another, so borrowers must not use it after exit.
IDirect3D9* g_d3d = nullptr;
std::vector<std::unique_ptr<AdapterCaps>> g_adapters;

// Direct3D 9 lists modes for one format at a time, so this order is also the order in which an
// adapter's modes are stored.
constexpr D3DFORMAT adapter_mode_formats[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A2R10G10B10,
                                              D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5};

// Formats that pass are stored in this order in DeviceCaps::back_buffers.
constexpr D3DFORMAT back_buffer_candidates[] = {D3DFMT_R8G8B8,   D3DFMT_X8R8G8B8,    D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5,
                                                D3DFMT_X4R4G4B4, D3DFMT_R3G3B2,      D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4,
                                                D3DFMT_A8R3G3B2, D3DFMT_A2B10G10R10, D3DFMT_A1R5G5B5};

constexpr D3DFORMAT depth_candidates[] = {D3DFMT_D32,     D3DFMT_D24X8, D3DFMT_D24S8,
                                          D3DFMT_D24X4S4, D3DFMT_D16,   D3DFMT_D15S1};

// One row of a substitution table. Candidates are tried from the left and the first one the device
// accepts wins, which is why each row begins with the requested format itself.
struct Equ {
    D3DFORMAT requested;
    std::vector<D3DFORMAT> candidates;
};

// Uncompressed formats with alpha fall back only on others with alpha, so A4R4G4B4 tries A8R8G8B8
// next, whereas the DXT rows end in formats without it. A row with one candidate, such as L8, has
// no substitute. The table is built once and stays put, so update_pel_equs can keep pointers to
// its rows.
const std::vector<Equ>& colour_equs()
{
    static const std::vector<Equ> t = {
        {D3DFMT_R8G8B8, {D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}},
        {D3DFMT_A8R8G8B8, {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A8R3G3B2, D3DFMT_A2B10G10R10, D3DFMT_A1R5G5B5}},
        {D3DFMT_X8R8G8B8, {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}},
        {D3DFMT_R5G6B5, {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8}},
        {D3DFMT_X1R5G5B5, {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X4R4G4B4, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8}},
        {D3DFMT_A1R5G5B5, {D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_A8R3G3B2, D3DFMT_A2B10G10R10}},
        {D3DFMT_A4R4G4B4, {D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_A8R3G3B2, D3DFMT_A2B10G10R10, D3DFMT_A1R5G5B5}},
        {D3DFMT_A8, {D3DFMT_A8}},
        {D3DFMT_R3G3B2,
         {D3DFMT_R3G3B2, D3DFMT_X4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8}},
        {D3DFMT_A8R3G3B2, {D3DFMT_A8R3G3B2, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A2B10G10R10, D3DFMT_A1R5G5B5}},
        {D3DFMT_X4R4G4B4,
         {D3DFMT_X4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R3G3B2}},
        {D3DFMT_A2B10G10R10, {D3DFMT_A2B10G10R10, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5}},
        {D3DFMT_G16R16, {D3DFMT_G16R16, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8}},
        {D3DFMT_A8P8, {D3DFMT_A8P8, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5}},
        {D3DFMT_P8, {D3DFMT_P8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}},
        {D3DFMT_L8, {D3DFMT_L8}},
        {D3DFMT_A8L8, {D3DFMT_A8L8, D3DFMT_A4L4}},
        {D3DFMT_A4L4, {D3DFMT_A4L4, D3DFMT_A8L8}},
        {D3DFMT_V8U8, {D3DFMT_V8U8, D3DFMT_V16U16, D3DFMT_Q8W8V8U8}},
        {D3DFMT_Q8W8V8U8, {D3DFMT_Q8W8V8U8}},
        {D3DFMT_V16U16, {D3DFMT_V16U16, D3DFMT_V8U8, D3DFMT_Q8W8V8U8}},
        {D3DFMT_L6V5U5, {D3DFMT_L6V5U5, D3DFMT_X8L8V8U8}},
        {D3DFMT_X8L8V8U8, {D3DFMT_X8L8V8U8, D3DFMT_L6V5U5}},
        {D3DFMT_A2W10V10U10, {D3DFMT_A2W10V10U10}},
        {D3DFMT_UYVY, {D3DFMT_UYVY}},
        {D3DFMT_YUY2, {D3DFMT_YUY2}},
        {D3DFMT_DXT1,
         {D3DFMT_DXT1, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}},
        {D3DFMT_DXT2, {D3DFMT_DXT2, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}},
        {D3DFMT_DXT3, {D3DFMT_DXT3, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}},
        {D3DFMT_DXT4, {D3DFMT_DXT4, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}},
        {D3DFMT_DXT5, {D3DFMT_DXT5, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}},
    };
    return t;
}

// These rows join both the colour and the depth tables, so every substitute map has an entry for
// them.
const std::vector<Equ>& buffer_equs()
{
    static const std::vector<Equ> t = {{D3DFMT_VERTEXDATA, {D3DFMT_VERTEXDATA}},
                                       {D3DFMT_INDEX16, {D3DFMT_INDEX16}},
                                       {D3DFMT_INDEX32, {D3DFMT_INDEX32}}};
    return t;
}

// A format with stencil bits is replaced only by another that has them: D24S8 tries D24X4S4, then
// D15S1. Formats without stencil may end up on one with it, and D16_LOCKABLE has no substitute.
const std::vector<Equ>& depth_equs()
{
    static const std::vector<Equ> t = {
        {D3DFMT_D16_LOCKABLE, {D3DFMT_D16_LOCKABLE}},
        {D3DFMT_D32, {D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D16, D3DFMT_D15S1}},
        {D3DFMT_D15S1, {D3DFMT_D15S1, D3DFMT_D24X4S4, D3DFMT_D24S8}},
        {D3DFMT_D24S8, {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1}},
        {D3DFMT_D16, {D3DFMT_D16, D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1}},
        {D3DFMT_D24X8, {D3DFMT_D24X8, D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D16, D3DFMT_D15S1}},
        {D3DFMT_D24X4S4, {D3DFMT_D24X4S4, D3DFMT_D24S8, D3DFMT_D15S1}},
    };
    return t;
}

template <class T>
bool contains(const std::vector<T>& v, T x)
{
    return std::find(v.begin(), v.end(), x) != v.end();
}

void release_d3d()
{
    if (g_d3d) {
        g_d3d->Release();
        g_d3d = nullptr;
    }
}

} // namespace

// ---- Device kinds ---------------------------------------------------------------------------

D3DDEVTYPE device_type(int32_t kind)
{
    // The range test holds only while the three HAL kinds keep consecutive numbers with the
    // hardware kind last.
    return kind >= kind_hal_software_vp && kind <= kind_hal_hardware_vp ? D3DDEVTYPE_HAL : D3DDEVTYPE_REF;
}

DWORD vertex_processing_flag(int32_t kind)
{
    switch (kind) {
    case kind_hal_mixed_vp: return D3DCREATE_MIXED_VERTEXPROCESSING;
    case kind_hal_hardware_vp: return D3DCREATE_HARDWARE_VERTEXPROCESSING;
    // The reference kind ends up here as well as the software HAL kind, and so does an unknown
    // number.
    default: return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    }
}

const char* kind_name(int32_t kind)
{
    switch (kind) {
    case kind_ref: return "REF";
    case kind_hal_software_vp: return "HAL_SOFTWARE_VP";
    case kind_hal_mixed_vp: return "HAL_MIXED_VP";
    case kind_hal_hardware_vp: return "HAL_HARDWARE_VP";
    default: return "UNKNOWN";
    }
}

// ---- Logging --------------------------------------------------------------------------------

namespace {

// Members are built in declaration order, and stream takes the address of buf as channel takes
// that of stream. Reordering them would hand out addresses of objects not yet built, and a copied
// FileChannel would still point into the original.
struct FileChannel {
    FileChannel(const char* file, const char* name)
        : stream(&buf, file, tovak::file_write | tovak::file_create), channel(&stream, name, 4, 0)
    {}
    tovak::LogFileBuf buf;
    tovak::LogStream stream;
    tovak::LogChannel channel;
};

FileChannel& d3d_file()
{
    static FileChannel c("d3d.log", "");
    return c;
}

// Built with the trace so that all three files are set up at the same time.
[[maybe_unused]] const bool g_channels_built = (d3d_file(), true);

} // namespace

const tovak::LogChannel& d3d_log() { return d3d_file().channel; }
tovak::LogStream& d3d_log_stream() { return d3d_file().stream; }

const tovak::LogChannel& d3d_texture_log()
{
    static FileChannel c("d3d_texture.log", "d3d_texture");
    return c.channel;
}

const tovak::LogChannel& d3d_texture_err_log()
{
    static FileChannel c("d3d_texture_errs.log", "d3d_texture_err");
    return c.channel;
}

void log_message(const char* format, ...)
{
    // Comes before the level test so that the test works with the configuration read here.
    tovak::read_log_config();
    const tovak::LogChannel& channel = d3d_log();
    if (!channel.passes(channel.level()))
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The trace has no channel name: its lines carry no prefix, so they go to the stream directly.
    tovak::LogStream& stream = d3d_log_stream();
    tovak::LogStream::Sentry entry(stream);
    // vsnprintf returns the length the whole text needs, so 1023 characters still fit beside the
    // terminator, while 1024 or more means the text was cut. A negative result is a formatting
    // error, and it gets the same replacement line.
    stream << (n < 0 || n >= int(sizeof text) ? "too long message" : text) << std::endl;
}

// ---- Module ---------------------------------------------------------------------------------

IDirect3D9* d3d_p() { return g_d3d; }

const std::vector<std::unique_ptr<AdapterCaps>>& adapters() { return g_adapters; }

// Compares ordinals instead of indexing, so an unknown ordinal gives null. The pointer is borrowed
// and dies at the next init or exit.
AdapterCaps* find_adapter(int32_t ordinal)
{
    for (const auto& a : g_adapters)
        if (a->ordinal == ordinal)
            return a.get();
    return nullptr;
}

// A repeated call starts from nothing, so adapter pointers taken earlier become invalid. When it
// raises, neither the Direct3D object nor any adapter record is left.
void init()
{
    if (g_d3d)
        exit();
    // A failed start-up earlier may have left records behind.
    g_adapters.clear();
    log_message("--- begin d3d::init() ---");
    log_message("calling Direct3DCreate9()...");
    g_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!g_d3d)
        TOVAK_RAISE("tovak::g::d3d::init", tovak::Exception("d3d::init. Direct3DCreate9() failed."));
    try {
        enum_modes();
    } catch (...) {
        // enum_modes can raise after some adapters are already stored. Dropping both the records
        // and the object here keeps a half-filled list from passing for a finished one.
        g_adapters.clear();
        release_d3d();
        throw;
    }
    log_message("--- end d3d::init() ---");
}

// Can be called when nothing is live, since clearing an empty list and releasing a null object do
// nothing. Inside this namespace a plain exit() means this function, not the one of the C library.
void exit()
{
    log_message("--- begin d3d::exit() ---");
    log_message("deleting adapter capabilities structures...");
    g_adapters.clear();
    log_message("calling d3d_p->Release()...");
    release_d3d();
    log_message("--- end d3d::exit() ---");
}

// Appends to g_adapters without clearing it, so the list must be empty beforehand, as init
// ensures. Otherwise adapters would be listed twice and an index would no longer equal its
// ordinal.
void enum_modes()
{
    if (!g_d3d)
        TOVAK_RAISE("tovak::g::d3d::enum_modes", tovak::Exception("d3d::init. No one adapters can be found."));
    log_message("calling d3d_p->GetAdapterCount()...");
    const UINT count = g_d3d->GetAdapterCount();
    log_message("found %d adapters", int(count));
    if (count == 0)
        TOVAK_RAISE("tovak::g::d3d::enum_modes", tovak::Exception("d3d::init. No one adapters can be found."));
    log_message("geting adapters capabilities...");
    for (UINT i = 0; i < count; ++i) {
        log_message("- examining adapter %d...", int(i));
        auto a = std::make_unique<AdapterCaps>(int32_t(i));
        a->examine();
        // Stored only after examine has returned, so an adapter whose examination raises never
        // enters the list.
        g_adapters.push_back(std::move(a));
    }
}

// Reads the identity, the desktop mode and the mode list, then tries the device kinds one after
// another. Each early return below ends the search for further kinds but keeps those already
// accepted.
void AdapterCaps::examine()
{
    IDirect3D9* d3d = g_d3d;
    const UINT ord = UINT(ordinal);
    log_message("calling d3d_p->GetAdapterIdentifier()...");
    d3d->GetAdapterIdentifier(ord, 0, &identifier);
    // Ends both strings within their arrays, so the %s output below cannot run past them.
    identifier.Description[sizeof identifier.Description - 1] = 0;
    identifier.Driver[sizeof identifier.Driver - 1] = 0;
    log_message("Adapter Description = %s", identifier.Description);
    log_message("Adapter DeviceId = %d", int(identifier.DeviceId));
    log_message("Driver = %s", identifier.Driver);
    log_message("Driver Version = 0x0%08X", unsigned(identifier.DriverVersion.LowPart));
    D3DDISPLAYMODE desktop{};
    d3d->GetAdapterDisplayMode(ord, &desktop);
    desktop_mode = AdapterMode{desktop.Width, desktop.Height, desktop.RefreshRate, desktop.Format};
    log_message("calling d3d_p->GetAdapterModeCount()...");
    for (D3DFORMAT f : adapter_mode_formats) {
        const UINT n = d3d->GetAdapterModeCount(ord, f);
        if (n == 0)
            continue;
        log_message("found %d adapter modes...", int(n));
        for (UINT m = 0; m < n; ++m) {
            D3DDISPLAYMODE mode{};
            d3d->EnumAdapterModes(ord, f, m, &mode);
            modes.push_back(
                std::make_shared<AdapterMode>(AdapterMode{mode.Width, mode.Height, mode.RefreshRate, mode.Format}));
            log_message("mode %d: %dx%dx%s@%d", int(m), int(mode.Width), int(mode.Height), format_name(mode.Format),
                        int(mode.RefreshRate));
        }
    }

    // Accepted kinds go to the front, so the list ends up best first.
    auto accept = [&](std::shared_ptr<DeviceCaps> d) { devices.insert(devices.begin(), std::move(d)); };
    // Each accepted kind is inserted ahead of the earlier ones, so an adapter that passes every
    // test ends with mixed, hardware, software, REF.
    log_message("-- examining REF device...");
    auto ref = std::make_shared<DeviceCaps>(kind_ref);
    ref->examine(ordinal);
    accept(ref);

    log_message("-- examining HAL_SOFTWARE_VP device...");
    auto sw = std::make_shared<DeviceCaps>(kind_hal_software_vp);
    sw->examine(ordinal);
    // The other HAL kinds query the same device type with the same formats, so without a back
    // buffer here they would find none either. The list then holds REF alone.
    if (sw->back_buffers.empty())
        return;
    accept(sw);

    log_message("-- examining HAL_HARDWARE_VP device...");
    auto hw = std::make_shared<DeviceCaps>(kind_hal_hardware_vp);
    hw->examine(ordinal);
    // Mixed and hardware vertex processing both need this capability, so one test decides for the
    // two. It has to read the caps of hw, because DeviceCaps::examine clears the bit in the
    // software record.
    if (!(hw->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
        return;
    accept(hw);

    log_message("-- examining HAL_MIXED_VP device...");
    auto mixed = std::make_shared<DeviceCaps>(kind_hal_mixed_vp);
    mixed->examine(ordinal);
    accept(mixed);
}

// The shared pointer keeps the record alive for its holder even after exit has cleared the
// adapters.
std::shared_ptr<DeviceCaps> AdapterCaps::find_device(int32_t kind) const
{
    for (const auto& d : devices)
        if (d->kind == kind)
            return d;
    return nullptr;
}

// Size and format must match exactly; the refresh rate is ignored.
bool AdapterCaps::lists_mode(UINT width, UINT height, D3DFORMAT format) const
{
    return std::any_of(modes.begin(), modes.end(), [&](const std::shared_ptr<AdapterMode>& m) {
        return m->width == width && m->height == height && m->format == format;
    });
}

void DeviceCaps::examine(int32_t adapter)
{
    log_message("calling d3d_p->GetDeviceCaps()...");
    caps = D3DCAPS9{};
    const HRESULT hr = g_d3d->GetDeviceCaps(UINT(adapter), device_type(kind), &caps);
    // An adapter without this device type offers nothing of it; any other failure is raised.
    if (hr == D3DERR_NOTAVAILABLE) {
        // Leaves zeroed caps and an empty back_buffers. AdapterCaps::examine takes the empty list
        // as the sign that HAL is unusable, but still lists a REF record in this state.
        caps = D3DCAPS9{};
        return;
    }
    check_res(hr);
    // All three HAL kinds get their caps from the same query, which reports the hardware's vertex
    // abilities. This kind processes vertices on the CPU, so those figures are cleared to keep
    // readers from relying on them.
    if (kind == kind_hal_software_vp) {
        caps.DevCaps &= ~D3DDEVCAPS_HWTRANSFORMANDLIGHT;
        caps.VertexProcessingCaps = 0;
        caps.MaxActiveLights = 0;
        caps.MaxUserClipPlanes = 0;
        caps.MaxVertexBlendMatrices = 0;
        caps.MaxVertexBlendMatrixIndex = 0;
    }
    log_message("enumerating back buffers...");
    for (D3DFORMAT f : back_buffer_candidates) {
        // The candidate serves as both display format and back-buffer format, and the final 0 asks
        // about full-screen use.
        if (FAILED(g_d3d->CheckDeviceType(UINT(adapter), device_type(kind), f, f, 0)))
            continue;
        log_message("found valid backbuffer format %s", format_name(f));
        log_message("--- examining backbuffer capabilities...");
        auto b = std::make_shared<BackBufferCaps>(f, adapter, kind);
        b->examine();
        back_buffers.push_back(std::move(b));
    }
}

std::shared_ptr<BackBufferCaps> DeviceCaps::find_back_buffer(D3DFORMAT format) const
{
    for (const auto& b : back_buffers)
        if (b->format == format)
            return b;
    return nullptr;
}

BackBufferCaps::BackBufferCaps(D3DFORMAT format, int32_t adapter, int32_t kind)
    : format(format), adapter(adapter), kind(kind)
{}

void BackBufferCaps::examine()
{
    const D3DDEVTYPE type = device_type(kind);
    log_message("enumerating depth buffers...");
    for (D3DFORMAT d : depth_candidates) {
        // Two questions are needed: whether the format works as a depth surface on this device at
        // all, then whether it can be paired with a colour target of this back-buffer format.
        if (!check_device_format(adapter, kind, format, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, d))
            continue;
        if (FAILED(g_d3d->CheckDepthStencilMatch(UINT(adapter), type, format, format, d)))
            continue;
        depth_formats.push_back(d);
        log_message("found valid depth buffer format %s", format_name(d));
    }
    log_message("enumerating multisampling types...");
    for (uint32_t t = 0; t <= 15; ++t) {
        // Type 0 means no multisampling and 2 to 15 are sample counts, but 1 is
        // D3DMULTISAMPLE_NONMASKABLE, which is no count and is left out.
        if (t == 1)
            continue;
        if (FAILED(g_d3d->CheckDeviceMultiSampleType(UINT(adapter), type, format, 0, D3DMULTISAMPLE_TYPE(t), nullptr)))
            continue;
        multisample_types.push_back(D3DMULTISAMPLE_TYPE(t));
        log_message("found valid multisampling type %d", int(t));
    }
}

// For each kind of resource, asks the device about the candidates of every row and records the
// first accepted one. If it refuses R8G8B8 textures but takes X8R8G8B8, the texture map sends
// R8G8B8 to X8R8G8B8. Each map is cleared first, so the call can be repeated. It needs the live
// Direct3D object: without one every check fails and all entries become D3DFMT_UNKNOWN.
void BackBufferCaps::update_pel_equs()
{
    struct Target {
        D3DRESOURCETYPE type;
        DWORD usage;
    };
    // The rows follow the order of the Map enum, because m indexes both this table and pel_equs. A
    // new map needs its row at the same position.
    static constexpr Target targets[map_count] = {{D3DRTYPE_TEXTURE, 0},
                                                  {D3DRTYPE_TEXTURE, D3DUSAGE_RENDERTARGET},
                                                  {D3DRTYPE_TEXTURE, D3DUSAGE_DEPTHSTENCIL},
                                                  {D3DRTYPE_CUBETEXTURE, 0},
                                                  {D3DRTYPE_CUBETEXTURE, D3DUSAGE_RENDERTARGET},
                                                  {D3DRTYPE_CUBETEXTURE, D3DUSAGE_DEPTHSTENCIL},
                                                  {D3DRTYPE_VOLUMETEXTURE, 0}};
    for (int32_t m = 0; m < map_count; ++m) {
        const Target& t = targets[m];
        std::vector<const Equ*> table;
        for (const Equ& e : (t.usage & D3DUSAGE_DEPTHSTENCIL) ? depth_equs() : colour_equs())
            table.push_back(&e);
        // The buffer formats occur in neither of the other tables, so no row overwrites the entry
        // of another.
        for (const Equ& e : buffer_equs())
            table.push_back(&e);
        std::sort(table.begin(), table.end(), [](const Equ* a, const Equ* b) { return a->requested < b->requested; });
        FormatMap& map = pel_equs[m];
        map.clear();
        for (const Equ* e : table) {
            D3DFORMAT& out = map[e->requested];
            // Written before the search, so a format with no accepted candidate still has an
            // entry. Readers can thus tell an unusable format from one the tables do not know.
            out = D3DFMT_UNKNOWN;
            for (D3DFORMAT c : e->candidates) {
                if (check_device_format(adapter, kind, format, t.usage, t.type, c)) {
                    out = c;
                    break;
                }
            }
        }
    }
}

bool check_device_format(int32_t adapter, int32_t kind, D3DFORMAT adapter_format, DWORD usage,
                         D3DRESOURCETYPE resource_type, D3DFORMAT format)
{
    // Without a Direct3D object the answer is false, not a crash, so callers may ask before init.
    return g_d3d && SUCCEEDED(g_d3d->CheckDeviceFormat(UINT(adapter), device_type(kind), adapter_format, usage,
                                                       resource_type, format));
}

// Looks through all adapters and ignores format and refresh rate, so a true result does not tell
// which adapter has the mode.
bool mode_exists(UINT width, UINT height)
{
    for (const auto& a : g_adapters)
        for (const auto& m : a->modes)
            if (m->width == width && m->height == height)
                return true;
    return false;
}

// width and height carry the seed in and then the best mode so far, so each match must have a
// smaller area than the last. With seed 1920x1080, minimum 640x480 and aspect 1.333, 1024x768 is
// taken and 800x600 then replaces it, while 1280x720 fails because 1.333 / 1.778 is 0.75. Among
// equal areas the first one found stays.
void find_mode_by_aspect(UINT& width, UINT& height, UINT min_width, UINT min_height, float aspect)
{
    for (const auto& a : g_adapters) {
        for (const auto& m : a->modes) {
            // The test for zero height matters when min_height is 0, since such a mode would
            // otherwise reach the division below.
            if (m->width < min_width || m->height < min_height || m->height == 0)
                continue;
            const float r = aspect / (float(m->width) / float(m->height));
            // The areas are multiplied in 64 bits, so a very large seed cannot wrap round and look
            // small.
            if (r > 0.9f && r < 1.1f && uint64_t(m->width) * m->height < uint64_t(width) * height) {
                width = m->width;
                height = m->height;
            }
        }
    }
}

const char* format_name(D3DFORMAT format)
{
    switch (format) {
// Builds the case label and its text from one argument, so the two cannot drift apart.
#define NAME(f)                                                                                                        \
    case D3DFMT_##f: return "D3DFMT_" #f;
        NAME(UNKNOWN)
        NAME(R8G8B8) NAME(A8R8G8B8) NAME(X8R8G8B8) NAME(R5G6B5) NAME(X1R5G5B5) NAME(A1R5G5B5) NAME(A4R4G4B4)
            NAME(R3G3B2) NAME(A8R3G3B2) NAME(X4R4G4B4) NAME(A2B10G10R10) NAME(A8B8G8R8) NAME(X8B8G8R8) NAME(G16R16)
                NAME(A2R10G10B10) NAME(A16B16G16R16) NAME(A8P8) NAME(A8L8) NAME(A4L4) NAME(V8U8) NAME(L6V5U5)
                    NAME(X8L8V8U8) NAME(Q8W8V8U8) NAME(V16U16) NAME(A2W10V10U10) NAME(UYVY) NAME(R8G8_B8G8) NAME(YUY2)
                        NAME(G8R8_G8B8) NAME(DXT1) NAME(DXT2) NAME(DXT3) NAME(DXT4) NAME(DXT5) NAME(D16_LOCKABLE)
                            NAME(D32) NAME(D15S1) NAME(D24S8) NAME(D24X8) NAME(D24X4S4) NAME(D16) NAME(D32F_LOCKABLE)
                                NAME(D24FS8) NAME(L16) NAME(VERTEXDATA) NAME(INDEX16) NAME(INDEX32) NAME(Q16W16V16U16)
                                    NAME(MULTI2_ARGB8) NAME(R16F) NAME(G16R16F) NAME(A16B16G16R16F) NAME(R32F)
                                        NAME(G32R32F) NAME(A32B32G32R32F) NAME(CxV8U8)
#undef NAME
                                            case D3DFMT_A8 : return "D3DFMT_A8 ";
    // These short names end in a space, which the macro cannot produce, so they are written out.
    // Code comparing the text has to allow for the space.
    case D3DFMT_P8: return "D3DFMT_P8 ";
    case D3DFMT_L8: return "D3DFMT_L8 ";
    default: break;
    }
    // Ten digits are enough for the largest 32-bit value, 4294967295, so 16 characters always hold
    // the number. Two unlisted formats named in one log call would both show the later value,
    // since they share this buffer.
    thread_local char text[16];
    std::snprintf(text, sizeof text, "%u", unsigned(format));
    return text;
}

} // namespace tovak::g::d3d
