/*
 * Guards a group's contents with one mutex and its ignored keys with another, so asking about an
 * ignored key does not wait for work on the contents. The accessors return copies made under the
 * lock, which a caller can walk while other threads change the group. No method holds two locks at
 * once, which rules out a deadlock between them.
 */
#include "resources/Group.h"

namespace tovak::resources {

Group::Group(const BasicStrDup& name) : name_(name)
{
    stopwatch_.pause();
    stopwatch_.restart(0);
}

BasicStrDup Group::name() const
{
    std::lock_guard<std::mutex> lock(resources_mutex_);
    return name_;
}

bool Group::add_resource(const BasicStrDup& type, const BasicStrDup& path, const BasicStrDup& options)
{
    ResourceDesc desc(type, path, options);
    std::lock_guard<std::mutex> lock(resources_mutex_);
    // The set keeps the entry it already has under an equal key, so adding it again leaves that
    // entry as it was.
    const bool inserted = resources_.insert(desc).second;
    // Runs for a repeated resource too: added at 200 ms and again at 900 ms, it ends with a delay
    // of 900.
    if (!manual_.load())
        delays_[desc.key] = stopwatch_.elapsed_ms();
    return inserted;
}

void Group::remove_resource(const BasicStrDup& key)
{
    std::lock_guard<std::mutex> lock(resources_mutex_);
    // A descriptor made from the key alone is enough, because the set compares descriptors by key.
    resources_.erase(ResourceDesc(key));
    if (!manual_.load())
        delays_.erase(key);
}

void Group::clear_resources()
{
    std::lock_guard<std::mutex> lock(resources_mutex_);
    // The delays stay, so delay_of still answers for the keys just removed.
    resources_.clear();
}

Group::Resources Group::resources() const
{
    std::lock_guard<std::mutex> lock(resources_mutex_);
    return resources_;
}

size_t Group::resource_count() const
{
    std::lock_guard<std::mutex> lock(resources_mutex_);
    return resources_.size();
}

Group::Delays Group::delays() const
{
    std::lock_guard<std::mutex> lock(resources_mutex_);
    return delays_;
}

// The arguments arrive by value, so any copying is over before the lock is taken and only the
// moves happen under it.
void Group::set_contents(Resources resources, Delays delays)
{
    std::lock_guard<std::mutex> lock(resources_mutex_);
    resources_ = std::move(resources);
    delays_ = std::move(delays);
}

bool Group::is_ignored(const BasicStrDup& key) const
{
    std::lock_guard<std::mutex> lock(ignores_mutex_);
    return ignores_.count(key) != 0;
}

bool Group::has_ignores() const
{
    std::lock_guard<std::mutex> lock(ignores_mutex_);
    return !ignores_.empty();
}

void Group::clear_ignores()
{
    std::lock_guard<std::mutex> lock(ignores_mutex_);
    ignores_.clear();
}

void Group::set_ignores(Keys keys)
{
    std::lock_guard<std::mutex> lock(ignores_mutex_);
    ignores_ = std::move(keys);
}

Group::Keys Group::ignores() const
{
    std::lock_guard<std::mutex> lock(ignores_mutex_);
    return ignores_;
}

void Group::start_timing()
{
    std::lock_guard<std::mutex> lock(resources_mutex_);
    stopwatch_.restart(0);
    stopwatch_.resume();
}

uint64_t Group::delay_of(const BasicStrDup& key) const
{
    std::lock_guard<std::mutex> lock(resources_mutex_);
    auto it = delays_.find(key);
    return it == delays_.end() ? no_delay : it->second;
}

void Group::assign(const Group& other)
{
    if (&other == this)
        return;
    // The other group is copied into locals and unlocked before this one is locked. Holding both
    // locks could leave two threads that assign a pair of groups to each other waiting forever.
    BasicStrDup name;
    Resources resources;
    Delays delays;
    {
        std::lock_guard<std::mutex> lock(other.resources_mutex_);
        name = other.name_;
        resources = other.resources_;
        delays = other.delays_;
    }
    Keys ignores = other.ignores();
    {
        std::lock_guard<std::mutex> lock(resources_mutex_);
        manual_.store(other.manual_.load());
        name_ = name;
        resources_ = std::move(resources);
        delays_ = std::move(delays);
    }
    std::lock_guard<std::mutex> lock(ignores_mutex_);
    ignores_ = std::move(ignores);
}

} // namespace tovak::resources
