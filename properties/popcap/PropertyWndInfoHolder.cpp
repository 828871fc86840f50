/*
 * Keeps registered preview contexts in two maps behind one lock and turns those that match a mask
 * into a size or into pixels. A query copies the qualifying entries under the lock and releases it
 * before measuring or drawing, so the code of a context does not run inside the holder's lock
 * scope. Sizing and rendering go through the same size_of, which is how a buffer allocated from a
 * reported size fits the later render while the contexts stay unchanged.
 */
#include "properties/popcap/PropertyWndInfoHolder.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tovak::popcap {

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

std::unique_ptr<PropertyWndInfoHolder>& instance_slot()
{
    static std::unique_ptr<PropertyWndInfoHolder> s;
    return s;
}

} // namespace

// The new holder is built before the old one is released, and the old one's registrations are not
// carried over, so contexts must be added again after a second call.
void PropertyWndInfoHolder::create() { instance_slot() = std::make_unique<PropertyWndInfoHolder>(); }
PropertyWndInfoHolder* PropertyWndInfoHolder::instance() { return instance_slot().get(); }
void PropertyWndInfoHolder::destroy() { instance_slot().reset(); }

void PropertyWndInfoHolder::add(const std::string& path, ContextPtr context, int32_t mask)
{
    Lock lock(lock_);
    // Entries for one path accumulate in registration order, which is also the drawing order, so
    // later ones paint over earlier ones. Adding the same context twice lists it twice.
    by_path_[path].push_back({mask, std::move(context)});
}

void PropertyWndInfoHolder::remove(const std::string& path)
{
    Lock lock(lock_);
    // Drops the whole list for the path, whatever the masks; an unknown path is a no-op.
    by_path_.erase(path);
}

void PropertyWndInfoHolder::add(const std::string& path, const std::string& property_name,
                                const std::string& manager_id, ContextPtr context, int32_t mask)
{
    Lock lock(lock_);
    by_attribute_[manager_id][path][property_name].push_back({mask, std::move(context)});
}

void PropertyWndInfoHolder::remove(const std::string& path, const std::string& property_name,
                                   const std::string& manager_id)
{
    Lock lock(lock_);
    auto id = by_attribute_.find(manager_id);
    if (id == by_attribute_.end())
        return;
    auto node = id->second.find(path);
    if (node == id->second.end())
        return;
    node->second.erase(property_name);
    // Pruning goes from the inside out, because the id's map can only become empty once its path
    // has gone. After this erase the node iterator is invalid and must not be used again.
    if (node->second.empty())
        id->second.erase(node);
    if (id->second.empty())
        by_attribute_.erase(id);
}

// Copying the entries also copies their shared pointers, so a context removed by another thread
// stays alive until the current measuring or drawing ends.
std::vector<PropertyWndInfoHolder::Entry> PropertyWndInfoHolder::qualifying(const Entries* entries, int32_t mask) const
{
    std::vector<Entry> result;
    if (entries) {
        // An entry with mask 6 qualifies for a request of 2 (6 & 2 = 2) but not for 1 (6 & 1 = 0).
        // A mask of 0 on either side matches nothing.
        for (const Entry& e : *entries)
            if ((e.mask & mask) != 0 && e.context)
                result.push_back(e);
    }
    return result;
}

// The caller must hold the lock while it uses the result, which points into the map itself.
const PropertyWndInfoHolder::Entries* PropertyWndInfoHolder::by_attribute(const std::string& path,
                                                                          const std::string& property_name,
                                                                          const std::string& file_name) const
{
    PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
    const std::string manager_id = selecter ? selecter->id_of_file(file_name) : std::string();
    auto id = by_attribute_.find(manager_id);
    if (id == by_attribute_.end())
        return nullptr;
    auto node = id->second.find(path);
    if (node == id->second.end())
        return nullptr;
    auto name = node->second.find(property_name);
    return name == node->second.end() ? nullptr : &name->second;
}

