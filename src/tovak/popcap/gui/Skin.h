#pragma once
// The skins: the one place through which the look-and-feel layer reaches its data. The language
// skin (instance) has the resource manifests parsed into the framework's resource manager and
// reads the language's property file; the common skin (common) reads the common property file.
// Both serve typed look values by node path and attribute (the live property tree first, then the
// attribute table read from the property file) and the images and fonts named by id or by path.
#include "tovak/popcap/gui/SkinAccess.h"

#include "sexy/Color.h"
#include "tovak/Point2.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Sexy {
class Font;
class Image;
class ResourceManager;
} // namespace Sexy

namespace tovak::popcap::a3d {
class Animation;
class AnimationRender;
} // namespace tovak::popcap::a3d

namespace tovak::popcap {

class AnimationData;
class LanguageText;
class TextListener;
struct ParticleSettings;

class Skin : public SkinAccess {
public:
    using Substitutions = std::map<std::string, std::string>;
    using Pair = math::Point2<int>;

    // Process-wide settings, read when a skin is built.
    static void set_language(const std::string& v);
    static const std::string& language();
    static void set_lang_properties_file(const std::string& v);
    static const std::string& lang_properties_file();
    static void set_common_properties_file(const std::string& v);
    static const std::string& common_properties_file();
    static void set_lang_text_file(const std::string& v);
    static const std::string& lang_text_file();
    static void set_resources_file(const std::string& v);
    static const std::string& resources_file();
    static void set_lang_resources_file(const std::string& v);
    static const std::string& lang_resources_file();
    static void set_data_folder(const std::string& v); // one trailing "/" or "\" is removed
    static const std::string& data_folder();
    static std::string data_path(const std::string& relative);
    static void set_load_on_demand(bool v);
    static bool load_on_demand();
    static void set_screen_size(int width, int height);
    static Pair screen_size();
    // The language manifest's name: the setting, or the resource manifest with "_" + language
    // before its extension.
    static std::string derived_lang_resources_file();
    // The path with its data folder replaced by the language's data folder (the first of
    // data/<language>, data_<language>, data-<language> that holds the file, in the packages or on
    // the disk; a name without an extension stands for that name with any extension), in lower
    // case; the path itself when it is not in the data folder or no language folder holds the file.
    static std::string localized_path(const std::string& path);
    // The application's image loader for images by path; the default asks the resource layer.
    using ImageLoader = std::function<std::shared_ptr<Sexy::Image>(const std::string& path)>;
    static ImageLoader set_image_loader(ImageLoader loader); // returns the previous one

    static void create(Sexy::ResourceManager* manager);
    static void create_common(Sexy::ResourceManager* manager);
    static void create_and_load(Sexy::ResourceManager* manager, const std::string& group);
    static void create_common_and_load(Sexy::ResourceManager* manager, const std::string& group);
    static void destroy();
    static void destroy_common();
    static Skin* instance();
    static Skin* common();
    // The language text document of the language skin.
    static std::shared_ptr<LanguageText> texts();
    // Lets go of the language text document, as at process exit; the next create makes a new one.
    static void release_texts();
    // Whether the last pointer input came from a touch contact (the touch variants of texts).
    static void set_last_input_touch(bool touch);
    static bool last_input_touch();

    ~Skin() override;
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    bool is_common() const { return common_; }
    using SkinAccess::value;

    // Resource groups and resources by id.
    void load_resources(const std::string& group) override; // raises the manager's error text
    void unload_resources(const std::string& group) override;
    std::shared_ptr<Sexy::Image> image(const std::string& id) const; // raises when absent
    std::shared_ptr<Sexy::Font> font(const std::string& id) const;   // raises when absent
    std::shared_ptr<Sexy::Image> find_image_id(const std::string& id) const;
    std::shared_ptr<Sexy::Font> find_font(const std::string& id) const;

    // Texts of the language text document; during touch input a path + "_touch" is used first.
    std::wstring value(const std::string& path) const;
    std::wstring text(const std::string& path, const std::map<std::wstring, std::wstring>& substitutions) const;
    void set_value(const std::string& path, const std::wstring& text);
    bool exists(const std::string& path) const;
    bool exists(const std::string& path, const std::string& attribute) const;
    void remove(const std::string& path);
    void remove(const std::string& path, const std::string& attribute);
    void add_text_listener(TextListener* listener);
    void remove_text_listener(TextListener* listener);
    void save_texts();
    void disable_text_saving();

