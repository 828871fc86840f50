// demophrases: writes the phrase file that a text render control reads beside its 3-D animation
// ("<animation>_phrases.bin") from a text description, through the control's own writer.
//
//   demophrases <description> <out.bin>
//
// The description holds one phrase a line ("#" starts a comment line):
//
//   phrase <text key> <x> <y> <width> <height> <font> <colour> <start> <end> [<chars> <seconds>]
//
// the key of the text in the language files, the box the text is broken into (layout pixels, lines
// centred in it both ways), the font's name, the colour as "r;g;b" or "r;g;b;a", the seconds it
// shows from and to, and its typing: <chars> more characters every <seconds> (none: shown whole).
#include "tovak/File.h"
#include "tovak/io/OFStream.h"
#include "tovak/popcap/gui/TextRenderControl.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Phrase = tovak::popcap::TextRenderControl::ComicsPhrase;
using Loop = tovak::popcap::TextRenderControl::ComicsLoop;

bool parse(std::istream& in, std::vector<std::shared_ptr<Phrase>>& phrases, std::string& error)
{
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#')
            continue;
        auto p = std::make_shared<Phrase>();
        if (word != "phrase" || !(words >> p->text_key >> p->anchor_x >> p->anchor_y >> p->width >> p->height >>
                                  p->font_name >> p->color_text >> p->start_time >> p->end_time)) {
            error = "line " + std::to_string(number) + ": want \"phrase KEY X Y WIDTH HEIGHT FONT COLOUR START END\"";
            return false;
        }
        if (words >> p->chars_per_time) {
            if (!(words >> p->time_appear) || p->chars_per_time <= 0 || !(p->time_appear > 0)) {
                error = "line " + std::to_string(number) + ": the typing wants a count and seconds above 0";
                return false;
            }
        }
        if (words >> word) {
            error = "line " + std::to_string(number) + ": \"" + word + "\" after the phrase";
            return false;
        }
        p->line_alignment = p->horizontal_alignment = p->vertical_alignment = 1;
        p->rect_alignment_horizontal = p->rect_alignment_vertical = "center";
        phrases.push_back(std::move(p));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[1]) == "--help") {
        std::cout << "usage: demophrases DESCRIPTION.txt OUT_phrases.bin\n"
                     "Writes a text render control's phrase file from a text description.\n";
        return argc == 2 ? 0 : 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "demophrases: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<std::shared_ptr<Phrase>> phrases;
    std::string error;
    if (!parse(in, phrases, error)) {
        std::cerr << "demophrases: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    try {
        tovak::io::OFStream out(argv[2], tovak::file_write | tovak::file_create, tovak::io::Stream::usual_mask);
        tovak::popcap::TextRenderControl::write_phrases(out, phrases, {});
        out.close();
    } catch (const std::exception& e) {
        std::cerr << "demophrases: cannot write " << argv[2] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
