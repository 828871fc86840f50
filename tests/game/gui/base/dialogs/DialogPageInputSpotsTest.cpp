// The dialog page's spots that take the player's input: the button made of sub-spots, live only at
// full alpha, and the question with its answers, their conditions, highlight sounds and choice.
#include "game/gui/base/dialogs/DialogPageButtonSpot.h"
#include "game/gui/base/dialogs/DialogPageQuestionSpot.h"
#include "game/gui/base/dialogs/DialogResources.h"
#include "game/gui/base/dialogs/DialogSpotKinds.h"

#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/TextButtonSpot.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/Skin.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace ui = tovak::popcap_game::gui;
using tovak::BasicStrDup;
using tovak::math::Point2;
using tovak::popcap::PropertyManagerSelecter;
using tovak::popcap_game::NamedProperties;

// Lines 20 pixels high, 10 pixels a character.
class LineFont : public Sexy::Font {
public:
    // With the question's lines_offset of 4, a height of 20 puts successive answers 24 pixels
    // apart, and the layout test counts on that.
    LineFont()
    {
        mHeight = 20;
        mAscent = 16;
    }
    // A fixed width makes the sizes easy to work out by hand: "LATER ON" is 8 characters, so 80
    // pixels, and "YES" is 30.
    int CharWidthKern(wchar_t, wchar_t) const override { return 10; }
    void DrawString(Sexy::Graphics*, int, int, const std::wstring&, const Sexy::Color&, const Sexy::Rect&) override {}
};

// Hands every image request the same white picture and knows a single font id, so a spot whose
// properties name no font gets null.
class Resources : public ui::DialogResources {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    std::shared_ptr<Sexy::Image> image(const std::string& id, bool common) override
    {
        asked.push_back("image " + id + (common ? " common" : " own"));
        return picture;
    }
    std::shared_ptr<tovak::popcap::a3d::Animation> animation(const std::string&, bool) override { return nullptr; }
    std::shared_ptr<Sexy::Font> font(const std::string& id, bool) override { return id == "line" ? line : nullptr; }
    void unload(const std::string&, bool) override {}

    std::vector<std::string> asked;
    std::shared_ptr<Sexy::Font> line = std::make_shared<LineFont>();
    // 30 x 20 is the 600 pixels filled. They are written straight into the bits, so BitsChanged
    // has to follow to tell the image its contents are new.
    std::shared_ptr<Sexy::MemoryImage> picture = [] {
        auto image = std::make_shared<Sexy::MemoryImage>(30, 20);
        std::fill(image->GetBits(), image->GetBits() + 600, 0xFFFFFFFFu);
        image->BitsChanged();
        return image;
    }();
};

// Counts what it runs; conditions fail at the paths it is given.
class Dispatcher : public ui::DialogSpotDispatcher {
public:
    // An empty list still counts as a run. This lets a test tell an answer chosen without actions
    // (runs goes up, ran stays empty) from no choice at all.
    void dispatch(const ui::DialogActionList& actions) override
    {
        ++runs;
        for (const auto& action : actions)
            ran.push_back(action->name.str());
    }
    // A condition holds unless its exact path is in failing, so an empty list lets everything
    // through.
    bool check_conditions(const std::string& path) override
    {
        return std::find(failing.begin(), failing.end(), path) == failing.end();
    }
    int runs = 0;
    std::vector<std::string> ran, failing;
};

