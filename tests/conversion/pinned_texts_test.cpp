// Texts that the other tests take from the program instead of spelling them
// out: each is compared here with its letters, so that an edit of one fails.
#include <gtest/gtest.h>

#include <string>

#include "conversion/conversion_run.h"
#include "conversion/log_texts.h"

namespace qx::testing {
namespace {

TEST(PinnedTexts, AreThoseTheUserKnows) {
    const struct {
        std::string actual;
        std::string expected;
    } cases[] = {
        {conversion::kTempFileName, "tymcz.$$$"},
        {std::string(conversion::text::kNoFileSelected), "No file selected to conversion."},
        {conversion::text::processingInterrupted("level 7.map"),
         "Processing file: \"level 7.map\" - interrupted by user"},
        {conversion::text::missedSignatureWarning(5),
         "Warning: a ladder signature at offset 5 was not recognised (its first byte was read by the check "
         "before it); the map may need checking."},
        {conversion::text::passedDropWarning(48),
         "Warning: the four bytes at offset 48 were not left out (they fell inside a ladder check); the map "
         "may need checking."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

}  // namespace
}  // namespace qx::testing
