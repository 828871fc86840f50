#pragma once
// The sound manager over the DirectSound stand-in: 512 sound ids, 32 channels, three group volumes
// and an update thread that advances fades every 2 ms and refills streamed channels as their
// buffers need; with nothing to do it sleeps until a channel starts to play or fade. Without a
// window the manager is silent: it still opens sounds and answers for them, but plays nothing.
#include <array>
#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dsound/DSound.h"
#include "media/DSoundChannel.h"
#include "media/DSoundSource.h"
#include "media/SoundManager.h"
#include "win32/ThreadPriority.h"

namespace Sexy {

// The files a sound's path is read from, in the order the manager tries them: its name (whatever
// extension the path gives) with ".wav", then with ".ogg". Whoever asks whether a sound is there
// asks about these.
std::vector<std::string> sound_files(const std::string& path);

class DSoundManager : public SoundManager {
public:
    static constexpr int32_t max_sounds = 512;
    static constexpr int32_t max_channels = 32;
    static constexpr uint32_t stream_threshold = 200000; // PCM bytes from which a sound is streamed

    struct Options {
        bool window = true;        // false: silent
        bool shared_fmod = false;  // kept for the shell; there is no FMOD output to share
        std::string backend;       // a DirectSound stand-in backend by name; empty: the first that opens
        bool update_thread = true; // false: the caller ticks with update_channels (tests)
    };

    DSoundManager();
    explicit DSoundManager(const Options& options);
    ~DSoundManager() override;

    bool is_initialized() const override { return device_ != nullptr; }
    int32_t load_sound(const std::string& path) override;
    bool load_sound(int32_t id, const std::string& path) override;
    void release_sound(int32_t id) override;
    double sound_length(int32_t id) const override;
    uint32_t sound_size(int32_t id) const override;
    uint32_t sound_memory(int32_t id) const override;
    void set_volume(int32_t group, double volume) override;
    double volume(int32_t group) const override;
    void pause_group(int32_t group) override;
    void resume_group(int32_t group) override;
    bool set_base_volume(int32_t id, double volume) override;
    bool set_base_pan(int32_t id, int32_t pan) override;
    std::shared_ptr<SoundInstance> get_sound_instance(int32_t id) override;
    void release_sounds() override;
    void release_channels() override;
    double master_volume() const override;
    void set_master_volume(double volume) override;
    void set_cooperative_window(void* window, bool windowed) override;
    void stop_all_sounds() override;
    int32_t free_sound_id() const override;
    int32_t sound_count() const override;
    void channel_stats(int32_t& total, int32_t& free, int32_t& playing) override;
    std::string sound_name(int32_t id) const override;

    void release_finished_channels();
    static int32_t volume_to_attenuation(double volume); // hundredths of a decibel
    void set_cache_folder(const std::string& path) { cache_folder_ = path; }
    const std::string& cache_folder() const { return cache_folder_; }

    // One pass of the update thread: the null sink mixes what the clock says has passed, then
    // every channel updates. Gives how long the next pass may wait (the least that a channel or
    // the null sink asks; DSoundChannel::no_update_due when none asks).
    uint32_t update_channels();
    // Wakes the update thread at once: a channel started to play, fade or change its rate.
    void wake_updates();
    uint64_t update_passes() const { return update_passes_.load(); }

    dsound::Device* device() const { return device_.get(); }
    double group_volume(int32_t group) const;
    bool shared_fmod() const { return shared_fmod_; }
    // The priority the update thread runs at: the highest when the system allows it (normal
    // without a thread).
    win32::ThreadPriority update_thread_priority() const { return update_priority_; }

private:
    void run_updates(std::promise<win32::ThreadPriority>& started);
    std::shared_ptr<DSoundSource> source(int32_t id) const;

    std::array<std::shared_ptr<DSoundSource>, max_sounds> sounds_;
    std::array<double, max_sounds> base_volumes_;
    std::array<int32_t, max_sounds> base_pans_;
    std::array<std::shared_ptr<DSoundChannel>, max_channels> channels_;
    std::array<double, 3> group_volumes_{1.0, 1.0, 1.0};
    std::unique_ptr<dsound::Device> device_;
    bool shared_fmod_ = false;
    std::string cache_folder_;

    mutable std::recursive_mutex sound_table_lock_;
    mutable std::recursive_mutex channel_table_lock_;
    std::thread thread_;
    std::mutex wake_lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool woken_ = false; // guarded by wake_lock_
    std::atomic<uint64_t> update_passes_{0};
    win32::ThreadPriority update_priority_ = win32::ThreadPriority::normal;
};

} // namespace Sexy
