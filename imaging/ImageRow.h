#pragma once
// A software image whose rows lie in one heap block without padding.
#include "imaging/Image.h"

namespace tovak::g {

class ImageRow : public Image {
public:
    ImageRow() = default;
    ImageRow(int32_t width, int32_t height, const PelFmt& format) { reset(width, height, format); }
    ~ImageRow() override;

    std::unique_ptr<Image> clone() override;
    void alloc_pixels() override;
    void free_pixels() override;
    void lock(Lock& lock, const Rect* rect, int32_t mode) override;
    void unlock(Lock& lock) override;

    uint8_t* pixels() const { return pixels_.get(); }
    int32_t pitch() const { return pitch_; }

private:
    std::unique_ptr<uint8_t[]> pixels_;
    int32_t pitch_ = 0;
    bool owns_pixels_ = false;
};

} // namespace tovak::g
