#include "media/VP8VideoImage.h"

#include <algorithm>
#include <cstdlib>

#include "paklib/PakApi.h"
#include "tovak/LogChannel.h"

namespace Sexy {

VP8VideoImage::~VP8VideoImage() { close(); }

std::string VP8VideoImage::alpha_path(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return "_" + path;
    return path.substr(0, slash + 1) + "_" + path.substr(slash + 1);
}

int32_t VP8VideoImage::frame_count() const
{
    if (colour_)
        return colour_->frame_count();
    return alpha_ ? alpha_->frame_count() : 0;
}

bool VP8VideoImage::open(const std::string& path)
{
    mFilePath = path;
    path_ = path;
    const VP8Stream* last = nullptr;
    if (alpha_only_) {
        colour_.reset();
        alpha_ = std::make_unique<VP8Stream>(path);
        last = alpha_.get();
    } else {
        colour_ = std::make_unique<VP8Stream>(path);
        alpha_.reset();
        const std::string a = alpha_path(path);
        if (paklib::pak_file_exists(a)) {
            alpha_ = std::make_unique<VP8Stream>(a);
            // An alpha video of another size would be written past the picture: not used.
            if (alpha_->width() != colour_->width() || alpha_->height() != colour_->height()) {
                if (auto s = tovak::logs::error().stream())
                    s << "alpha video " << a << " differs in size from " << path << std::endl;
                alpha_.reset();
            }
        }
        last = colour_.get();
    }
    width_ = last->width();
    height_ = last->height();
    length_ = last->length();
    frame_time_ = last->frame_time();
    if (alpha_)
        alpha_->set_alpha(true);
    Create(width_, height_);
    if (uint32_t* bits = GetBits())
        std::fill(bits, bits + size_t(width_) * size_t(height_), 0xFFFFFFFFu);
    displayed_ = decoded_ = -1;
    show_frame(0);
    return last->error().empty();
}

void VP8VideoImage::close()
{
    if (colour_)
        colour_->close();
    if (alpha_)
        alpha_->close();
    length_ = frame_time_ = 0;
}

int32_t VP8VideoImage::show_frame(int32_t f)
{
    if (std::abs(decoded_ - f) > 20 && f > 0)
        if (auto s = tovak::logs::info().stream())
            s << "VP8 Jumping from " << decoded_ << " to " << f << ", " << path_ << std::endl;
    const int32_t count = frame_count();
    if (f >= count)
        f = count - 1;
    if (f < 0)
        return displayed_;
    if (f != displayed_) {
        if (f != decoded_) {
            if (colour_)
                colour_->seek(f);
            if (alpha_)
                alpha_->seek(f);
            decoded_ = f;
        }
        if (uint32_t* bits = GetBits()) {
            if (colour_)
                colour_->decode_to_buffer(bits, width_ * 4);
            if (alpha_)
                alpha_->decode_to_buffer(bits, width_ * 4);
            BitsChanged();
        }
        displayed_ = decoded_;
    }
    return displayed_;
}

int32_t VP8VideoImage::show_frame_fast(int32_t f)
{
    if (!colour_ || f == displayed_)
        return show_frame(f);
    const int32_t k = colour_->key_frame_before(f);
    if (k > displayed_ || f < displayed_)
        return show_frame(k);
    return show_frame(displayed_ + 1);
}

int32_t VP8VideoImage::request_frame(int32_t f) { return show_frame(f); }

} // namespace Sexy
