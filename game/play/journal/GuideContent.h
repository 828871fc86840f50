#pragma once
// The guide book's content: chapters with a title and pages, each page short text lines and
// picture ids, read once per run from the language's guide file ("xml/guide", one element per
// chapter, "h2" its title, "page" elements holding "ul" lines and "img" pictures).
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

struct GuidePage {
    std::vector<std::wstring> lines;
    std::vector<std::string> images; // resource ids: "guide/" + the file name without its extension
};

struct GuideChapter {
    std::string scene; // the element's name: the scene the chapter tells of
    std::wstring title;
    std::vector<GuidePage> pages;
};

struct GuideContent {
    std::vector<GuideChapter> chapters;
    bool loaded = false;

    // Reads the file on the first call only (a failed read is not tried again); a missing file or
    // one without "xml/guide" leaves no chapters.
    void load(const std::string& path);
    int total_page_count() const;
    // The pages of the chapters before `chapter` plus `page`; 0 when chapter is no chapter's index.
    int absolute_page_number(int chapter, int page) const;
};

// The one list of the run, filled by the first guide book opened.
GuideContent& guide_chapters();

// The chapters of the scenes a game's scenario holds, in the guide's order: a player's guide tells
// of no place his game cannot take him to (the bonus game's workshop in the main game). Without
// scenes (a game without a scenario) every chapter.
std::vector<GuideChapter> chapters_of_scenes(const std::vector<GuideChapter>& chapters,
                                             const std::vector<std::string>& scenes);

// "guide/" + the picture file's name without its last extension.
std::string guide_image_id(const std::string& src);

} // namespace tovak::popcap_game::kr_engine
