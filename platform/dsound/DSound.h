#pragma once
// The DirectSound stand-in: secondary buffers with play and write cursors, volume in hundredths of
// a decibel, pan, frequency and status, mixed by our own mixer to 44100 Hz 16-bit stereo, and the
// mixer's master gain in place of the system mixer's wave-out line. The output goes to one backend
// picked once from an ordered table: SDL2 audio, or the null sink, which is always present. The
// null sink mixes only when asked (render, or pump by the clock), so tests get exact positions with
// no thread and no sleep.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dsound {

// The PCM wave format record (the 18-byte Windows layout).
struct WaveFormat {
    uint16_t format_tag = 0;
    uint16_t channels = 0;
    uint32_t samples_per_sec = 0;
    uint32_t avg_bytes_per_sec = 0;
    uint16_t block_align = 0;
    uint16_t bits_per_sample = 0;
    uint16_t extra_size = 0;
};

enum : uint32_t { STATUS_PLAYING = 1, STATUS_LOOPING = 4 };
enum : uint32_t { PLAY_LOOPING = 1 };
constexpr int32_t VOLUME_MIN = -10000, VOLUME_MAX = 0;
constexpr int32_t PAN_LEFT = -10000, PAN_RIGHT = 10000;
constexpr uint32_t FREQUENCY_MIN = 100, FREQUENCY_MAX = 100000;
constexpr uint32_t MIX_RATE = 44100; // output: 16-bit stereo
constexpr uint32_t mix_block_frames = 4096;

class Device;

class Buffer {
public:
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Up to two parts (the second when the range wraps); false when the range is larger than the
    // buffer or the offset lies outside it.
    bool lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2);
    void unlock() {}
    bool play(uint32_t flags); // PLAY_LOOPING loops; otherwise stops at the end
    bool stop();               // stays where it is
    bool get_current_position(uint32_t* play, uint32_t* write) const;
    bool set_current_position(uint32_t play);
    bool set_volume(int32_t hundredths_db); // VOLUME_MIN .. VOLUME_MAX
    bool set_pan(int32_t pan);              // PAN_LEFT .. PAN_RIGHT
    bool set_frequency(uint32_t hz);        // FREQUENCY_MIN .. FREQUENCY_MAX
    int32_t volume() const;
    int32_t pan() const;
    uint32_t frequency() const;
    uint32_t status() const;
    uint32_t size() const { return size_; }
    const WaveFormat& format() const { return format_; }

private:
    friend class Device;
    Buffer(Device& device, const WaveFormat& format, std::shared_ptr<std::vector<uint8_t>> data);

    Device& device_;
    WaveFormat format_;
    std::shared_ptr<std::vector<uint8_t>> data_; // shared by duplicates
    uint32_t size_ = 0;
    uint32_t frames_ = 0;
    // Mixer state, under the device's lock.
    uint64_t position_ = 0; // frames in 32.32 fixed point
    bool playing_ = false, looping_ = false;
    int32_t volume_ = 0, pan_ = 0;
    uint32_t frequency_ = 0;
    int32_t gain_left_ = 65536, gain_right_ = 65536; // Q16, from volume and pan
};

class Device {
public:
    // The backend table in its order; "null" is always present and last.
    static std::vector<std::string> backend_names();
    // Opens the named backend, or with an empty name the first one that opens. Null when the named
    // backend is unknown or cannot open.
    static std::unique_ptr<Device> create(const std::string& backend = "");
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const std::string& backend_name() const { return backend_; }
    bool is_null() const { return backend_ == "null"; }

    // Null when the format is not PCM 8/16-bit mono/stereo or the size is 0.
    std::shared_ptr<Buffer> create_buffer(const WaveFormat& format, uint32_t bytes);
    std::shared_ptr<Buffer> duplicate(const Buffer& original); // shares the bytes, own cursor and state

    double master_volume() const; // 0 .. 1
    void set_master_volume(double volume);

    // Mixes frames of 16-bit stereo into out (2 * frames values), advancing every playing buffer,
    // and keeps a copy when capture is on. Works in blocks of mix_block_frames, so that no request
    // grows what it holds.
    void render(int16_t* out, uint32_t frames);
    // Null sink: mixes the frames that the clock says have passed since the last pump; a long
    // stall is caught up block by block. A buffer pumps before it starts, stops, moves or changes
    // its rate or volume, so that the time before the change mixes with the state before it. The
    // SDL backend mixes in its callback and ignores this.
    void pump();
    // How long the pump may rest with what plays now: the null sink until the first buffer that
    // plays once reaches its end, and at most null_pump_rest_ms while anything plays; no_pump_due
    // while nothing plays, and always for a backend that mixes on its own.
    static constexpr uint32_t no_pump_due = UINT32_MAX;
    static constexpr uint32_t null_pump_rest_ms = 100;
    uint32_t pump_due_ms() const;
    // Capture keeps everything mixed from now on, whichever backend asked for it (tests).
    void set_capture(bool on);
    std::vector<int16_t> take_captured();
    uint64_t frames_mixed() const;
    // Waits (real time, at most timeout_ms) until frames have been mixed in all: for tests of a
    // backend that mixes on its own thread. Answers whether they were.
    bool wait_frames_mixed(uint64_t frames, uint32_t timeout_ms);

private:
    friend class Buffer;
    struct Backend;
    explicit Device(std::string backend);
    void mix_locked(int32_t* acc, uint32_t frames);
    void forget(Buffer* buffer);

    mutable std::mutex mutex_;
    std::condition_variable mixed_; // after each block, under mutex_
    std::string backend_;
    std::vector<Buffer*> buffers_;
    int32_t master_q16_ = 65536;
    double master_ = 1.0;
    bool capture_ = false;
    std::vector<int16_t> captured_;
    std::mutex pump_mutex_;    // taken before render_mutex_
    int64_t last_pump_ns_ = 0; // the null sink's clock mark; under pump_mutex_
    uint64_t pumped_ = 0;      // frames pumped since the mark; under pump_mutex_
    uint64_t frames_mixed_ = 0;
    std::array<int32_t, 2 * mix_block_frames> scratch_{}; // under render_mutex_
    void* sdl_ = nullptr;                                 // the SDL backend's state
    std::mutex render_mutex_;
};

} // namespace dsound
