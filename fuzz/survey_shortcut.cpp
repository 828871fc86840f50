// The exit survey's shortcut file "survey.url": the page of its first "url=" line.
#include "FuzzSupport.h"

#include "app/SurveyPoster.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string page =
        tovak::popcap::SurveyPoster::survey_page(fuzzsupport::write_input("survey.url", data, size));
    tovak::popcap::SurveyPoster::encode(page);
    return 0;
}
