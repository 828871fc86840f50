// The mixer of the DirectSound stand-in and its null sink.
#include "dsound/DSound.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "dsound/Backend_local.h"
#include "win32/Clock.h"

namespace dsound {
namespace {

// Starts no output, so nothing calls render on its behalf; Device::pump mixes by the clock
// instead. It cannot fail, which lets Device::create without a name fall back to it.
bool null_open(Device&, void** state)
{
    *state = nullptr;
    return true;
}
void null_close(void*) {}

const detail::BackendOps null_backend = {"null", null_open, null_close};

// The backends in order of preference; the null sink is always last.
const detail::BackendOps* const backends[] = {&detail::sdl_backend, &null_backend};

// Returns null for an unknown name, which ~Device checks before calling close.
const detail::BackendOps* find_backend(const std::string& name)
{
    for (const auto* b : backends)
        if (name == b->name)
            return b;
    return nullptr;
}

// Turns hundredths of a decibel into a 16.16 amplitude factor. Dividing by 2000 combines the
// hundredths with the 20 of the amplitude formula: 0 gives 65536, -600 gives 32846 and -2000 gives
// 6554. The floor is treated as true silence.
int32_t db_to_q16(int32_t hundredths)
{
    if (hundredths <= VOLUME_MIN)
        return 0;
    return static_cast<int32_t>(std::lround(std::pow(10.0, hundredths / 2000.0) * 65536.0));
}

} // namespace

// --- Buffer --------------------------------------------------------------------------------------

Buffer::Buffer(Device& device, const WaveFormat& format, std::shared_ptr<std::vector<uint8_t>> data)
    : device_(device), format_(format), data_(std::move(data))
{
    // Duplicates share the same sample vector. Bytes after the last whole frame are never mixed:
    // 10 bytes at 4 per frame make 2 frames.
    size_ = static_cast<uint32_t>(data_->size());
    frames_ = size_ / format_.block_align;
    frequency_ = format_.samples_per_sec;
}

// Device keeps raw pointers, so the buffer must leave its list before the members go. The device
// must outlive its buffers, as device_ is a reference.
Buffer::~Buffer() { device_.forget(this); }

// Treats the data as a ring and hands out up to two pieces. With 100 bytes, offset 80 and 50 bytes
// wanted, part1 gets 20 bytes at 80 and part2 gets 30 from the start.
bool Buffer::lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2)
{
    if (offset >= size_ || bytes > size_ || !part1 || !size1)
        return false;
    const uint32_t first = std::min(bytes, size_ - offset);
    *part1 = data_->data() + offset;
    *size1 = first;
    if (part2 && size2) {
        *part2 = bytes > first ? data_->data() : nullptr;
        *size2 = bytes - first;
    } else if (bytes > first) {
        // The range wraps but the caller gave no place for the second piece. part1 is already
        // filled in, so go by the return value.
        return false;
    }
    return true;
}

bool Buffer::play(uint32_t flags)
{
    // Must come before the lock, because pump ends in render, which takes mutex_ itself. The
    // position is left alone, so play resumes where stop left off.
    device_.pump(); // the null sink mixes the time before the start without this buffer
    std::lock_guard lock(device_.mutex_);
    playing_ = true;
    looping_ = (flags & PLAY_LOOPING) != 0;
    return true;
}

bool Buffer::stop()
{
    device_.pump();
    std::lock_guard lock(device_.mutex_);
    playing_ = false;
    return true;
}

bool Buffer::get_current_position(uint32_t* play, uint32_t* write) const
{
    std::lock_guard lock(device_.mutex_);
    // position_ is 32.32 fixed point in frames; the upper half is the frame, which block_align
    // turns into a byte offset. No pump happens here, so on the null sink this is the state after
    // the last mix.
    const uint32_t p = static_cast<uint32_t>(position_ >> 32) * format_.block_align;
    if (play)
        *play = p;
    if (write) // the mixer reads one block ahead of the play cursor
        *write = (p + format_.block_align) % size_;
    return true;
}

bool Buffer::set_current_position(uint32_t play)
{
    device_.pump();
    std::lock_guard lock(device_.mutex_);
    if (play >= size_)
        return false;
    // Rounds down to a whole frame and drops the fraction: byte 7 at 4 bytes per frame becomes
    // frame 1, read back as 4.
    position_ = static_cast<uint64_t>(play / format_.block_align) << 32;
    return true;
}

bool Buffer::set_volume(int32_t v)
{
    if (v < VOLUME_MIN || v > VOLUME_MAX)
        return false;
    device_.pump();
    std::lock_guard lock(device_.mutex_);
    volume_ = v;
    const int32_t g = db_to_q16(volume_);
    // Pan only ever lowers the far side: a positive pan weakens the left and a negative one the
    // right, while the near side keeps the full volume. The product needs 64 bits before the
    // shift.
    gain_left_ = pan_ > 0 ? static_cast<int32_t>((int64_t(g) * db_to_q16(-pan_)) >> 16) : g;
    gain_right_ = pan_ < 0 ? static_cast<int32_t>((int64_t(g) * db_to_q16(pan_)) >> 16) : g;
    return true;
}

