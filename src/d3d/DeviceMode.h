#pragma once
// What the caller asks of a device, and the device mode chosen from it.
#include <cstdint>

#include "d3d9/d3d9types.h"

namespace tovak::g::d3d {

struct DeviceModeRequest {
    HWND window = nullptr;
    int32_t adapter = 0;
    uint32_t width = 640, height = 480;
    int32_t pixel_format_class = 2; // row of the full-screen format preferences (0-3)
    int32_t refresh_class = 0;      // 0: the driver chooses; 1: the highest listed refresh
    int32_t full_screen = 1;
    int32_t device_type = 0;        // 0 any; 1, 2, 3 only that kind; 4 only REF
    uint32_t back_buffer_count = 2; // full screen only
    int32_t lockable_back_buffer = 0;
    int32_t multisample = 0;   // 1: the highest type the back buffer accepts
    int32_t depth_class = 2;   // 0: no depth buffer; 1 or 2: half of the depth table
    int32_t stencil_class = 0; // row 0-5 of that half
    int32_t reserved[6] = {};
    bool pure_device = false;
};

class DeviceMode {
public:
    // Fills this mode from the request, or raises when no device of the adapter fits it.
    void create(const DeviceModeRequest& request);

    HWND window = nullptr;
    int32_t adapter = 0; // set by the caller
    uint32_t width = 640, height = 480;
    uint32_t refresh_rate = 0;
    D3DFORMAT format = D3DFMT_R5G6B5;
    int32_t full_screen = 1;
    int32_t device_kind = 1;
    uint32_t back_buffer_count = 2;
    int32_t lockable_back_buffer = 0;
    int32_t multisample_type = 0;
    D3DFORMAT depth_format = D3DFMT_UNKNOWN; // none
    int32_t spare = 1;
    int32_t multithreaded = 0; // set by the caller
    bool pure_device = false;
};

} // namespace tovak::g::d3d
