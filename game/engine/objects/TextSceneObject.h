#pragma once
// A piece of rich text in a scene: an object whose picture is an empty 1 by 1 image and whose
// "/text" node names a skin text (following the player's language), its wrap width, alignments,
// font, colour and line spacing. It is laid out by a text markup and drawn by the text renderable,
// anchored at the object's position by its horizontal and vertical alignments.
#include "game/engine/objects/MaterialSceneObject.h"

#include <map>
#include <memory>
#include <string>

namespace tovak::popcap {
class TextMarkup;
}

namespace tovak::popcap_game::kr_engine {

class TextSceneObjectRenderable;

// The text renderable as the object's renderable: every call goes to the text.
class TextObjectRenderable;

class TextSceneObject : public MaterialSceneObject {
public:
    TextSceneObject();
    TextSceneObject(const std::string& name, int deep_level);
    ~TextSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::TextSceneObject"; }
    void detach() override;
    void on_start() override;
    Renderable create_renderable(const std::shared_ptr<ObjectResources>& resources) override;

    void set_text_key(const std::string& key);
    // The text with every key of the matching replaced by its value.
    void set_text_key(const std::string& key, const std::map<std::wstring, std::wstring>& matching);
    void refresh_renderable();

    const std::shared_ptr<popcap::TextMarkup>& markup() const { return markup_; }
    int h_align() const { return h_align_; }
    int v_align() const { return v_align_; }
    std::shared_ptr<TextSceneObjectRenderable> text_renderable() const { return text_renderable_.lock(); }

    // Every key of the matching replaced by its value, left to right.
    static std::wstring replace_matching_keys(std::wstring text, const std::map<std::wstring, std::wstring>& matching);
    static int h_align_code(const std::string& text); // "center" 1, "right" 2, else 0
    static int v_align_code(const std::string& text); // "center" 1, "bottom" 2, else 0

private:
    void set_text(const std::wstring& text);

    std::shared_ptr<popcap::TextMarkup> markup_;
    int h_align_ = 0, v_align_ = 0;
    std::weak_ptr<TextSceneObjectRenderable> text_renderable_;
    std::weak_ptr<TextObjectRenderable> holder_renderable_;
    std::shared_ptr<popcap::PopCapPropertyHolder> text_holder_, lang_text_holder_;
    std::shared_ptr<TextSceneObject*> text_self_;
};

} // namespace tovak::popcap_game::kr_engine
