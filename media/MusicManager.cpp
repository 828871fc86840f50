#include "media/MusicManager.h"

#include <cmath>
#include <vector>

#include "paklib/PakApi.h"
#include "sexy/Rand.h"

namespace tovak::popcap_game::kr_engine {
namespace {

constexpr double fade_step = 0.008;

} // namespace

MusicManager::MusicManager(Sexy::MusicInterface& music, std::string data_folder, SettingsReader settings,
                           RandomSource random)
    : music_(music), data_folder_(std::move(data_folder)), read_settings_(std::move(settings)),
      random_(std::move(random))
{
    if (!random_)
        random_ = [] { return Sexy::Rand() & 0x7FFF; };
}

std::string MusicManager::song_path(const std::string& set, int32_t n) const
{
    const std::string folder = data_folder_ + "/musics/";
    const std::string pattern = folder + "*" + set + (n == 0 ? std::string() : "_" + std::to_string(n)) + ".ogg";
    paklib::FindData data;
    paklib::FindHandle h = paklib::pak_find_first_file(pattern, data);
    if (h == paklib::INVALID_HANDLE_VALUE)
        return {};
    paklib::pak_find_close(h);
    return folder + data.file_name;
}

void MusicManager::unload_song()
{
    if (song_ >= 0)
        music_.unload_music(song_);
    song_ = -1;
    number_ = -1;
}

void MusicManager::switch_to(const std::string& name)
{
    if (name == name_)
        return;
    if (state_ == paused && song_ >= 0)
        unload_song();
    state_ = playing;
    if (song_ >= 0 && music_.is_music_playing(song_))
        music_.fade_out_music(song_, true, fade_step);
    queue_.clear();
    name_ = name;
    countdown_ = 0;
    if (name.empty())
        return;
    auto it = cache_.find(name);
    if (it == cache_.end())
        it = cache_.emplace(name, read_settings_ ? read_settings_(name) : SetSettings{}).first;
    song_delay_ = it->second.song_delay;
    shuffle_ = it->second.random_shuffle;
}

void MusicManager::update(float dt)
{
    if (state_ == pausing) {
        if (song_ >= 0 && music_.is_music_playing(song_)) {
            // Not yet silent: the fade goes on and a later update completes the pause.
            if (std::lround(music_.song_volume(song_) * 100) != 0)
                return;
            music_.pause_music(song_);
        } else {
            unload_song();
        }
        state_ = paused;
        return;
    }
    if (state_ == paused)
        return;
    if (song_ >= 0 && !music_.is_music_playing(song_))
        unload_song();
    if (song_ >= 0 || name_.empty())
        return;
    countdown_ -= dt;
    if (countdown_ > 0)
        return;
    countdown_ = song_delay_;
    if (queue_.empty())
        refill(-1);
    const int32_t last = queue_.size() == 1 ? queue_.front() : -1;
    if (!queue_.empty())
        play_next();
    if (queue_.empty())
        refill(last);
}

void MusicManager::play_next()
{
    const int32_t n = queue_.front();
    queue_.pop_front();
    const std::string path = song_path(name_, n);
    if (path.empty())
        return;
    const int32_t id = music_.load_next_music(path);
    if (id < 0)
        return;
    song_ = id;
    number_ = n;
    music_.play_music(id, 0, true);
}

void MusicManager::refill(int32_t last)
{
    queue_.clear();
    std::vector<int32_t> numbers = songs_of(name_);
    if (shuffle_ && numbers.size() > 1) {
        for (size_t i = numbers.size() - 1; i > 0; --i) {
            const size_t j = size_t(random_()) % (i + 1);
            std::swap(numbers[i], numbers[j]);
        }
    }
    queue_.assign(numbers.begin(), numbers.end());
    if (last >= 0 && queue_.size() > 1 && queue_.front() == last) {
        queue_.pop_front();
        queue_.push_back(last);
    }
}

const std::vector<int32_t>& MusicManager::songs_of(const std::string& set)
{
    auto it = songs_.find(set);
    if (it != songs_.end())
        return it->second;
    std::vector<int32_t> numbers;
    if (!song_path(set, 0).empty())
        numbers.push_back(0);
    for (int32_t n = 1; !song_path(set, n).empty(); ++n)
        numbers.push_back(n);
    return songs_.emplace(set, std::move(numbers)).first->second;
}

void MusicManager::pause()
{
    if (state_ != playing)
        return;
    state_ = paused;
    if (song_ >= 0) {
        state_ = pausing;
        music_.fade_out_music(song_, false, fade_step);
    }
}

void MusicManager::resume()
{
    if (state_ == playing)
        return;
    if (state_ == paused && song_ >= 0)
        music_.resume_music(song_);
    if (song_ >= 0)
        music_.fade_in_music(song_, -1, 0.002, true);
    state_ = playing;
}

} // namespace tovak::popcap_game::kr_engine