// Measures from the origin to the farthest right and bottom edges. Contexts at (10, 5) sized
// 100x20 and at (0, 30) sized 40x40 give width 110, height 70 and stride 440. Anything left of or
// above the origin adds nothing.
std::optional<PropertyWndInfoHolder::PreviewSize> PropertyWndInfoHolder::size_of(const std::vector<Entry>& entries)
{
    if (entries.empty())
        return std::nullopt;
    int64_t right = std::numeric_limits<int64_t>::min();
    int64_t bottom = std::numeric_limits<int64_t>::min();
    for (const Entry& e : entries) {
        const math::Point2<int> p = e.context->position();
        const math::Dimensions2<int> d = e.context->size();
        // Added in 64 bits, since a position plus a side can exceed the int range.
        right = std::max(right, int64_t(p.x()) + d.width());
        bottom = std::max(bottom, int64_t(p.y()) + d.height());
    }
    // Kept within 32 bits with room for the stride.
    static constexpr int64_t limit = std::numeric_limits<int32_t>::max() / 4;
    // The limit is 536870911, and four times that is 2147483644, so the stride below still fits in
    // 32 bits.
    const auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -limit, limit)); };
    PreviewSize size;
    size.width = clamp(right);
    size.height = clamp(bottom);
    size.stride = size.width * 4;
    size.pixel_format = pixel_format_code;
    return size;
}

size_t PropertyWndInfoHolder::render(const std::vector<Entry>& entries, void* buffer, size_t buffer_size)
{
    // Measured afresh, so a context that has grown since the window asked for the size fails the
    // buffer check instead of overrunning it.
    const std::optional<PreviewSize> size = size_of(entries);
    if (!size || size->width < 1 || size->height < 1)
        return 0;
    // The 110x70 example needs 70 * 440 = 30800 bytes.
    const uint64_t bytes = uint64_t(size->height) * uint64_t(size->stride);
    if (!buffer || buffer_size < bytes)
        return 0;

    Sexy::MemoryImage image(size->width, size->height);
    Sexy::Graphics graphics(&image);
    bool drawn = false;
    for (const Entry& e : entries) {
        const math::Point2<int> p = e.context->position();
        // Saving and restoring the state keeps one entry's translation from shifting the next.
        graphics.PushState();
        graphics.Translate(p.x(), p.y());
        e.context->draw(graphics);
        graphics.PopState();
        drawn = true;
    }
    if (!drawn)
        return 0;
    std::memcpy(buffer, image.GetBits(), static_cast<size_t>(bytes));
    return static_cast<size_t>(bytes);
}

std::optional<PropertyWndInfoHolder::PreviewSize> PropertyWndInfoHolder::preview_size(const std::string& path,
                                                                                      int32_t mask) const
{
    std::vector<Entry> entries;
    {
        Lock lock(lock_);
        auto it = by_path_.find(path);
        entries = qualifying(it == by_path_.end() ? nullptr : &it->second, mask);
    }
    return size_of(entries);
}

std::optional<PropertyWndInfoHolder::PreviewSize> PropertyWndInfoHolder::preview_size(const std::string& path,
                                                                                      const std::string& property_name,
                                                                                      const std::string& file_name,
                                                                                      int32_t mask) const
{
    std::vector<Entry> entries;
    {
        Lock lock(lock_);
        entries = qualifying(by_attribute(path, property_name, file_name), mask);
    }
    return size_of(entries);
}

size_t PropertyWndInfoHolder::render_preview(const std::string& path, void* buffer, size_t buffer_size,
                                             int32_t mask) const
{
    std::vector<Entry> entries;
    {
        Lock lock(lock_);
        auto it = by_path_.find(path);
        entries = qualifying(it == by_path_.end() ? nullptr : &it->second, mask);
    }
    return render(entries, buffer, buffer_size);
}

size_t PropertyWndInfoHolder::render_preview(const std::string& path, const std::string& property_name,
                                             const std::string& file_name, void* buffer, size_t buffer_size,
                                             int32_t mask) const
{
    std::vector<Entry> entries;
    {
        Lock lock(lock_);
        entries = qualifying(by_attribute(path, property_name, file_name), mask);
    }
    return render(entries, buffer, buffer_size);
}

} // namespace tovak::popcap
