#pragma once
// The base of everything that holds video memory of a device: registered with the device from
// construction so that it can give its video memory up before a reset.
#include "d3d9/d3d9.h"

namespace tovak::g::d3d {

class Device;

class Resource {
public:
    explicit Resource(Device* device); // registers with the device (none when null)
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;
    virtual ~Resource(); // unregisters

    // Re-creates the video-memory part.
    virtual void restore() {}
    // Gives the video-memory part up before a reset or a device change.
    virtual void release() {}
    // Called after registration.
    virtual void attached() {}
    virtual void reserved_hook() {}

    // Moves the resource to another device (releasing it on the old one first).
    void set_device(Device* device);
    Device* device() const { return device_; }

private:
    friend class Device;
    Device* device_ = nullptr;
};

// A resource that owns one Direct3D resource interface (released by the destructor).
class ResourceD3D : public Resource {
public:
    using Resource::Resource;
    ~ResourceD3D() override;

    IDirect3DResource9* d3d_resource() const { return resource_; }

protected:
    // Takes over one reference; the previous interface is released.
    void set_d3d_resource(IDirect3DResource9* resource);
    void release_d3d_resource() { set_d3d_resource(nullptr); }

private:
    IDirect3DResource9* resource_ = nullptr;
};

} // namespace tovak::g::d3d
