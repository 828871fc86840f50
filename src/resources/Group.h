#pragma once
// A named set of resource descriptors with the delay of each (the group's stopwatch reading when the
// resource was last added) and the keys the group does not load. A manual group records no delays.
// Every operation locks the group, so other threads may read it through the copying accessors.
#include "resources/ResourceDesc.h"

#include "tovak/BasicStrDup.h"
#include "tovak/Timer.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>

namespace tovak::resources {

class Group {
public:
    using Resources = std::set<ResourceDesc, ResourceDesc::KeyLess>;
    using Delays = std::map<BasicStrDup, uint64_t, BasicStrDup::Less>;
    using Keys = std::set<BasicStrDup, BasicStrDup::Less>;

    static constexpr uint64_t no_delay = 3600000; // one hour, for a key never added

    explicit Group(const BasicStrDup& name);
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    BasicStrDup name() const;

    // True when newly inserted; unless manual, the key's delay becomes the stopwatch reading.
    bool add_resource(const BasicStrDup& type, const BasicStrDup& path, const BasicStrDup& options);
    void remove_resource(const BasicStrDup& key);
    void clear_resources();
    Resources resources() const; // a copy
    size_t resource_count() const;
    Delays delays() const; // a copy
    // Replaces resources and delays at once (the state file's reader).
    void set_contents(Resources resources, Delays delays);

    bool is_ignored(const BasicStrDup& key) const;
    bool has_ignores() const;
    void clear_ignores();
    void set_ignores(Keys keys);
    Keys ignores() const; // a copy

    void start_timing(); // restarts the stopwatch from zero and lets it run
    uint64_t delay_of(const BasicStrDup& key) const;

    void set_manual(bool manual) { manual_.store(manual); }
    bool is_manual() const { return manual_.load(); }

    // Copies manual, name, resources and delays, then ignores. Assigning a group to itself does nothing.
    void assign(const Group& other);

private:
    mutable std::mutex resources_mutex_; // name, resources, delays, stopwatch
    mutable std::mutex ignores_mutex_;
    BasicStrDup name_;
    Resources resources_;
    Delays delays_;
    Keys ignores_;
    Timer stopwatch_;
    std::atomic<bool> manual_{false};
};

} // namespace tovak::resources
