#pragma once
// The panels of a played animation's phrases (the intro's, the ending's): each asks for its text
// by its key and, once typed out, shows the language file's text whole in its font, inside its
// panel.
#include "tests/game/logic/DemoPackages.h"
#include "tovak/popcap/gui/Spot.h"
#include "tovak/popcap/gui/TextRenderControl.h"
#include "tovak/popcap/gui/TextSpotProp.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace titletest {

// The language file of the packages ("en/en.xml" in "xml_en"), read as a player's package holds it.
inline void read_language_texts(const std::string& language, pugi::xml_document& texts)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(logictest::read_packaged_file("xml_" + language + "/" + language + ".xml", bytes));
    ASSERT_TRUE(texts.load_buffer(bytes.data(), bytes.size()));
}

// Checks the control's two panels against the texts, whose keys start with `keys`
// ("root/ending/"), once the control has played past its texts' typing.
inline void expect_panels_show_their_texts(tovak::popcap::TextRenderControl& control, const pugi::xml_document& texts,
                                           const std::string& keys)
{
    ASSERT_EQ(control.phrases().size(), 2u) << "the phrases beside the animation";
    ASSERT_EQ(control.spots().size(), 2u);
    std::vector<std::wstring> shown;
    for (size_t i = 0; i < control.spots().size(); ++i) {
        const std::string& key = control.phrases()[i]->text_key; // root/…/@name
        SCOPED_TRACE(key);
        const size_t at = key.find("/@");
        ASSERT_EQ(key.rfind(keys, 0), 0u);
        ASSERT_NE(at, std::string::npos);
        const pugi::xml_attribute attribute =
            texts.first_element_by_path(key.substr(0, at).c_str()).attribute(key.substr(at + 2).c_str());
        ASSERT_TRUE(attribute) << "in the language file";
        const std::wstring want = pugi::as_wide(attribute.value());
        EXPECT_GT(want.size(), 40u) << "a line or two of story";
        tovak::popcap::TextSpot& spot = *control.spots()[i]->spot();
        EXPECT_EQ(spot.text(), want);
        EXPECT_TRUE(spot.is_visible());
        EXPECT_TRUE(spot.font()) << "the font the phrase names";
        EXPECT_GE(spot.visible_chars(), int(want.size())) << "typed out";
        EXPECT_GE(spot.line_count(), 2);
        EXPECT_LE(spot.block_size().height(), 128) << "inside the panel";
        shown.push_back(spot.text());
    }
    EXPECT_NE(shown[0], shown[1]);
}

} // namespace titletest
