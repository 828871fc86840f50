/*
 * Turns a caller's request into concrete device settings by testing the adapter's devices in list
 * order and taking the first that fits. DeviceMode::create finds the adapter and loops; try_device
 * does the matching, narrowing from device kind to pixel format, refresh rate, multisampling and
 * depth format. The format tables are ordered by preference, so the first entry the hardware
 * supports wins. Results go straight into the mode during the search, so its values are meaningful
 * only once create returns normally.
 */
#include "d3d/DeviceMode.h"

#include <algorithm>

#include "d3d/d3d.h"
#include "tovak/Exception.h"

namespace tovak::g::d3d {

namespace {

// Full-screen format preferences by pixel-format class.
const std::vector<D3DFORMAT>& pixel_formats(int32_t cls)
{
    // Order within a row is the preference order. Row 2 tries R5G6B5 first and falls back to
    // X1R5G5B5 only when the first is unsupported or not listed at the requested size.
    static const std::vector<D3DFORMAT> rows[4] = {
        {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8},
        {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5},
        {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5},
        {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8},
    };
    static const std::vector<D3DFORMAT> none;
    // A class outside 0-3 yields an empty list, so a full-screen search finds no format and the
    // device is rejected. Windowed requests never read this table.
    return cls >= 0 && cls < 4 ? rows[cls] : none;
}

// Depth formats by depth class (1 or 2) and stencil class (0-5).
const std::vector<D3DFORMAT>& depth_row(int32_t depth_class, int32_t stencil_class)
{
    // The first half leads with 16-bit depth, the second with the deepest formats. Row 0 also
    // admits formats without stencil bits; rows 1-5 hold only formats with them, and row 3 insists
    // on eight.
    static const std::vector<D3DFORMAT> halves[2][6] = {
        {
            {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D32, D3DFMT_D15S1, D3DFMT_D24X4S4, D3DFMT_D24S8},
            {D3DFMT_D15S1, D3DFMT_D24X4S4, D3DFMT_D24S8},
            {D3DFMT_D15S1, D3DFMT_D24S8, D3DFMT_D24X4S4},
            {D3DFMT_D24S8},
            {D3DFMT_D24X4S4, D3DFMT_D24S8},
            {D3DFMT_D15S1, D3DFMT_D24X4S4, D3DFMT_D24S8},
        },
        {
            {D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D16, D3DFMT_D15S1},
            {D3DFMT_D24X4S4, D3DFMT_D24S8, D3DFMT_D15S1},
            {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1},
            {D3DFMT_D24S8},
            {D3DFMT_D24X4S4, D3DFMT_D24S8},
            {D3DFMT_D24X4S4, D3DFMT_D24S8, D3DFMT_D15S1},
        },
    };
    static const std::vector<D3DFORMAT> none;
    if (depth_class < 1 || depth_class > 2 || stencil_class < 0 || stencil_class > 5)
        return none;
    // Depth classes start at 1 but the array at 0: class 2 with stencil class 0 reads
    // halves[1][0], which begins with D32.
    return halves[depth_class - 1][stencil_class];
}

// The kind a request's device type asks for; -1 for any.
int32_t wanted_kind(int32_t device_type)
{
    switch (device_type) {
    case 1: return kind_hal_software_vp;
    case 2: return kind_hal_mixed_vp;
    case 3: return kind_hal_hardware_vp;
    case 4: return kind_ref;
    default: return -1;
    }
}

// Steps 3-9 of the search for one device; false when it does not fit.
bool try_device(DeviceMode& mode, const DeviceModeRequest& rq, const AdapterCaps& adapter, const DeviceCaps& device)
{
    log_message("checking device type...");
    const int32_t wanted = wanted_kind(rq.device_type);
    // A negative wanted kind means no restriction, so the comparison is skipped for it.
    if (wanted >= 0 && device.kind != wanted)
        return false;
    log_message("device type (%d) valid", int(device.kind));
    // From here on the mode is modified even if a later step rejects the device; the next
    // candidate that gets this far overwrites these values.
    mode.window = rq.window;

    log_message("searching for valid adapter pixel format...");
    D3DFORMAT format = D3DFMT_UNKNOWN;
    if (!rq.full_screen) {
        log_message("running in windowed mode...");
        // A window shares the desktop's format, so the request's pixel format class plays no part.
        format = adapter.desktop_mode.format;
    } else {
        log_message("running in fullscreen mode...");
        log_message("enumerating pixel formats...");
        bool found = false;
        for (D3DFORMAT f : pixel_formats(rq.pixel_format_class)) {
            // Both tests are needed: the device must support the format as a back buffer, and the
            // adapter must list it at exactly the requested size.
            if (device.find_back_buffer(f) && adapter.lists_mode(rq.width, rq.height, f)) {
                format = f;
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    log_message("selected pixel format is %s", format_name(format));
    mode.format = format;

    log_message("searching for valid adapter mode...");
    mode.width = rq.width;
    mode.height = rq.height;
    if (!rq.full_screen || rq.refresh_class == 0) {
        mode.refresh_rate = 0;
    } else if (rq.refresh_class == 1) {
        // Only modes with the chosen size and format compete: with 60, 75 and 85 Hz listed, 85 is
        // taken. Without a match the rate stays 0, which leaves the choice to the driver.
        uint32_t best = 0;
        for (const auto& m : adapter.modes)
            if (m->width == rq.width && m->height == rq.height && m->format == format)
                best = std::max(best, uint32_t(m->refresh_rate));
        mode.refresh_rate = best;
    }
    log_message("selected adapter mode is %dx%dx%s@%d", int(mode.width), int(mode.height), format_name(format),
                int(mode.refresh_rate));
    mode.full_screen = rq.full_screen;
    mode.back_buffer_count = rq.back_buffer_count;

    log_message("getting capabilities for selected pixel format");
    // The result can be null in windowed mode, where the desktop format was not checked against
    // the device. The empty lists then stand in: no multisampling, and a request for a depth
    // buffer fails.
    const std::shared_ptr<BackBufferCaps> bb = device.find_back_buffer(format);
    static const std::vector<D3DMULTISAMPLE_TYPE> no_types;
    static const std::vector<D3DFORMAT> no_depths;
    const auto& types = bb ? bb->multisample_types : no_types;
    const auto& depths = bb ? bb->depth_formats : no_depths;

    log_message("searching for valid multisampling type...");
    log_message("enumerating multisampling types...");
    // Taking the last entry as the highest type relies on the list being in ascending order.
    mode.multisample_type = rq.multisample == 1 && !types.empty() ? int32_t(types.back()) : 0;
    log_message("selected multisampling type is %d", int(mode.multisample_type));

    log_message("searching for valid depth buffer format...");
    log_message("enumerating depth buffer formats...");
    mode.depth_format = D3DFMT_UNKNOWN;
    if (rq.depth_class != 0) {
        // The table's order decides, not the device's. For depth class 2 and stencil class 0 on a
        // device offering D16 and D24S8, D32 and D24X8 are passed over and D24S8 is chosen.
        for (D3DFORMAT d : depth_row(rq.depth_class, rq.stencil_class)) {
            if (std::find(depths.begin(), depths.end(), d) != depths.end()) {
                mode.depth_format = d;
                break;
            }
        }
        // A requested depth buffer is mandatory, so finding none rejects the device; with depth
        // class 0 the format stays unknown and the search succeeds.
        if (mode.depth_format == D3DFMT_UNKNOWN)
            return false;
    }
    log_message("selected depth buffer type is %s", format_name(mode.depth_format));
    mode.lockable_back_buffer = rq.lockable_back_buffer;
    return true;
}

} // namespace

void DeviceMode::create(const DeviceModeRequest& rq)
{
    log_message("--- begin DeviceMode::create() ---");
    log_message("askable adapter is %d", int(rq.adapter));
    log_message("searching for ascable adapter...");
    const AdapterCaps* adapter = find_adapter(rq.adapter);
    // Without an adapter there is no device list to walk, so this raises before the mode is
    // touched.
    if (!adapter)
        TOVAK_RAISE("tovak::g::d3d::DeviceMode::create",
                    tovak::Exception("d3d::DeviceMode::create. Invalid adapter number."));
    log_message("ascable adapter was found");
    log_message("- searching for best valid device...");
    for (const auto& device : adapter->devices) {
        log_message("checking next device...");
        if (try_device(*this, rq, *adapter, *device)) {
            // The kind and the pure flag are set only for the accepted device. A pure device is a
            // wish, not a condition: if the capability bit is missing, the flag becomes false and
            // the device is still used.
            device_kind = device->kind;
            pure_device = rq.pure_device && (device->caps.DevCaps & D3DDEVCAPS_PUREDEVICE) != 0;
            log_message("valid device was founded");
            log_message("--- end DeviceMode::create() ---");
            return;
        }
        log_message("invalid device. skipping...");
    }
    TOVAK_RAISE("tovak::g::d3d::DeviceMode::create",
                tovak::Exception("d3d::DeviceMode::create. No one valid Direct3D devices can be found."));
}

} // namespace tovak::g::d3d