// Builds real spots from small property files. The spots get the addresses of the dispatcher and
// the dialog held here, so they must not outlive the fixture; the tests keep them as locals, which
// are gone before TearDown.
class InputSpots : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sound under root/common/dialog/button is the template's value. "question_2" has no
        // sound of its own and is expected to end up with this one.
        testsupport::write_file(dir.file("common.xml"), "<root><common><dialog><button sound=\"from_template\"/>"
                                                        "</dialog></common><d>" +
                                                            common + "</d></root>");
        testsupport::write_file(dir.file("lang.xml"), "<root><d>" + language + "</d></root>");
        selecter = std::make_shared<PropertyManagerSelecter>();
        PropertyManagerSelecter::set_instance(selecter);
        selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml"));
        selecter->add(tovak::popcap::lang_property_manager_id, dir.file("lang.xml"));
        tovak::popcap::Skin::create(nullptr);
        tovak::popcap::Skin* skin = tovak::popcap::Skin::instance();
        // The answer texts sit beside the question's own key: text_key "root/dialogs/d7/@question"
        // leads to "root/dialogs/d7/answers", and the answer "yes" to "@yes" below it.
        skin->set_value("root/dialogs/d7/answers/@yes", L"YES");
        skin->set_value("root/dialogs/d7/answers/@no", L"NO");
        skin->set_value("root/dialogs/d7/answers/@later", L"LATER ON");
        dialog.set_dimensions({400, 300});
    }
    void TearDown() override
    {
        tovak::popcap::Skin::destroy();
        tovak::popcap::Skin::release_texts(); // the skin's text document goes with it
        PropertyManagerSelecter::set_instance(nullptr);
    }
    // Goes through the factory, with the kind worked out from the element's name, so the names in
    // the property text choose the class. A wrong kind is recorded as a failure but does not stop
    // the test, and the null pointer is still returned.
    template <class Spot>
    std::shared_ptr<Spot> make(const std::string& name)
    {
        ui::DialogSpotArguments a;
        a.resources = resources;
        a.dispatcher = &dispatcher;
        // A simple reader in place of real action parsing: the whole value becomes the name of one
        // action, and an empty value adds none. Each call is logged before that check, so empty
        // reads show up in read too.
        a.actions_reader = [this](const std::string& value, const std::string& path, const std::string& manager,
                                  ui::DialogActionList& actions) {
            read.push_back(path + " " + manager + " " + value);
            if (!value.empty())
                actions.push_back(std::make_shared<NamedProperties>(BasicStrDup(value)));
        };
        a.owner = &dialog;
        a.path = "root/d/" + name;
        a.manager_id = tovak::popcap::common_property_manager_id;
        auto spot = std::dynamic_pointer_cast<Spot>(ui::make_dialog_spot(ui::dialog_spot_kind(name), a));
        EXPECT_TRUE(spot) << name;
        return spot;
    }

    // The differences between the elements matter: "no" has no entry under actions, "question_2"
    // has no sound, and "button_2" lists a kind that a button does not take.
    std::string common = "<button_1 position=\"20; 30\" button_spots=\"image_1; text_1\">"
                         "<spots><image_1 normal_image=\"pic\"/><text_1/></spots>"
                         "<actions actions=\"chime\"/></button_1>"
                         "<button_2 button_spots=\"image; color\"><spots><image common_resource=\"false\"/></spots>"
                         "</button_2>"
                         "<question text_key=\"root/dialogs/d7/@question\" answers=\"yes;no;later\" lines_offset=\"4\""
                         " sound=\"data/sounds/dialog_button_%state%\">"
                         "<actions><yes actions=\"promise\"/><later actions=\"later\"/></actions></question>"
                         "<question_2 text_key=\"plain\" answers=\"yes\"/>";
    // There is no entry for "question_2", which leaves its answer states without a font.
    std::string language = "<question><answer_states><normal font=\"line\"/><active font=\"line\"/>"
                           "</answer_states></question>";
    testsupport::TempDir dir;
    std::shared_ptr<PropertyManagerSelecter> selecter;
    std::shared_ptr<Resources> resources = std::make_shared<Resources>();
    Dispatcher dispatcher;
    std::vector<std::string> read;
    tovak::popcap::Control dialog;
};

TEST_F(InputSpots, AButtonIsMadeOfItsSubSpotsInOrder)
{
    auto button = make<ui::DialogPageButtonSpot>("button_1");
    const auto& spots = button->button().spots();
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::ImageButtonSpot>(spots[0].spot));
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::TextButtonSpot>(spots[1].spot));
    EXPECT_EQ(button->position(), Point2<int>(20, 30));
    EXPECT_EQ(button->button().position(), Point2<int>(20, 30));
    // The whole list is compared, so reading the actions twice, or from the language file, would
    // fail here.
    EXPECT_EQ(read, std::vector<std::string>{"root/d/button_1/actions common_property_manager_id chime"});
    // A sub-spot of another kind is skipped; pictures come from the common resources unless told.
    auto other = make<ui::DialogPageButtonSpot>("button_2");
    EXPECT_EQ(other->button().spots().size(), 1u);
}

TEST_F(InputSpots, AButtonIsLiveOnlyAtFullAlphaAndAClickRunsItsActionsOnce)
{
    auto button = make<ui::DialogPageButtonSpot>("button_1");
    EXPECT_EQ(button->button().parent(), &dialog); // made as a child of the dialog
    // A fade of no time sets alpha to 0 at once; update(0) then lets the button follow without any
    // time passing.
    button->start_fade(0, 0, 0);
    button->update(0);
    EXPECT_EQ(button->button().parent(), nullptr);
    // The four half-second steps outlast the one-second fade, so the button is checked with alpha
    // resting at 0.8 and no fade running.
    button->start_fade(0, 0.8f, 1);
    for (int i = 0; i < 4; ++i)
        button->update(0.5f);
    EXPECT_FLOAT_EQ(button->alpha(), 0.8f);
    EXPECT_EQ(button->button().parent(), nullptr); // never live below 1
    Sexy::MemoryImage canvas(100, 100);
    Sexy::Graphics g(&canvas);
    button->draw(g);
    EXPECT_TRUE(button->snapshot());
    EXPECT_EQ(button->button().parent(), nullptr); // the capture gives the button back
    button->start_fade(0.8f, 1, 1);
    // Halfway from 0.8 to 1 the alpha is 0.9, still too low; the second half step reaches 1
    // exactly and puts the button back under the dialog.
    button->update(0.5f);
    EXPECT_EQ(button->button().parent(), nullptr);
    button->update(0.5f);
    EXPECT_EQ(button->button().parent(), &dialog); // live after the fade
    button->button().on_click();
    EXPECT_EQ(dispatcher.runs, 1);
    EXPECT_EQ(dispatcher.ran, std::vector<std::string>{"chime"});
    // A new list of sub-spots drops the captured picture.
    tovak::popcap::PopCapPropertyHolder("root/d/button_1", tovak::popcap::common_property_manager_id)
        .get_property("button_spots", "", {})
        ->set_value("text_1");
    // No update comes between the property change and these checks: the edit through a separate
    // holder has to reach the spot at once.
    EXPECT_FALSE(button->snapshot());
    EXPECT_EQ(button->button().spots().size(), 1u);
}

