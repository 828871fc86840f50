/*
 * Keeps a table of loaded sounds and a table of channels playing them, and drives the channels
 * from a background thread. load_sound fills a sound slot from a decoder; get_sound_instance asks
 * that slot's source for a channel, applies the id's base pan and volume and stores it in a free
 * channel slot. The update thread runs update_channels, sleeping between passes for the shortest
 * wait asked for or until wake_updates. Each table has its own recursive lock; the sleep state has
 * a third, which is not held during a pass.
 */
#include "media/DSoundManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "media/AudioDecoderOgg.h"
#include "media/AudioDecoderWav.h"
#include "tovak/LogChannel.h"
#include "win32/Folders.h"
#include "win32/ThreadPriority.h"

namespace Sexy {
namespace {

const tovak::LogChannel& sound_log()
{
    static const tovak::LogChannel channel("sound", 2, 1);
    return channel;
}

std::string base_name(const std::string& path)
{
    // The dot counts only after the last slash: sounds/boom.mp3 gives sounds/boom, while
    // sounds.v2/boom stays whole.
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot);
    return path;
}

} // namespace

std::vector<std::string> sound_files(const std::string& path)
{
    const std::string base = base_name(path);
    return {base + ".wav", base + ".ogg"};
}

DSoundManager::DSoundManager() : DSoundManager(Options{}) {}

DSoundManager::DSoundManager(const Options& options) : shared_fmod_(options.shared_fmod)
{
    base_volumes_.fill(1.0);
    base_pans_.fill(0);
    cache_folder_ = win32::app_data_folder() + "/cached";
    if (options.window)
        device_ = dsound::Device::create(options.backend);
    if (options.update_thread) {
        std::promise<win32::ThreadPriority> started;
        auto priority = started.get_future();
        // The thread starts in the body, once all members exist, since some that it uses are
        // declared after thread_. Waiting on the future leaves update_priority_ set before the
        // constructor returns.
        thread_ = std::thread([this, &started] { run_updates(started); });
        update_priority_ = priority.get();
    }
}