bool Buffer::set_pan(int32_t p)
{
    if (p < PAN_LEFT || p > PAN_RIGHT)
        return false;
    {
        // The mixer reads the gains, not pan_, so this write changes no sound yet. set_volume
        // pumps first and then derives the new gains; the lock ends before it because both
        // volume() and set_volume take it.
        std::lock_guard lock(device_.mutex_);
        pan_ = p;
    }
    return set_volume(volume());
}

bool Buffer::set_frequency(uint32_t hz)
{
    if (hz < FREQUENCY_MIN || hz > FREQUENCY_MAX)
        return false;
    device_.pump();
    std::lock_guard lock(device_.mutex_);
    frequency_ = hz;
    return true;
}

int32_t Buffer::volume() const
{
    std::lock_guard lock(device_.mutex_);
    return volume_;
}
int32_t Buffer::pan() const
{
    std::lock_guard lock(device_.mutex_);
    return pan_;
}
uint32_t Buffer::frequency() const
{
    std::lock_guard lock(device_.mutex_);
    return frequency_;
}
uint32_t Buffer::status() const
{
    std::lock_guard lock(device_.mutex_);
    uint32_t status = 0;
    if (playing_)
        status |= STATUS_PLAYING;
    // Looping is reported only during play, though the flag itself survives stop.
    if (playing_ && looping_)
        status |= STATUS_LOOPING;
    return status;
}

// --- Device --------------------------------------------------------------------------------------

std::vector<std::string> Device::backend_names()
{
    std::vector<std::string> names;
    for (const auto* b : backends)
        names.emplace_back(b->name);
    return names;
}

Device::Device(std::string backend) : backend_(std::move(backend)) {}

// With a name, only that backend is tried and its failure gives null; without one, the first that
// opens wins. An unknown name matches nothing and also gives null.
std::unique_ptr<Device> Device::create(const std::string& backend)
{
    for (const auto* b : backends) {
        if (!backend.empty() && backend != b->name)
            continue;
        std::unique_ptr<Device> device(new Device(b->name));
        // The clock's starting mark is set before open, so that pump has its origin as soon as the
        // device is in use.
        device->last_pump_ns_ = win32::now_ns();
        if (b->open(*device, &device->sdl_))
            return device;
        if (!backend.empty())
            return nullptr;
    }
    return nullptr;
}

Device::~Device()
{
    // This also runs when create drops a device whose open failed, so a backend's close must cope
    // with the state left by that.
    if (const auto* b = find_backend(backend_))
        b->close(sdl_);
}

std::shared_ptr<Buffer> Device::create_buffer(const WaveFormat& f, uint32_t bytes)
{
    // Accepts only PCM (tag 1), mono or stereo, 8 or 16 bits, with a matching frame size: 2
    // channels of 16 bits need 4 bytes. Requiring one whole frame and a nonzero rate keeps the
    // mixer's end and initial step from being zero.
    if (f.format_tag != 1 || (f.channels != 1 && f.channels != 2) ||
        (f.bits_per_sample != 8 && f.bits_per_sample != 16) || f.block_align != f.channels * f.bits_per_sample / 8 ||
        bytes < f.block_align || f.samples_per_sec == 0)
        return nullptr;
    // Unsigned 8-bit samples are silent at 128, 16-bit ones at 0.
    auto data = std::make_shared<std::vector<uint8_t>>(bytes, f.bits_per_sample == 8 ? 128 : 0);
    std::shared_ptr<Buffer> buffer(new Buffer(*this, f, std::move(data)));
    // Declared after buffer, so the lock is released first if push_back throws; the buffer's
    // destructor then takes the same mutex in forget.
    std::lock_guard lock(mutex_);
    buffers_.push_back(buffer.get());
    return buffer;
}

// Shares the samples, so writing through one buffer is heard in the other. Volume, pan and
// frequency are copied, but not the position or the play state.
std::shared_ptr<Buffer> Device::duplicate(const Buffer& original)
{
    std::shared_ptr<Buffer> buffer(new Buffer(*this, original.format_, original.data_));
    std::lock_guard lock(mutex_);
    buffer->volume_ = original.volume_;
    buffer->pan_ = original.pan_;
    buffer->gain_left_ = original.gain_left_;
    buffer->gain_right_ = original.gain_right_;
    buffer->frequency_ = original.frequency_;
    buffers_.push_back(buffer.get());
    return buffer;
}

