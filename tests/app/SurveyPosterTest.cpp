/*
 * Checks a survey page's path from shortcut file to web form: the page is read and lower-cased,
 * percent-encoded, then posted with the title by a background thread. The static steps are tried
 * directly, and the whole run against a loopback server that records requests. Title, server and
 * file are set before the thread starts, and the tests wait for it before reading what arrived.
 */
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include "app/SurveyPoster.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;

TEST(SurveyPoster, PageComesFromTheFirstUrlLine)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("survey.url");
    struct Case {
        std::string content;
        std::string page;
    } cases[] = {
        {"[InternetShortcut]\r\nURL=Survey/Page?Id=7\r\nURL=other\r\n", "survey/page?id=7"},
        {"  url=x\n", "l=x"}, // contains "url=", taken from the fifth character
        {"[InternetShortcut]\n", SurveyPoster::default_page()},
        {std::string(1100, 'a') + "\nurl=late\n", SurveyPoster::default_page()}, // reading stops at a long line
    };
    for (const Case& c : cases) {
        testsupport::write_file(file, c.content);
        EXPECT_EQ(SurveyPoster::survey_page(file), c.page) << c.content.substr(0, 30);
    }
    EXPECT_EQ(SurveyPoster::survey_page(dir.file("missing.url")), SurveyPoster::default_page());
    EXPECT_EQ(SurveyPoster::encode("survey/page?id=7"), "survey%2fpage%3fid%3d7");
    EXPECT_EQ(SurveyPoster::encode("http://a"), "http%3a%2f%2fa");
}

TEST(SurveyPoster, ACutShortcutGivesThePageUpToTheCutOrTheDefault)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("survey.url");
    const std::string whole = "[InternetShortcut]\r\nURL=Survey/Page?Id=7\r\n";
    const std::string page = "survey/page?id=7";
    // Cuts run from 0 to 41 bytes. The address starts at byte 24, so a cut at 30 leaves
    // "URL=Survey" and may give "survey".
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        testsupport::write_file(file, whole.substr(0, cut));
        const std::string got = SurveyPoster::survey_page(file);
        if (got != SurveyPoster::default_page()) {
            // Searching at position 0 only makes this a prefix test. The cut at 41 ends in a lone
            // carriage return, which must not stay in the page or the match fails.
            EXPECT_EQ(page.rfind(got, 0), 0u) << cut << ": " << got;
        }
    }
}

TEST(SurveyPoster, PostsTitleAndPageOnce)
{
    testsupport::TempDir dir;
    testsupport::LoopbackHttpServer up;
    testsupport::write_file(dir.file("survey.url"), "[InternetShortcut]\r\nURL=Survey/Page?Id=7\r\n");
    SurveyPoster poster;
    poster.set_title("Velmora");
    poster.set_server(up.base_url());
    poster.set_shortcut_file(dir.file("survey.url"));
    poster.start();
    // A second start right after the first must not add a request; the count below would become 2.
    poster.start();
    poster.wait();
    EXPECT_TRUE(poster.finished());
    const auto requests = up.requests();
    // Stops the test here on a wrong count, since the next lines index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].head.rfind("POST /ws/survey_patch.php HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(requests[0].body, "title=Velmora&url=survey%2fpage%3fid%3d7");
    poster.start(); // finished: no second thread
    poster.wait();
    EXPECT_EQ(up.requests().size(), 1u);
}

TEST(SurveyPoster, WithoutShortcutTheDefaultPageIsPosted)
{
    testsupport::TempDir dir;
    testsupport::LoopbackHttpServer up;
    SurveyPoster poster;
    poster.set_title("Velmora Deluxe");
    poster.set_server(up.base_url());
    poster.set_shortcut_file(dir.file("survey.url"));
    poster.start();
    poster.wait();
    ASSERT_EQ(up.requests().size(), 1u);
    // The space in the title must travel as %20, not as a plus sign.
    EXPECT_EQ(up.requests()[0].body,
              "title=Velmora%20Deluxe&url=" + SurveyPoster::encode(SurveyPoster::default_page()));
}

TEST(SurveyPoster, FailedTransferAnswersOne)
{
    testsupport::ClosedLoopbackPort down;
    // "1" is the failure answer, while a completed transfer gives the reply's body, "ok" below.
    EXPECT_EQ(SurveyPoster::post_form(down.base_url() + "ws/survey_patch.php", "a=b"), "1");
    testsupport::LoopbackHttpServer up;
    EXPECT_EQ(SurveyPoster::post_form(up.base_url() + "x", "a=b"), "ok");
    // No server set: the thread ends without sending.
    SurveyPoster poster;
    poster.start();
    poster.wait();
    EXPECT_TRUE(poster.finished());
}

TEST(SurveyPoster, APageOfUpToOneMegabyteIsReadAndALongerOneFails)
{
    const std::string piece(64 * 1024, 'p');
    testsupport::LoopbackHttpServer page(testsupport::LoopbackReply{200, 0, piece, 16}); // exactly 1 MB
    // 16 pieces of 65536 bytes make 1048576, so the limit itself still passes.
    EXPECT_EQ(SurveyPoster::post_form(page.base_url() + "x", "a=b").size(), 16 * piece.size());
    testsupport::LoopbackHttpServer endless(testsupport::LoopbackReply{200, 0, piece, 100000});
    // The oversized reply gives the failure answer, not the part read so far.
    EXPECT_EQ(SurveyPoster::post_form(endless.base_url() + "x", "a=b"), "1");
}
