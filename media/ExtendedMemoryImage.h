#pragma once
// The system's memory image: the framework's memory image whose pixels can be packed once its
// textures exist and are unpacked on demand, with an opacity map for hit tests, locks over its
// pixel array, premultiplied alpha and a hook for reading pixels from its textures.
//
// The pixels live as pixel bits only, as pixel bits and packed pixels, or as packed pixels only.
// Every pixel array made here has width * height values followed by PIXEL_GUARD. Packing and
// unpacking take the image lock. get_bits hands out the array without keeping it alive: threads
// other than the one that purges read through an Image::Lock (or share_bits), which keep the
// array alive while they hold it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "media/AlphaRunMap.h"
#include "sexy/MemoryImage.h"

struct IDirect3DTexture9;

namespace Sexy {

class ImageOwner;
class ImageTextures;

constexpr uint32_t PIXEL_GUARD = 0x4BEEFADE;

class ExtendedMemoryImage : public MemoryImage {
public:
    ExtendedMemoryImage(); // the process-wide owner
    explicit ExtendedMemoryImage(ImageOwner* owner);
    // Copies the image, its pixels, palette-free state and flags; not the textures, the packed
    // pixels or the opacity map. A source without pixel bits is unpacked for the copy and purged again.
    ExtendedMemoryImage(ExtendedMemoryImage& source);
    ExtendedMemoryImage& operator=(const ExtendedMemoryImage&) = delete;
    ~ExtendedMemoryImage() override;

    // Width x height transparent black pixels; drops the packed form.
    void Create(int width, int height) override;
    // The same size and meaning as Create, but the transparent black pixel bits are made only when
    // first asked for (an image whose pixels live elsewhere, such as a render target's, may never be).
    void create_without_bits(int width, int height);
    uint32_t* GetBits() override { return get_bits(); }
    void BitsChanged() override { bits_changed(); }

    // The pixel bits: unpacked when only the packed form exists, made (transparent black) when
    // neither exists; null for an empty image.
    uint32_t* get_bits();
    // The pixel bits kept alive for the holder; made or unpacked as by get_bits.
    std::shared_ptr<uint32_t[]> share_bits();
    // Records a change of the pixels: drops the packed form (when pixel bits exist) and the
    // opacity map, counts the change.
    void bits_changed();
    // Marks the pixels purgeable and, when pixel bits exist, maps their opacity, packs them and
    // frees them. Pixels that do not pack smaller stay, and the mark is cleared.
    void purge_bits();
    // Scales the colours by alpha once; nothing for a sub-image or an already premultiplied image.
    void premultiply_alpha();
    // Recomputes the has-transparency and has-alpha flags from the pixels.
    void analyze_pixels();

    Color pixel_at(int x, int y) override;
    bool is_opaque_at(int x, int y) override;
    void lock(Lock& lock) override;
    void unlock(Lock& lock) override;

    // The texel at (x, y) of the texture record; false when it cannot be read. The texture images
    // fill this in; the memory image itself has no textures to read.
    virtual bool read_texel(int x, int y, uint32_t& argb);
    // The texture a render target draws into, which is its one texture; null for other images.
    virtual IDirect3DTexture9* target_texture() const { return nullptr; }

    bool has_bits() const;
    bool has_packed_bits() const;
    int packed_length() const;
    std::vector<uint8_t> packed_bits() const; // a copy of the packed form
    const AlphaRunMap& opacity_map() const { return mOpacityMap; }
    ImageOwner* owner() const { return mOwner; }
    // The owner going away before the image: the image tells it nothing more.
    void forget_owner() { mOwner = nullptr; }

    ImageTextures* mTextures = nullptr; // the renderer's record; dropped through the owner
    int mTextureFlags = 0;
    bool mHasTrans = false; // some pixel has alpha 0
    bool mHasAlpha = false; // some pixel has alpha 1..254
    bool mPurge = false;    // the pixel bits may be dropped once textures exist

private:
    std::shared_ptr<uint32_t[]> bits_locked(); // under mImageLock
    size_t pixel_count() const;

    mutable std::recursive_mutex mImageLock;
    std::shared_ptr<uint32_t[]> mPixels;
    std::unique_ptr<uint8_t[]> mPacked;
    int mPackedLength = 0;
    ImageOwner* mOwner = nullptr;
    AlphaRunMap mOpacityMap;
};

} // namespace Sexy
