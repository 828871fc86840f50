#pragma once
// The replacements a queued dialog request carries for some of the dialog's spots: by spot name,
// the text key of a speech balloon or of a text spot, the image id of an image spot and the 3-D
// animation id of an animation spot. The dialog manager applies the record to every page of the
// new dialog control (the dialog manager names it its ChangeableSpots) and saves it with the
// request. A page takes part through the small interface below: its spot of a name and a kind
// takes the value.
#include <list>
#include <map>
#include <memory>
#include <string>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game::gui {

// A dialog page as the record sees it: its spots by name.
class ChangeableSpotsPage {
public:
    enum class SpotKind { balloon, text, image, animation };

    virtual ~ChangeableSpotsPage();
    // Hands the value to the page's spot of that exact name when it is of that kind (a balloon and
    // a text spot take it as their text key, an image spot as its image id, an animation spot as
    // its animation id); a missing name or a spot of another kind changes nothing (false).
    virtual bool change_spot(const std::string& name, SpotKind kind, const std::string& value) = 0;
};

class DialogChangeableSpots {
public:
    using Values = std::map<std::string, std::string>;

    // Insert or replace the entry of that table.
    void set_balloon(const std::string& spot, std::string value) { balloons_[spot] = std::move(value); }
    void set_text(const std::string& spot, std::string value) { texts_[spot] = std::move(value); }
    void set_image(const std::string& spot, std::string value) { images_[spot] = std::move(value); }
    void set_animation(const std::string& spot, std::string value) { animations_[spot] = std::move(value); }
    bool empty() const;

    // Every page in order, and within a page the balloons, texts, images and animations, each in
    // name order.
    template <class Page>
    void apply(const std::list<std::shared_ptr<Page>>& pages) const
    {
        for (const std::shared_ptr<Page>& page : pages)
            if (page)
                apply_to(*page);
    }
    void apply_to(ChangeableSpotsPage& page) const;

    // Version 1: the four tables. Version 0 had no animations. A newer version raises
    // tovak::io::IOVersionException.
    void save(io::OStream& out) const;
    void load(io::IStream& in);

    const Values& balloons() const { return balloons_; }
    const Values& texts() const { return texts_; }
    const Values& images() const { return images_; }
    const Values& animations() const { return animations_; }

private:
    Values balloons_;
    Values texts_;
    Values images_;
    Values animations_;
};

} // namespace tovak::popcap_game::gui
