#pragma once
// The previews the property editor window asks for, by node path or by attribute (manager id,
// node path, property name). It exists only in design mode. Each entry carries a mask; a preview
// draws the entries whose mask shares a bit with the requested one.
#include "properties/popcap/PropertyWndInfoContext.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tovak::popcap {

class PropertyWndInfoHolder {
public:
    using ContextPtr = std::shared_ptr<PropertyWndInfoContext>;

    struct Entry {
        int32_t mask = 0;
        ContextPtr context;
    };

    // Stride is width * 4; the pixels are the framework memory image's 32-bit A8R8G8B8 values.
    struct PreviewSize {
        int32_t width = 0;
        int32_t height = 0;
        int32_t stride = 0;
        int32_t pixel_format = 0;
    };
    static constexpr int32_t pixel_format_code = 5; // what the editor window expects of such pixels

    static void create();                     // a new empty instance replaces (and destroys) the earlier one
    static PropertyWndInfoHolder* instance(); // none outside design mode
    static void destroy();

    void add(const std::string& path, ContextPtr context, int32_t mask);
    void remove(const std::string& path);
    void add(const std::string& path, const std::string& property_name, const std::string& manager_id,
             ContextPtr context, int32_t mask);
    // Also drops the path and id maps it leaves empty.
    void remove(const std::string& path, const std::string& property_name, const std::string& manager_id);

    // None when no entry qualifies. The by-attribute forms find the manager id from the file name
    // through the installed manager selecter.
    std::optional<PreviewSize> preview_size(const std::string& path, int32_t mask) const;
    std::optional<PreviewSize> preview_size(const std::string& path, const std::string& property_name,
                                            const std::string& file_name, int32_t mask) const;
    // Writes the preview's rows (height * stride bytes) and returns their count; 0, with nothing
    // written, when no entry qualifies, the preview is empty or the buffer is too small.
    size_t render_preview(const std::string& path, void* buffer, size_t buffer_size, int32_t mask) const;
    size_t render_preview(const std::string& path, const std::string& property_name, const std::string& file_name,
                          void* buffer, size_t buffer_size, int32_t mask) const;

private:
    using Entries = std::list<Entry>;

    std::vector<Entry> qualifying(const Entries* entries, int32_t mask) const;
    const Entries* by_attribute(const std::string& path, const std::string& property_name,
                                const std::string& file_name) const;
    static std::optional<PreviewSize> size_of(const std::vector<Entry>& entries);
    static size_t render(const std::vector<Entry>& entries, void* buffer, size_t buffer_size);

    std::map<std::string, Entries> by_path_;
    std::map<std::string, std::map<std::string, std::map<std::string, Entries>>> by_attribute_;
    // Contexts may be registered from resource-loading threads.
    mutable std::recursive_mutex lock_;
};

} // namespace tovak::popcap
