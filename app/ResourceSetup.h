#pragma once
// The application's resource set-up: the group resource manager with its loading threads and state
// file, the resource loaders, and the data path replacers through which every resource path is
// looked up: the language's folder, then the quality folder, then the plain data folder.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovak::resources {
class GroupResourceManager;
}

namespace tovak::popcap {

class DataPathReplacer;

class ResourceSetup {
public:
    ResourceSetup();
    ResourceSetup(const ResourceSetup&) = delete;
    ResourceSetup& operator=(const ResourceSetup&) = delete;
    ~ResourceSetup(); // shut_down

    // Makes and starts a new manager, destroying the previous one, and installs it as the
    // application's. grm_create: the state file lives in "data" rather than the product folder.
    // Without write_state the state file is read and left as it was (a demo's playback writes
    // nothing).
    void create_manager(const std::string& state_file_name, int revision, bool grm_create, bool write_state = true);
    // Registers the loaders and the replacers; the quality test runs between the language and the
    // quality replacers and returns the level (0 high, 1 low).
    void set_up_loaders(const std::string& language, const std::function<int()>& quality_test);
    // A replacer for the folder, asked before those added later (nothing without a manager).
    void add_replacer(const std::string& folder);
    // Writes the state file (unless told not to), stops the threads and uninstalls the manager.
    void shut_down();

    resources::GroupResourceManager* manager() const { return manager_.get(); }
    const std::vector<std::shared_ptr<DataPathReplacer>>& replacers() const { return replacers_; }

private:
    std::unique_ptr<resources::GroupResourceManager> manager_;
    bool writes_state_ = true;
    std::vector<std::shared_ptr<DataPathReplacer>> replacers_; // the manager keeps them weakly
};

// The framework's file reader over the package file system (packages, then loose files).
bool read_package_file(const std::string& path, std::vector<uint8_t>& bytes);

// 1 on machines with at most 2 processors, else the processor count minus 2.
uint32_t loading_thread_count(uint32_t processors);

// The first of "data/" + language, "data_" + language, "data-" + language that exists; none for an
// empty language or when none exists.
std::shared_ptr<DataPathReplacer> make_language_replacer(const std::string& language);
// "data_high" for level 0, "data_low" for level 1, when the folder exists; none otherwise.
std::shared_ptr<DataPathReplacer> make_quality_replacer(int level);

// "data/quality_test.ivf", the video whose decoding speed decides the quality level.
const char* quality_test_path();

// Decodes the video's frames three times over within budget_ms milliseconds: true (high quality)
// when all of them were decoded in time. Logs the result and posts "#detect_quality&high&..." or
// "#detect_quality&low&..." through post (the usage statistics).
bool detect_video_quality(const std::string& path, int32_t budget_ms,
                          const std::function<void(const std::string&)>& post = {});
// 30 ms on a machine of at most one processor, else 60 ms.
int32_t quality_test_budget_ms(uint32_t processors);

} // namespace tovak::popcap
