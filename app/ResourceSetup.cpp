/*
 * Connects the resource manager to the package files and decides which data folders it searches.
 * The order of calls is create_manager(), then set_up_loaders(), with add_replacer() possible at
 * any time while a manager exists; shut_down() undoes it all and also runs on destruction. The
 * manager is published through a global pointer while it lives. A separate decoding test measures
 * whether the machine keeps up with video, and its level can choose the quality folder.
 */
#include "app/ResourceSetup.h"

#include "app/AppPaths.h"

#include "media/VP8VideoImage.h"

#include "paklib/PakApi.h"
#include "paklib/PakIFStream.h"
#include "resources/DataPathReplacer.h"
#include "resources/FileWatcher.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "resources/ResourceOpacityMap.h"
#include "resources/SoundResources.h"
#include "sexy/FileReader.h"
#include "tovak/LogChannel.h"
#include "win32/Clock.h"

#include <thread>

namespace tovak::popcap {

// The framework's files (pictures, font descriptions) come out of the packages too.
bool read_package_file(const std::string& path, std::vector<uint8_t>& bytes)
{
    paklib::PakFile* file = paklib::pak_fopen(path, "rb");
    if (!file)
        return false;
    // The size comes from seeking to the end and asking for the position. A failed step leaves the
    // size at -1 or ok at false, so each later step is skipped and the file is still closed at the
    // single exit.
    bool ok = paklib::pak_fseek(file, 0, 2) == 0;
    const int32_t size = ok ? paklib::pak_ftell(file) : -1;
    ok = size >= 0 && paklib::pak_fseek(file, 0, 0) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = paklib::pak_fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    paklib::pak_fclose(file);
    return ok;
}

// Leaves two processors free: 8 give 6 threads, 3 give 1. For 2 or fewer the result is 1, which
// also covers the 0 that hardware_concurrency() may return and keeps the subtraction from
// wrapping.
uint32_t loading_thread_count(uint32_t processors) { return processors > 2 ? processors - 2 : 1; }

std::shared_ptr<DataPathReplacer> make_language_replacer(const std::string& language)
{
    if (language.empty())
        return nullptr;
    // For "de" the candidates are data/de, data_de and data-de, and the first folder found in the
    // packages wins. Null means that there is nothing to redirect.
    for (const std::string& folder : {"data/" + language, "data_" + language, "data-" + language})
        if (paklib::pak_folder_exists(folder))
            return std::make_shared<DataPathReplacer>(folder);
    return nullptr;
}

std::shared_ptr<DataPathReplacer> make_quality_replacer(int level)
{
    // Levels other than 0 and 1 have no folder and give null, as does a folder the packages lack.
    const char* folder = level == 0 ? "data_high" : level == 1 ? "data_low" : nullptr;
    if (!folder || !paklib::pak_folder_exists(folder))
        return nullptr;
    return std::make_shared<DataPathReplacer>(folder);
}

const char* quality_test_path() { return "data/quality_test.ivf"; }

namespace {
uint64_t clock_ms()
{
    int64_t ticks = 0, frequency = 0;
    // At 10,000,000 ticks per second the divisor is 10,000 ticks per millisecond. It is kept at 1
    // or more, since a frequency below 1000 would otherwise divide by zero.
    if (win32::query_performance_counter(ticks) && win32::query_performance_frequency(frequency) && frequency > 0)
        return static_cast<uint64_t>(ticks / (frequency / 1000 > 0 ? frequency / 1000 : 1));
    return win32::tick_count();
}
} // namespace

int32_t quality_test_budget_ms(uint32_t processors) { return processors <= 1 ? 30 : 60; }

bool detect_video_quality(const std::string& path, int32_t budget_ms,
                          const std::function<void(const std::string&)>& post)
{
    // The clock starts before the file is opened, so opening it counts against the budget.
    const uint64_t start = clock_ms();
    Sexy::VP8VideoImage video;
    video.open(path);
    const int32_t frames = video.frame_count();
    // The clip is played up to three times. The budget is tested before each frame, so the last
    // one decoded may overrun it.
    const int32_t total = 3 * frames;
    int32_t decoded = 0;
    // The budget is widened with its sign: a negative one is a huge unsigned value.
    const uint64_t budget = static_cast<uint64_t>(static_cast<int64_t>(budget_ms));
    while (decoded < total) {
        if (clock_ms() - start > budget)
            break;
        // The remainder restarts the clip after its last frame. Inside the loop frames is above
        // zero, because total is.
        video.show_frame(decoded % frames);
        ++decoded;
    }
    const uint64_t elapsed = clock_ms() - start;
    video.close();
    const std::string result = "time=" + std::to_string(elapsed) + "&max_time=" + std::to_string(budget_ms) +
                               "&n_frames=" + std::to_string(decoded);
    if (auto s = logs::info().stream())
        s << "Quality result: " << result << std::endl;
    // Both conditions are needed: a clip of 10 frames stopped at 18 of 30 is low, and so is one
    // whose 30th frame ended past the budget.
    const bool high = decoded == total && elapsed <= budget;
    if (post)
        post((high ? "#detect_quality&high&" : "#detect_quality&low&") + result);
    return high;
}

ResourceSetup::ResourceSetup() = default;

ResourceSetup::~ResourceSetup() { shut_down(); }

void ResourceSetup::create_manager(const std::string& state_file_name, int revision, bool grm_create, bool write_state)
{
    // The previous manager is shut down before writes_state_ changes, so whether its state is
    // saved follows its own setting.
    shut_down();
    writes_state_ = write_state;
    manager_ = std::make_unique<resources::GroupResourceManager>();
    manager_->set_ignore_statistics(false);
    manager_->set_thread_count(loading_thread_count(std::thread::hardware_concurrency()));
    manager_->set_file_exists([](const std::string& path) { return paklib::pak_file_exists(path); });
    manager_->set_state_opener([](const std::string& path) -> std::unique_ptr<io::IStream> {
        auto in = std::make_unique<PakIFStream>(path, 0);
        if (!in->is_open() || !in->good())
            return nullptr;
        return in;
    });
    set_group_resource_manager(manager_.get());
    // The cast wraps a negative revision: -1 becomes 4294967295.
    const uint32_t stamp = static_cast<uint32_t>(revision);
    if (grm_create)
        manager_->start("data/" + state_file_name, "", stamp);
    else
        manager_->start(product_file_path(state_file_name), "data/" + state_file_name, stamp);
}

void ResourceSetup::set_up_loaders(const std::string& language, const std::function<int()>& quality_test)
{
    if (!manager_)
        return;
    Sexy::SetFileReader(read_package_file);
    Sexy::set_image_packing(true);
    // Null replacers are skipped, so the make functions can report a missing folder that way. The
    // manager and replacers_ share ownership of each one.
    auto add = [this](std::shared_ptr<DataPathReplacer> replacer) {
        if (!replacer)
            return;
        manager_->add_path_localizer(replacer);
        replacers_.push_back(std::move(replacer));
    };
    add(make_language_replacer(language));
    // The test runs right here, and the call waits for it. Without a test the level is 0, which
    // selects data_high if it exists.
    const int level = quality_test ? quality_test() : 0;
    add(make_quality_replacer(level));
    add(std::make_shared<DataPathReplacer>("data"));
    manager_->register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
    manager_->register_loader(Sexy::opacity_map_type_name(), std::make_shared<Sexy::ResourceOpacityMapLoader>());
    manager_->register_loader(Sexy::font_type_name(), std::make_shared<Sexy::ResourceFontLoader>());
    manager_->register_loader(popcap::sound_type_name(), std::make_shared<popcap::ResourceSoundLoader>());
    manager_->register_loader(popcap::animation_type_name(), std::make_shared<popcap::ResourceA3dLoader>());
}

// Adds the folder after those already registered, without checking that it exists.
void ResourceSetup::add_replacer(const std::string& folder)
{
    if (!manager_)
        return;
    auto replacer = std::make_shared<DataPathReplacer>(folder);
    manager_->add_path_localizer(replacer);
    replacers_.push_back(std::move(replacer));
}

void ResourceSetup::shut_down()
{
    if (!manager_)
        return;
    // The state is saved while the resources are still held, then they are released.
    if (writes_state_)
        manager_->save_state();
    manager_->release_all();
    // The global pointer is cleared before the manager is destroyed, so it does not dangle, and
    // just if it still points to this one, so another manager stays published. A second call
    // returns at the top.
    if (group_resource_manager() == manager_.get())
        set_group_resource_manager(nullptr);
    manager_.reset();
    replacers_.clear();
}

} // namespace tovak::popcap