// Taking the mutex means the mixer is not walking the list while the pointer is removed; a pointer
// not in the list is ignored.
void Device::forget(Buffer* buffer)
{
    std::lock_guard lock(mutex_);
    buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
}

double Device::master_volume() const
{
    std::lock_guard lock(mutex_);
    return master_;
}

void Device::set_master_volume(double v)
{
    v = std::clamp(v, 0.0, 1.0);
    std::lock_guard lock(mutex_);
    master_ = v;
    // The mixer uses this 16.16 copy (0.5 becomes 32768), while master_ keeps the exact clamped
    // value for the getter.
    master_q16_ = static_cast<int32_t>(std::lround(v * 65536.0));
}

namespace {

// Yields both sides on a 16-bit scale, with mono copied to left and right. Bytes are joined as
// little endian, and 8-bit values are centred and scaled: 255 becomes 32512 and 0 becomes -32768.
template <int Channels, int Bits>
inline void sample_at(const uint8_t* data, uint32_t frame, int32_t& l, int32_t& r)
{
    if constexpr (Bits == 16) {
        const uint8_t* p = data + size_t(frame) * Channels * 2;
        l = int16_t(uint16_t(p[0] | (p[1] << 8)));
        r = Channels == 2 ? int16_t(uint16_t(p[2] | (p[3] << 8))) : l;
    } else {
        const uint8_t* p = data + size_t(frame) * Channels;
        l = (int32_t(p[0]) - 128) << 8;
        r = Channels == 2 ? (int32_t(p[1]) - 128) << 8 : l;
    }
}

template <int Channels, int Bits>
void mix_one(const uint8_t* data, uint32_t frames, uint64_t& pos, uint64_t step, bool looping, bool& playing,
             int32_t gl, int32_t gr, int32_t* acc, uint32_t count)
{
    const uint64_t end = uint64_t(frames) << 32;
    uint32_t i = 0;
    while (i < count) {
        if (pos >= end) {
            if (!looping) {
                playing = false;
                pos = 0;
                return;
            }
            // Keeps the overshoot past the end, so the loop's pitch stays even: 10.5 in a buffer
            // of 10 frames continues at 0.5.
            pos %= end;
        }
        // The frames before the end of the buffer, mixed without further checks.
        const uint64_t left = (end - pos + step - 1) / step;
        // left is the distance to the end divided by step, rounded up: 10 frames at step 1.5 allow
        // 7 reads, the last at 9.0. It is at least 1 here, so the loop always advances.
        const uint32_t run = uint32_t(std::min<uint64_t>(left, count - i));
        int32_t* out = acc + 2 * size_t(i);
        // At the mixer's own rate the fraction never changes, so frames can be read in sequence.
        if (step == (uint64_t(1) << 32)) {
            const uint32_t first = uint32_t(pos >> 32);
            for (uint32_t k = 0; k < run; ++k) {
                int32_t l, r;
                sample_at<Channels, Bits>(data, first + k, l, r);
                // The product fits 32 bits while the gain is at most 65536: -32768 times that is
                // exactly the lowest value.
                out[2 * k] += (l * gl) >> 16;
                out[2 * k + 1] += (r * gr) >> 16;
            }
            pos += uint64_t(run) << 32;
        } else {
            for (uint32_t k = 0; k < run; ++k) {
                int32_t l, r;
                sample_at<Channels, Bits>(data, uint32_t(pos >> 32), l, r);
                out[2 * k] += (l * gl) >> 16;
                out[2 * k + 1] += (r * gr) >> 16;
                pos += step;
            }
        }
        i += run;
    }
    // Settles an end reached exactly with the last output frame, so that status does not report a
    // finished buffer as playing until the next mix.
    if (pos >= end) {
        if (looping)
            pos %= end;
        else {
            playing = false;
            pos = 0;
        }
    }
}

} // namespace

// The caller holds mutex_. Sums the playing buffers unclipped, choosing the format once per buffer
// so that the inner loops need no format tests. Frames count as mixed even when nothing plays.
void Device::mix_locked(int32_t* acc, uint32_t frames)
{
    std::fill(acc, acc + size_t(frames) * 2, 0);
    for (Buffer* b : buffers_) {
        if (!b->playing_ || b->frames_ == 0)
            continue;
        const uint64_t step = (uint64_t(b->frequency_) << 32) / MIX_RATE;
        const uint8_t* data = b->data_->data();
        const auto& f = b->format_;
        if (f.channels == 2 && f.bits_per_sample == 16)
            mix_one<2, 16>(data, b->frames_, b->position_, step, b->looping_, b->playing_, b->gain_left_,
                           b->gain_right_, acc, frames);
        else if (f.channels == 1 && f.bits_per_sample == 16)
            mix_one<1, 16>(data, b->frames_, b->position_, step, b->looping_, b->playing_, b->gain_left_,
                           b->gain_right_, acc, frames);
        else if (f.channels == 2)
            mix_one<2, 8>(data, b->frames_, b->position_, step, b->looping_, b->playing_, b->gain_left_, b->gain_right_,
                          acc, frames);
        else
            mix_one<1, 8>(data, b->frames_, b->position_, step, b->looping_, b->playing_, b->gain_left_, b->gain_right_,
                          acc, frames);
    }
    frames_mixed_ += frames;
}

