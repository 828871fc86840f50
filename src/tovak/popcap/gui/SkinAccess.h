#pragma once
// The least form of the skins that the toolkit reads until the skin subsystem is in the program:
// values by node path and attribute, images by path, and the skin's resource groups. The default
// skin has no values and no images; the application or a test installs its own.
#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap::a3d {
class AnimationRender;
}

namespace tovak::popcap {

class SkinAccess {
public:
    virtual ~SkinAccess();

    // The skin over the language-specific properties and the language-independent one.
    static SkinAccess& skin();
    static SkinAccess& neutral_skin();
    static void install(SkinAccess* skin, SkinAccess* neutral); // null restores the empty skin

    virtual bool has_value(const std::string& path, const std::string& attribute) const;
    virtual std::string value(const std::string& path, const std::string& attribute) const;
    // The text of the language text document at a path such as "root/buttons/@" + a name, in
    // UTF-8; here the value of the attribute after the last "@" of the node before it.
    virtual std::string language_text(const std::string& path) const;
    // Whether there is a text at such a path; language_text answers a missing one with its path.
    virtual bool has_language_text(const std::string& path) const;
    bool bool_value(const std::string& path, const std::string& attribute, bool default_value) const;
    float float_value(const std::string& path, const std::string& attribute, float default_value) const;
    // The image at a path (a node's "path" attribute or a resource id); empty when none.
    virtual std::shared_ptr<Sexy::Image> find_image(const std::string& path) const;
    // Always a new player; it plays the animation resource the node's "path" value names, when
    // there is one.
    virtual std::shared_ptr<a3d::AnimationRender> path_animation(const std::string& path) const;
    virtual void load_resources(const std::string& group) { (void)group; }
    virtual void unload_resources(const std::string& group) { (void)group; }
};

} // namespace tovak::popcap
