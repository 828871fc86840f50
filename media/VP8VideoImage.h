#pragma once
// A memory image whose pixels are a frame of a VP8 video, with the luma of an optional second
// video ("_" before the file name) as its alpha. With threaded decoding on, the next frame is
// decoded ahead on a thread of the image's own (at most one per image), and request_frame never
// waits for decoding; the main thread uses the streams only while that thread does not run.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "media/VP8Stream.h"
#include "media/VideoImage.h"

namespace Sexy {

class VP8VideoImage final : public VideoImage {
public:
    VP8VideoImage() = default;
    ~VP8VideoImage() override;

    float length() const override { return length_; }
    float frame_time() const override { return frame_time_; }
    int32_t frame_count() const override;
    int32_t show_frame(int32_t frame) override;
    int32_t show_frame_fast(int32_t frame) override; // the next frame or a key frame
    int32_t request_frame(int32_t frame) override;   // the next frame is decoded ahead
    bool open(const std::string& path) override;     // false when the stream read last has an error
    void close() override;                           // stops and joins the decode thread first

    // Joins a started decode thread (the handshake tests and shutdown use); at once when none runs.
    void wait_for_decoding();
    bool decoding() const { return !idle_.load(); }
    int32_t decoded_frame() const { return decoded_.load(); }
    int32_t displayed_frame() const { return displayed_; }

    const VP8Stream* colour_stream() const { return colour_.get(); }
    const VP8Stream* alpha_stream() const { return alpha_.get(); }

    static std::string alpha_path(const std::string& path);

    // Runs at the start of every decode thread; tests hold a thread there to see that nothing
    // waits for it. Returns the previous one.
    using DecodeGate = std::function<void()>;
    static DecodeGate set_decode_gate(DecodeGate gate);

private:
    void start_decoding(int32_t frame);
    void decode_thread(int32_t frame);
    void stop_decoding();   // cancels a running thread and joins it
    void convert_decoded(); // the frame the thread decoded, through one lock of the whole image

    std::unique_ptr<VP8Stream> colour_, alpha_;
    float frame_time_ = 0, length_ = 0;
    int32_t width_ = 0, height_ = 0;
    std::atomic<int32_t> decoded_{0};
    int32_t displayed_ = -1;
    std::thread thread_;
    std::atomic<bool> idle_{true}, cancel_{false};
    std::atomic<uint32_t> thread_id_{0}; // the running decode thread's, once it has begun
    std::string path_;
};

// On (the start): decode threads, and two decoder threads per stream opened afterwards. Off:
// request_frame is show_frame; switching off waits until no decode thread runs.
void set_threaded_video_decoding(bool on);
bool threaded_video_decoding();
// Off: show_frame_fast is show_frame (while a caller scrubs to exact times).
void set_video_key_frame_seeking(bool on);
int32_t running_decode_threads();

} // namespace Sexy
