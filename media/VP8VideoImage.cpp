/*
 * Shows a VP8 video as an image, with the alpha channel optionally taken from a second video.
 * Frames are decoded in the caller's thread or ahead of time by one background thread per image,
 * and are turned into pixels by the caller. decoded_ is the frame the streams stand at and
 * displayed_ the one in the pixels; they differ while a decoded frame waits to be converted. While
 * idle_ is false the thread is using the streams, so seeking, converting and closing come after it
 * has ended.
 */
#include "media/VP8VideoImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "media/ImageLock.h"
#include "paklib/PakApi.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "win32/Clock.h"
#include "win32/Crash.h"
#include "win32/ThreadPriority.h"

namespace Sexy {

namespace {
std::atomic<bool> g_threaded{true};
std::atomic<bool> g_key_frame_seeking{true};
// Counts the decode threads of all images together. show_frame decodes ahead just when it is zero,
// while request_frame starts its thread without looking at it.
std::atomic<int32_t> g_running{0};

// A callable that each decode thread runs before it touches the streams.
constinit tovak::HookSlot<VP8VideoImage::DecodeGate> decode_gate;

// A forward frame more than 20 frames away from the decoded one (logged as a jump). The distance is
// taken in 64 bits: any two frame numbers a caller gives are that far apart without overflowing.
bool is_jump(int32_t decoded, int32_t f) { return f > 0 && std::abs(int64_t(decoded) - int64_t(f)) > 20; }
} // namespace

void set_threaded_video_decoding(bool on)
{
    // The flag goes down before the wait, so that show_frame and request_frame stop starting
    // threads while the count runs out.
    g_threaded.store(on);
    if (!on)
        while (g_running.load() > 0)
            win32::sleep_ms(1); // a decode thread ends after the frame it is decoding
}
bool threaded_video_decoding() { return g_threaded.load(); }
void set_video_key_frame_seeking(bool on) { g_key_frame_seeking.store(on); }
int32_t running_decode_threads() { return g_running.load(); }

VP8VideoImage::DecodeGate VP8VideoImage::set_decode_gate(DecodeGate gate) { return decode_gate.set(std::move(gate)); }

VP8VideoImage::~VP8VideoImage() { close(); }

std::string VP8VideoImage::alpha_path(const std::string& path)
{
    // The name gets an underscore, not the folder: "video/intro.ivf" gives "video/_intro.ivf".
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return "_" + path;
    return path.substr(0, slash + 1) + "_" + path.substr(slash + 1);
}

int32_t VP8VideoImage::frame_count() const
{
    // The colour video decides when there are two. Without a stream the count is 0, which makes
    // the show functions clamp a frame to -1 and return early.
    if (colour_)
        return colour_->frame_count();
    return alpha_ ? alpha_->frame_count() : 0;
}

bool VP8VideoImage::open(const std::string& path)
{
    // The thread works on the streams replaced below, so it must have ended first.
    stop_decoding();
    mFilePath = path;
    path_ = path;
    // The stream that gives the size, the times and the result; an alpha video refused for its
    // size does not make the opening fail.
    const VP8Stream* last = nullptr;
    if (alpha_only()) {
        colour_.reset();
        alpha_ = std::make_unique<VP8Stream>(path, threaded_video_decoding());
        last = alpha_.get();
    } else {
        colour_ = std::make_unique<VP8Stream>(path, threaded_video_decoding());
        alpha_.reset();
        const std::string a = alpha_path(path);
        if (paklib::pak_file_exists(a)) {
            alpha_ = std::make_unique<VP8Stream>(a, threaded_video_decoding());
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
    // Starts from opaque white, as an alpha stream feeds the alpha byte and brings no colour of
    // its own.
    if (uint32_t* bits = GetBits())
        std::fill(bits, bits + size_t(width_) * size_t(height_), 0xFFFFFFFFu);
    BitsChanged();
    mHasTrans = mHasAlpha = alpha_ != nullptr;
    // With -1 in both, show_frame(0) really seeks and converts; a 0 in displayed_ would make it
    // return at once.
    displayed_ = decoded_ = -1;
    show_frame(0);
    return last->error().empty();
}

void VP8VideoImage::close()
{
    // Closing destroys the codec and the file handle the thread may be using.
    stop_decoding();
    if (colour_)
        colour_->close();
    if (alpha_)
        alpha_->close();
    decoded_ = 0;
    length_ = frame_time_ = 0;
}

void VP8VideoImage::wait_for_decoding()
{
    // A finished thread stays joinable until it is joined, and assigning a new std::thread over a
    // joinable one ends the program.
    if (thread_.joinable())
        thread_.join();
}

void VP8VideoImage::stop_decoding()
{
    if (!idle_.load()) {
        // Whoever waits here waits for the thread: it runs ahead of the normal threads until it ends
        // (a refusal of the system leaves it where it is).
        if (const uint32_t id = thread_id_.load())
            win32::set_thread_priority(id, win32::ThreadPriority::above_normal);
        // seek looks at the flag after each shown frame, so the thread may stop short of its
        // target; decoded_ then tells the frame it reached.
        cancel_.store(true);
    }
    wait_for_decoding();
}

void VP8VideoImage::start_decoding(int32_t frame)
{
    wait_for_decoding(); // the previous thread has ended (the image is idle)
    // Set before the thread exists: otherwise a call made before it first runs would take the
    // image for idle and use the streams too. A cancel left from the last stop would end the new
    // seek after one frame, and the old id would send a priority change to the wrong thread.
    idle_.store(false);
    cancel_.store(false);
    thread_id_.store(0);
    g_running.fetch_add(1);
    thread_ = std::thread(&VP8VideoImage::decode_thread, this, frame);
}

void VP8VideoImage::decode_thread(int32_t frame)
{
    thread_id_.store(win32::current_thread_id());
    if (const DecodeGate& gate = decode_gate())
        gate();
    int32_t g;
    if (colour_) {
        // The alpha video follows to the frame the colour video reached, without the cancel flag,
        // so that the two match. If a seek to 30 is cancelled at 12, both stand at 12.
        colour_->seek(frame, &cancel_);
        g = colour_->current_frame();
        if (alpha_)
            alpha_->seek(g);
    } else {
        alpha_->seek(frame, &cancel_);
        g = alpha_->current_frame();
    }
    // The frame number is stored before idle_, so whoever sees the image idle also finds the
    // finished number.
    decoded_.store(g);
    idle_.store(true);
    g_running.fetch_sub(1);
}

void VP8VideoImage::convert_decoded()
{
    {
        // The caller has joined the thread by now. Colour goes in first and the alpha video then
        // sets the alpha bytes of the same pixels; the lock ends with the block, before displayed_
        // changes.
        Lock lock(*this, Rect(0, 0, mWidth, mHeight), LOCK_WRITE_DISCARD);
        if (lock.locked()) {
            auto* bits = static_cast<uint32_t*>(lock.bits);
            if (colour_)
                colour_->decode_to_buffer(bits, lock.pitch);
            if (alpha_)
                alpha_->decode_to_buffer(bits, lock.pitch);
        }
    }
    displayed_ = decoded_.load();
}

int32_t VP8VideoImage::show_frame(int32_t f)
{
    const int32_t decoded = decoded_.load();
    if (is_jump(decoded, f))
        if (auto s = tovak::logs::info().stream())
            s << "VP8 Jumping from " << decoded << " to " << f << ", " << path_ << std::endl;
    const int32_t count = frame_count();
    if (f >= count)
        f = count - 1;
    // Covers negative requests and a video without frames.
    if (f < 0)
        return displayed_;
    if (f != displayed_) {
        stop_decoding();
        // Skipped when the thread has already decoded this frame: with 7 on screen and 8 decoded
        // ahead, asking for 8 costs just the conversion.
        if (f != decoded_.load()) {
            if (colour_)
                colour_->seek(f);
            if (alpha_)
                alpha_->seek(f);
            decoded_.store(f);
        }
        if (colour_)
            colour_->decode_to_image(*this);
        if (alpha_)
            alpha_->decode_to_image(*this);
        displayed_ = decoded_.load();
    }
    // Decode the next frame ahead while this one is on screen.
    if (g_threaded.load() && g_running.load() == 0 && idle_.load() && f < count - 1 && f == decoded_.load())
        start_decoding(f + 1);
    return displayed_;
}

int32_t VP8VideoImage::show_frame_fast(int32_t f)
{
    if (!colour_ || !g_key_frame_seeking.load() || f == displayed_)
        return show_frame(f);
    // Trades accuracy for speed, so the frame shown may not be the one asked for. With 10 on
    // screen and 50 wanted, a key frame at 40 is shown directly; if the last key frame before 50
    // is 0, the video steps to 11. Going back lands on the key frame at or before f.
    const int32_t k = colour_->key_frame_before(f);
    if (k > displayed_ || f < displayed_)
        return show_frame(k);
    return show_frame(displayed_ + 1);
}

int32_t VP8VideoImage::request_frame(int32_t f)
{
    // Without threads the frame is decoded here and now. Otherwise the call does not wait for
    // decoding and returns the frame on screen, which can lag behind the request.
    if (!g_threaded.load())
        return show_frame(f);
    const int32_t count = frame_count();
    if (f >= count)
        f = count - 1;
    if (f < 0 || f == displayed_)
        return displayed_;
    const int32_t decoded = decoded_.load();
    if (is_jump(decoded, f))
        if (auto s = tovak::logs::info().stream())
            s << "VP8 Jumping from " << decoded << " to " << f << ", " << path_ << std::endl;
    // A frame a finished thread decoded goes on screen first.
    if (decoded != displayed_) {
        // Still decoding: the old picture stays and a later call picks up the result.
        if (!idle_.load())
            return displayed_;
        wait_for_decoding();
        convert_decoded();
    }
    if (!idle_.load())
        return displayed_;
    // The conversion above has just put the wanted frame on screen, so the thread goes one
    // further, unless this was the last frame. With 7 on screen and 8 decoded, a request for 8
    // shows 8, starts on 9 and returns 8.
    if (f == displayed_) {
        if (f == count - 1)
            return displayed_;
        ++f;
    }
    start_decoding(f);
    return displayed_;
}

} // namespace Sexy