void Device::render(int16_t* out, uint32_t frames)
{
    // Keeps scratch_ to one renderer at a time. The locks nest as pump_mutex_, render_mutex_,
    // mutex_, and another order could deadlock.
    std::lock_guard render_lock(render_mutex_);
    while (frames > 0) {
        const uint32_t n = std::min(frames, mix_block_frames);
        int32_t master;
        {
            std::lock_guard lock(mutex_);
            mix_locked(scratch_.data(), n);
            master = master_q16_;
        }
        for (size_t i = 0; i < size_t(n) * 2; ++i) {
            // The master volume applies to the sum before clipping: two voices at 30000 with a
            // master of one half give 30000, undistorted. mutex_ is free meanwhile, so buffer
            // calls need not wait.
            const int64_t v = (int64_t(scratch_[i]) * master) >> 16;
            out[i] = static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
        }
        {
            std::lock_guard lock(mutex_);
            if (capture_)
                captured_.insert(captured_.end(), out, out + size_t(n) * 2);
        }
        mixed_.notify_all();
        out += size_t(n) * 2;
        frames -= n;
    }
}

// Brings the null sink up to the present by mixing the frames that the elapsed time calls for and
// throwing the sound away. Does nothing for other backends.
void Device::pump()
{
    if (!is_null())
        return;
    std::lock_guard pump_lock(pump_mutex_);
    const int64_t now = win32::now_ns();
    // Elapsed time is measured from the device's start and last_pump_ns_ is not moved; the 128-bit
    // product keeps long runs from overflowing.
    const int64_t elapsed = now - last_pump_ns_;
    // Counted from the first mark, so that no remainder of a frame is lost between pumps.
    const uint64_t due = elapsed > 0 ? uint64_t(__int128(elapsed) * MIX_RATE / 1000000000) : 0;
    if (due <= pumped_)
        return;
    uint64_t frames = due - pumped_;
    pumped_ = due;
    std::array<int16_t, 2 * mix_block_frames> block;
    while (frames > 0) {
        const uint32_t n = uint32_t(std::min<uint64_t>(frames, mix_block_frames));
        render(block.data(), n);
        frames -= n;
    }
}

// Tells how many milliseconds may pass before the next pump, or no_pump_due when nothing plays or
// the sink is not null. Looping buffers ask for the usual rest; others may shorten it to catch
// their end.
uint32_t Device::pump_due_ms() const
{
    if (!is_null())
        return no_pump_due;
    std::lock_guard lock(mutex_);
    uint32_t due = no_pump_due;
    for (const Buffer* b : buffers_) {
        if (!b->playing_ || b->frames_ == 0)
            continue;
        due = std::min(due, null_pump_rest_ms);
        if (b->looping_)
            continue;
        const uint64_t step = (uint64_t(b->frequency_) << 32) / MIX_RATE;
        const uint64_t end = uint64_t(b->frames_) << 32;
        const uint64_t frames = b->position_ >= end ? 0 : (end - b->position_ + step - 1) / step;
        // Both divisions round up, so the pump does not come before the end: 100 source frames at
        // half speed need 200 output frames. At least 1 ms is given, so a waiting loop does not
        // spin.
        const uint64_t ms = (frames * 1000 + MIX_RATE - 1) / MIX_RATE;
        due = uint32_t(std::min<uint64_t>(due, std::max<uint64_t>(ms, 1)));
    }
    return due;
}

void Device::set_capture(bool on)
{
    std::lock_guard lock(mutex_);
    capture_ = on;
    if (!on)
        captured_.clear();
}

// Hands over the samples without copying and leaves capturing switched as it was.
std::vector<int16_t> Device::take_captured()
{
    std::lock_guard lock(mutex_);
    return std::move(captured_);
}

uint64_t Device::frames_mixed() const
{
    std::lock_guard lock(mutex_);
    return frames_mixed_;
}

// The target is a total since the device began, not a number of further frames. Returns at once if
// it is reached already and false on timeout. Nothing here pumps, so the null sink needs another
// thread to do so.
bool Device::wait_frames_mixed(uint64_t frames, uint32_t timeout_ms)
{
    std::unique_lock lock(mutex_);
    return mixed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return frames_mixed_ >= frames; });
}

} // namespace dsound
