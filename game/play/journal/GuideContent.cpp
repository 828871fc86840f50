/*
 * Reads the guide's XML into chapters and pages, counts pages over them and picks out the chapters
 * of given scenes. load() fills the list, with read_page() gathering each page's lines and picture
 * ids. chapters_of_scenes() hands back copies, so the list from guide_chapters() stays whole, and
 * page numbers are counted over whichever list an object holds.
 */
#include "game/play/journal/GuideContent.h"

#include "tovak/popcap/xml/Document.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

void read_page(const popcap::xml::Node& element, GuidePage& page)
{
    for (const popcap::xml::Node::Ptr& child : element.children()) {
        if (child->name() == "img") {
            std::string src;
            if (popcap::xml::find_attribute(*child, "src", src))
                page.images.push_back(guide_image_id(src));
        } else if (child->name() == "ul") {
            for (const popcap::xml::Node::Ptr& line : child->children())
                page.lines.push_back(line->text());
        }
    }
}

} // namespace

std::string guide_image_id(const std::string& src)
{
    // Only the last dot counts: "a.b.png" gives "guide/a.b", and a name without a dot is kept
    // whole.
    const size_t dot = src.rfind('.');
    return "guide/" + (dot == std::string::npos ? src : src.substr(0, dot));
}

void GuideContent::load(const std::string& path)
{
    if (loaded)
        return;
    loaded = true;
    popcap::xml::Document doc;
    if (!doc.load(path))
        return;
    const popcap::xml::Node::Ptr guide = doc.find("xml/guide");
    if (!guide)
        return;
    for (const popcap::xml::Node::Ptr& element : guide->children()) {
        // Each child element becomes a chapter, even one without pages, so users of the list must
        // cope with empty chapters.
        GuideChapter& chapter = chapters.emplace_back();
        chapter.scene = element->name();
        for (const popcap::xml::Node::Ptr& child : element->children()) {
            if (child->name() == "page")
                read_page(*child, chapter.pages.emplace_back());
            else if (child->name() == "h2")
                chapter.title = child->text();
        }
    }
}

int GuideContent::total_page_count() const
{
    int total = 0;
    for (const GuideChapter& chapter : chapters)
        total += int(chapter.pages.size());
    return total;
}

int GuideContent::absolute_page_number(int chapter, int page) const
{
    // As unsigned, a chapter of -1 (the contents) is huge and fails the same test.
    if (unsigned(chapter) >= chapters.size())
        return 0;
    // Counted from 0: with chapters of 3 and 2 pages, chapter 1, page 1 gives 1 + 3 = 4.
    int number = page;
    for (int c = 0; c < chapter; ++c)
        number += int(chapters[size_t(c)].pages.size());
    return number;
}

std::vector<GuideChapter> chapters_of_scenes(const std::vector<GuideChapter>& chapters,
                                             const std::vector<std::string>& scenes)
{
    if (scenes.empty())
        return chapters;
    std::vector<GuideChapter> kept;
    for (const GuideChapter& chapter : chapters)
        if (std::find(scenes.begin(), scenes.end(), chapter.scene) != scenes.end())
            kept.push_back(chapter);
    return kept;
}

GuideContent& guide_chapters()
{
    static GuideContent content;
    return content;
}

} // namespace tovak::popcap_game::kr_engine