    // Typed look values of attribute A at node path P.
    Pair dimensions(const std::string& path) const;
    Pair position(const std::string& path) const;
    Pair offset(const std::string& path) const;
    Sexy::Color color(const std::string& path) const;
    float float_value(const std::string& path, const std::string& attribute) const; // raises when absent
    float float_value(const std::string& path, const std::string& attribute, float default_value) const;
    int int_value(const std::string& path, const std::string& attribute) const;
    int int_value(const std::string& path, const std::string& attribute, int default_value) const;
    bool bool_value(const std::string& path, const std::string& attribute, bool default_value) const;
    std::string string_value(const std::string& path, const std::string& attribute,
                             const std::string& default_value = {}) const;
    // The text of the attribute "id"; empty when neither store has it.
    std::string id(const std::string& path) const;
    // True when either store has the attribute path ("root/app/@title"); raises without "@". An
    // attribute that sits at that node path in the other skin's tree is moved into this one's first.
    bool value_exist(const std::string& attribute_path) const;
    bool value_exist(const std::string& path, const std::string& attribute) const;
    // The attribute's text when value_exist says yes; otherwise false and `out` unchanged.
    bool find_value(const std::string& path, const std::string& attribute, std::string& out) const;
    std::string table_value(const std::string& path, const std::string& attribute,
                            const std::string& default_value) const;
    static std::string node_path_of(const std::string& attribute_path);
    static std::string attribute_of(const std::string& attribute_path);

    // Resources by path, cached per skin.
    std::shared_ptr<Sexy::Image> image_by_path(const std::string& path, bool no_cache = false);
    std::shared_ptr<Sexy::Font> font_by_path(const std::string& path, bool no_cache = false);
    void fill_font_cache();
    // The 3-D animation resource of a path (the language's localized file first), cached per skin,
    // also when it does not load.
    std::shared_ptr<a3d::Animation> animation_by_path(const std::string& path, bool no_cache = false);
    void clear_image_cache();
    void clear_font_cache();
    void clear_animation_cache();
    std::string path_value(const std::string& path, const Substitutions& substitutions = {}) const;
    std::shared_ptr<Sexy::Image> path_image(const std::string& path, const Substitutions& substitutions = {},
                                            bool no_cache = false);
    // A new player, with the animation resource named by the node's "path" (substituted, under the
    // data folder) when there is one.
    std::shared_ptr<a3d::AnimationRender> path_animation(const std::string& path,
                                                         const Substitutions& substitutions) const;
    std::shared_ptr<Sexy::Font> id_font(const std::string& path) const;
    // The settings of the ".psi" file named by the node's "psi" value.
    ParticleSettings particle_system(const std::string& path) const;

    // Frame-animation data: an image's "_anim.dat" file, or its grid.
    std::shared_ptr<AnimationData> frame_data_for_image(const std::shared_ptr<Sexy::Image>& image,
                                                        bool no_cache = false);
    std::shared_ptr<AnimationData> frame_data_by_path(const std::string& path, bool no_cache = false);
    std::shared_ptr<AnimationData> frame_data_by_path(const std::string& path, int columns, int rows,
                                                      bool no_cache = false);

    // The toolkit's view of the skin.
    bool has_value(const std::string& path, const std::string& attribute) const override;
    std::string value(const std::string& path, const std::string& attribute) const override;
    std::string language_text(const std::string& path) const override; // value(path) in UTF-8
    bool has_language_text(const std::string& path) const override { return exists(touch_path(path)); }
    std::shared_ptr<Sexy::Image> find_image(const std::string& path) const override;
    std::shared_ptr<a3d::AnimationRender> path_animation(const std::string& path) const override
    {
        return path_animation(path, {});
    }

    // The attribute table (key "node/path/@attribute" or a plain element's section).
    const std::map<std::string, std::string>& attributes() const { return table_; }

private:
    Skin(bool common, Sexy::ResourceManager* manager);
    void read_properties(const std::string& file);
    bool tree_text(const std::string& path, const std::string& attribute, std::string& out) const;
    // Tells the property holder of the node about a value found only in the table (the editor
    // learns the attribute and its type; the tree is not changed). No type: nothing to record.
    void announce(const std::string& path, const std::string& attribute, const char* editor_type) const;
    Pair pair_read(const std::string& path, const char* attribute, const char* editor_type) const;
    const char* manager_id() const;

    std::string touch_path(const std::string& path) const;

    bool common_;
    bool texts_saving_off_ = false;
    std::map<std::string, std::string> table_;
    Sexy::ResourceManager* manager_;
    std::map<std::string, std::shared_ptr<Sexy::Image>> images_;
    std::map<std::string, std::shared_ptr<Sexy::Font>> fonts_;
    std::map<std::string, std::shared_ptr<a3d::Animation>> animations_;
    std::map<std::string, std::shared_ptr<AnimationData>> frame_data_;
    std::shared_ptr<AnimationData> load_frame_file(const std::string& image_path) const;
};

} // namespace tovak::popcap
