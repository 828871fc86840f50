#pragma once
// Loaded objects by path: one typed look-up per resource type, each asking the application's group
// resource manager for the resource of that type and handing out its payload. A file that cannot be
// loaded gives an empty pointer; errors of the manager (a type without loader) pass through.
#include <map>
#include <memory>
#include <string>

namespace Sexy {
class Font;
class Image;
} // namespace Sexy

namespace tovak::resources {
class Group;
class GroupResourceManager;
} // namespace tovak::resources

namespace tovak::popcap {

// The application's group resource manager, installed by the application when it makes it and
// removed (null) before it is destroyed. The look-ups give empty results while there is none.
void set_group_resource_manager(resources::GroupResourceManager* manager);
resources::GroupResourceManager* group_resource_manager();

// The group of the name is the manager's current group while the scope lives (nothing without a
// manager).
class GroupScope {
public:
    explicit GroupScope(const std::string& name);
    ~GroupScope();
    GroupScope(const GroupScope&) = delete;
    GroupScope& operator=(const GroupScope&) = delete;

private:
    resources::GroupResourceManager* manager_;
};

// Publishes every group of the map that exists, in the map's order.
void register_groups(const std::map<std::string, std::shared_ptr<resources::Group>>& groups);

// "common_resources": the group of the resources every screen shares.
const char* common_resources_group_name();

struct Sound;
// The sound of the path (id -1 when it cannot be loaded, empty without a manager). create_missing:
// a sound that cannot be loaded gets its silent placeholder file written; the handle keeps id -1.
std::shared_ptr<Sound> get_sound_resource(const std::string& path, bool create_missing);

} // namespace tovak::popcap

namespace Sexy {

std::shared_ptr<Image> get_image_resource(const std::string& path, const std::string& options);
std::shared_ptr<Font> get_font_resource(const std::string& path);
std::shared_ptr<Image> get_opacity_map_resource(const std::string& path);

} // namespace Sexy
