#pragma once
// Who is told when memory images come and go: the application, whose renderer drops an image's
// texture record when the image goes away. Images made without an owner take the process-wide one.
namespace Sexy {

class ExtendedMemoryImage;

class ImageOwner {
public:
    virtual ~ImageOwner() = default;
    virtual void add_memory_image(ExtendedMemoryImage& image) = 0;
    virtual void remove_memory_image(ExtendedMemoryImage& image) = 0;
};

// The process-wide owner (none at first). Setting returns the previous one.
ImageOwner* default_image_owner();
ImageOwner* set_default_image_owner(ImageOwner* owner);

} // namespace Sexy