TEST_F(InputSpots, AQuestionListsTheAnswersWhoseConditionsHold)
{
    // An answer's condition path is the question's path, then "actions", the answer's name and
    // "active". It is set before the question is made, so the first list already leaves "no" out.
    dispatcher.failing = {"root/d/question/actions/no/active"};
    auto question = make<ui::DialogPageQuestionSpot>("question");
    // The part after the last slash of text_key gives way to "answers". The key "plain" further
    // down has no slash and ends up at "root/dialogs/answers".
    EXPECT_EQ(question->text_key_base(), "root/dialogs/d7/answers");
    ASSERT_EQ(question->answers().size(), 2u);
    EXPECT_EQ(question->answers()[0]->name, "yes");
    EXPECT_EQ(question->answers()[0]->text, L"YES");
    EXPECT_EQ(question->answers()[1]->name, "later");
    EXPECT_EQ(question->answer_rect(1).top() - question->answer_rect(0).top(), 24);
    // Two answers take 20 + 4 + 20 = 44 pixels: the offset lies between lines and is not added
    // after the last.
    EXPECT_EQ(question->answers_size().height(), 24 + 20);
    EXPECT_EQ(question->answers_size().width(), 80); // "LATER ON"
    // With two answers left, index 2 is past the end and yields an empty box.
    EXPECT_EQ(question->answer_rect(2), tovak::math::Box2<int>());

    auto plain = make<ui::DialogPageQuestionSpot>("question_2");
    EXPECT_EQ(plain->text_key_base(), "root/dialogs/answers");
    EXPECT_EQ(plain->sound_template(), "from_template");        // from the button template
    EXPECT_EQ(plain->answer_rect(0), tovak::math::Box2<int>()); // no font for its states
}

// Nothing is listed as failing here, so all three answers are present and index 1 is "no", not
// "later" as in the test above.
TEST_F(InputSpots, HoveringPlaysTheStateSoundsAndAReleaseChoosesWithoutSkipping)
{
    auto question = make<ui::DialogPageQuestionSpot>("question");
    std::vector<std::string> played;
    question->set_sound_player([&](const std::string& file) { played.push_back(file); });
    const tovak::math::Box2<int> yes = question->answer_rect(0), no = question->answer_rect(1);
    // The point lies on "yes", yet the click is refused: what counts is the answer highlighted by
    // an earlier move, not where the click lands.
    EXPECT_FALSE(question->on_click({yes.left(), yes.top()})); // nothing hovered: not taken
    // The move reports false although it does change the highlight, so its result does not tell
    // whether an answer was hit.
    EXPECT_FALSE(question->on_pointer_move({yes.left(), yes.top()}));
    EXPECT_EQ(question->hovered()->name, "yes");
    // State 1 is the highlighted answer and 0 the normal one; leaving "yes" below puts it back to
    // 0.
    EXPECT_EQ(question->answers()[0]->state, 1);
    played.clear();
    question->on_pointer_move({no.left(), no.top()});
    // The state's name replaces %state% in the sound attribute. The answer being left sounds
    // before the one being entered.
    EXPECT_EQ(played, (std::vector<std::string>{"data/sounds/dialog_button_deactivated",
                                                "data/sounds/dialog_button_activated"}));
    EXPECT_EQ(question->answers()[0]->state, 0);
    question->on_pointer_move({no.left() + 1, no.top() + 1}); // within the same answer: silent
    EXPECT_EQ(played.size(), 2u);
    played.clear();
    EXPECT_TRUE(question->on_click({0, 0})); // the answer hovered at the last move is chosen
    EXPECT_EQ(played, std::vector<std::string>{"data/sounds/dialog_button_selected"});
    // Choosing "no" still reaches the dispatcher, with an empty list.
    EXPECT_EQ(dispatcher.runs, 1);
    EXPECT_TRUE(dispatcher.ran.empty()); // "no" has no actions
    // A choice does not lock the question: another answer can be highlighted and chosen
    // afterwards, and its action is then the first one in ran.
    question->on_pointer_move({yes.left(), yes.top()});
    question->on_click({0, 0});
    EXPECT_EQ(dispatcher.ran, std::vector<std::string>{"promise"});
    // Moving off every answer clears the highlight.
    question->on_pointer_move({-100, -100});
    EXPECT_EQ(question->hovered(), nullptr);
}

} // namespace