DSoundManager::~DSoundManager()
{
    if (thread_.joinable()) {
        {
            // Set under the lock, so the thread cannot miss it between testing its condition and
            // falling asleep.
            std::lock_guard lock(wake_lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // The tables are emptied here because device_, declared after them, is destroyed before they
    // are.
    release_channels();
    release_sounds();
}

void DSoundManager::run_updates(std::promise<win32::ThreadPriority>& started)
{
    // Fades and refills must not wait behind the game's own threads; a system that refuses the
    // raise leaves the thread where it was, which plays as well on an idle machine.
    if (!win32::set_current_thread_priority(win32::ThreadPriority::highest))
        if (auto log = sound_log().stream())
            log << "the sound update thread keeps its priority: the system refused the highest" << std::endl;
    started.set_value(win32::current_thread_priority());
    std::unique_lock lock(wake_lock_);
    const auto woken = [this] { return stopping_ || woken_; };
    while (!stopping_) {
        woken_ = false; // a wake during the pass makes the next one come at once
        // wake_updates takes this lock too, so holding it through the pass would stall its callers
        // until the pass ended.
        lock.unlock();
        const uint32_t due = update_channels();
        lock.lock();
        if (due == DSoundChannel::no_update_due)
            wake_.wait(lock, woken);
        else
            wake_.wait_for(lock, std::chrono::milliseconds(due), woken);
    }
}

void DSoundManager::wake_updates()
{
    {
        std::lock_guard lock(wake_lock_);
        // The flag outlasts the notification: a notify sent during a pass reaches no waiter, but
        // woken_ then ends the next wait at once.
        woken_ = true;
    }
    wake_.notify_all();
}

uint32_t DSoundManager::update_channels()
{
    ++update_passes_;
    uint32_t due = DSoundChannel::no_update_due;
    if (device_) {
        device_->pump();
        due = std::min(due, device_->pump_due_ms());
    }
    for (int32_t i = 0; i < max_channels; ++i) {
        std::shared_ptr<DSoundChannel> channel;
        {
            std::lock_guard lock(channel_table_lock_);
            // The copied pointer keeps the channel alive if its slot is cleared meanwhile, and the
            // table lock is not held while the channel updates.
            channel = channels_[size_t(i)];
        }
        if (channel) {
            channel->update();
            due = std::min(due, channel->update_due_ms());
        }
    }
    return due;
}

int32_t DSoundManager::volume_to_attenuation(double volume)
{
    if (volume <= 0)
        return dsound::VOLUME_MIN;
    // Full volume gives log10(10) - 1, so 0; 0.5 gives log10(5.5) - 1, about -0.26, so -1298.
    // Volumes under about 0.029 fall below -4500 and become the minimum; those above 1 are capped
    // at 0.
    const int32_t db = int32_t((std::log10(9.0 * volume + 1.0) - 1.0) * 5000.0);
    if (db < -4500)
        return dsound::VOLUME_MIN;
    return std::min(db, 0);
}

double DSoundManager::group_volume(int32_t group) const
{
    return group >= 0 && group < 3 ? group_volumes_[size_t(group)] : 1.0;
}

// Returns a shared copy, so a sound released by another thread stays alive until the caller is
// done with it.
std::shared_ptr<DSoundSource> DSoundManager::source(int32_t id) const
{
    if (id < 0 || id >= max_sounds)
        return nullptr;
    std::lock_guard lock(sound_table_lock_);
    return sounds_[size_t(id)];
}

// A path already loaded, compared exactly as written, gives its existing id. New ids come from the
// top, so the first in an empty table is 511; -1 means a full table or a failed load. The overload
// called here takes the lock again, which the recursive mutex allows.
int32_t DSoundManager::load_sound(const std::string& path)
{
    std::lock_guard lock(sound_table_lock_);
    for (int32_t i = 0; i < max_sounds; ++i)
        if (sounds_[size_t(i)] && sounds_[size_t(i)]->name() == path)
            return i;
    for (int32_t i = max_sounds - 1; i >= 0; --i)
        if (!sounds_[size_t(i)])
            return load_sound(i, path) ? i : -1;
    return -1;
}

bool DSoundManager::load_sound(int32_t id, const std::string& path)
{
    if (id < 0 || id >= max_sounds)
        return false;
    std::lock_guard lock(sound_table_lock_);
    // The old sound goes first, so a failed load leaves the id empty.
    sounds_[size_t(id)].reset();
    const std::vector<std::string> files = sound_files(path);
    std::shared_ptr<AudioDecoder> decoder;
    auto wav = std::make_shared<AudioDecoderWav>();
    if (wav->open(files[0])) {
        decoder = wav;
    } else {
        auto ogg = std::make_shared<AudioDecoderOgg>();
        if (!ogg->open(files[1])) {
            if (auto log = sound_log().stream())
                log << "cannot open \"" << path << "\"" << std::endl;
            return false;
        }
        decoder = ogg;
    }
    // A silent manager keeps the opened decoder, so that it answers for the sound it did load.
    if (!device_ || decoder->data_size() >= stream_threshold) {
        sounds_[size_t(id)] = std::make_shared<DSoundSourceStream>(path, *this, decoder);
        return true;
    }
    // Only sounds under stream_threshold get here: for 16-bit stereo at 44100 Hz, 176400 bytes a
    // second, that is up to about 1.13 s.
    auto loaded = std::make_shared<DSoundSourceInstance>(path, *this);
    if (!loaded->load(*decoder))
        return false;
    sounds_[size_t(id)] = loaded;
    return true;
}

void DSoundManager::release_sound(int32_t id)
{
    if (id < 0 || id >= max_sounds)
        return;
    std::lock_guard lock(sound_table_lock_);
    sounds_[size_t(id)].reset();
}

double DSoundManager::sound_length(int32_t id) const
{
    auto s = source(id);
    return s ? s->length() : 0;
}

uint32_t DSoundManager::sound_size(int32_t id) const
{
    auto s = source(id);
    return s ? s->data_size() : 0;
}

uint32_t DSoundManager::sound_memory(int32_t id) const
{
    auto s = source(id);
    return s ? s->memory_size() : 0;
}

void DSoundManager::set_volume(int32_t group, double v)
{
    if (group < 0 || group >= 3)
        return;
    group_volumes_[size_t(group)] = v;
    std::lock_guard lock(channel_table_lock_);
    for (auto& c : channels_)
        if (c)
            c->update_volume();
}

double DSoundManager::volume(int32_t group) const { return group_volume(group); }

void DSoundManager::pause_group(int32_t group)
{
    std::lock_guard lock(channel_table_lock_);
    for (auto& c : channels_) {
        if (!c || c->group != group || !c->is_playing())
            continue;
        c->group_paused = true;
        // pause_count nests pauses: only the step from 0 to 1 pauses the channel, and only the
        // step back to 0 resumes it. Channels not playing are left unmarked, so resume_group
        // passes over them.
        if (++c->pause_count == 1)
            c->pause();
    }
}

void DSoundManager::resume_group(int32_t group)
{
    std::lock_guard lock(channel_table_lock_);
    for (auto& c : channels_) {
        // Only what pause_group paused: a channel paused by its owner stays paused.
        if (!c || c->group != group || !c->group_paused || c->pause_count <= 0)
            continue;
        c->group_paused = false;
        if (--c->pause_count == 0)
            c->resume();
    }
}

bool DSoundManager::set_base_volume(int32_t id, double v)
{
    if (id < 0 || id >= max_sounds)
        return false;
    // Only stored: get_sound_instance applies it to channels handed out later, and this call
    // leaves existing ones alone.
    base_volumes_[size_t(id)] = v;
    return true;
}

bool DSoundManager::set_base_pan(int32_t id, int32_t pan)
{
    if (id < 0 || id >= max_sounds)
        return false;
    base_pans_[size_t(id)] = pan;
    return true;
}

std::shared_ptr<SoundInstance> DSoundManager::get_sound_instance(int32_t id)
{
    if (!device_ || id < 0 || id >= max_sounds)
        return nullptr;
    auto s = source(id);
    if (!s)
        return nullptr;
    release_finished_channels();
    std::lock_guard lock(channel_table_lock_);
    for (auto& slot : channels_) {
        if (slot)
            continue;
        auto channel = s->create_channel();
        if (!channel)
            return nullptr;
        channel->set_base_pan(base_pans_[size_t(id)]);
        channel->set_base_volume(base_volumes_[size_t(id)]);
        // The table shares the channel with the caller, so dropping the caller's pointer alone
        // does not free the slot.
        slot = channel;
        return channel;
    }
    return nullptr;
}

void DSoundManager::release_sounds()
{
    std::lock_guard lock(sound_table_lock_);
    for (auto& s : sounds_)
        s.reset();
}

void DSoundManager::release_channels()
{
    std::lock_guard lock(channel_table_lock_);
    for (auto& c : channels_) {
        // Released explicitly, because a caller may still hold the channel after its slot is
        // cleared.
        if (c)
            c->release();
        c.reset();
    }
}

void DSoundManager::release_finished_channels()
{
    std::lock_guard lock(channel_table_lock_);
    for (auto& c : channels_)
        if (c && c->is_released())
            c.reset();
}

double DSoundManager::master_volume() const { return device_ ? device_->master_volume() : 0; }

void DSoundManager::set_master_volume(double v)
{
    if (device_)
        device_->set_master_volume(v);
}

void DSoundManager::set_cooperative_window(void*, bool) {}

void DSoundManager::stop_all_sounds()
{
    std::lock_guard lock(channel_table_lock_);
    for (auto& c : channels_) {
        if (!c)
            continue;
        // The flag is read before stop and put back after, so stopping here leaves it unchanged.
        const bool keep = c->auto_release();
        c->stop();
        c->set_auto_release(keep);
    }
}

// Gives the lowest empty id, whereas load_sound by path searches from the top. The id is not
// reserved: a later load may take it.
int32_t DSoundManager::free_sound_id() const
{
    std::lock_guard lock(sound_table_lock_);
    for (int32_t i = 0; i < max_sounds; ++i)
        if (!sounds_[size_t(i)])
            return i;
    return -1;
}

int32_t DSoundManager::sound_count() const
{
    std::lock_guard lock(sound_table_lock_);
    int32_t n = 0;
    for (const auto& s : sounds_)
        n += s ? 1 : 0;
    return n;
}

// Channels that are held but not playing count as neither free nor playing, so the two need not
// add up to total.
void DSoundManager::channel_stats(int32_t& total, int32_t& free, int32_t& playing)
{
    release_finished_channels();
    std::lock_guard lock(channel_table_lock_);
    total = max_channels;
    free = playing = 0;
    for (const auto& c : channels_) {
        if (!c)
            ++free;
        else if (c->is_playing())
            ++playing;
    }
}

std::string DSoundManager::sound_name(int32_t id) const
{
    auto s = source(id);
    return s ? s->name() : std::string();
}

} // namespace Sexy
