#pragma once
// The on-screen editing of rectangle holders. While one is installed, every rectangle holder
// registers with it when made and unregisters when destroyed; none is installed by default.
namespace tovak::popcap {

class RectanglePropertyHolderBase;

class RectangleHolderRegistry {
public:
    virtual ~RectangleHolderRegistry() = default;
    virtual void register_holder(RectanglePropertyHolderBase& holder) = 0;
    virtual void unregister_holder(RectanglePropertyHolderBase& holder) = 0;
};

// The installed registry or null. The registry is not owned and must outlive its installation.
RectangleHolderRegistry* rectangle_holder_registry();
void set_rectangle_holder_registry(RectangleHolderRegistry* registry);

} // namespace tovak::popcap
