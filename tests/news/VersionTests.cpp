// Version comparison of the news file: dotted parts compared as numbers.

#include "news/NewsFile.h"

#include <gtest/gtest.h>

namespace
{
struct VersionCase
{
    const char* candidate;
    const char* current;
    bool newer;
};

const VersionCase versionCases[] = {
    // Against the running version.
    { "1.1.2", "1.1.1", true },
    { "1.2", "1.1.1", true },
    { "2", "1.1.1", true },
    { "1.1.1.1", "1.1.1", true },
    { "1.1.1", "1.1.1", false },
    { "1.01.1", "1.1.1", false },
    { "1.1.1-beta", "1.1.1", false },
    { "1.1.0.9", "1.1.1", false },
    { "", "1.1.1", false },
    // Parts are numbers, not text.
    { "1.10", "1.9", true },
    { "1.9", "1.10", false },
    { "1.2-rc1", "1.1.1", true },
    // Missing and empty parts read as 0.
    { "1.1.1.0", "1.1.1", false },
    { "1.1.1.", "1.1.1", false },
    { "1..2", "1.1.1", false },
    { "1.1.1", "1.1", true },
    { "0", "", false },
    { "", "", false },
    // The number at the start of a part: blanks and a sign, then digits.
    { " 2", "1.1.1", true },
    { "+2", "1.1.1", true },
    { "-2", "1.1.1", false },
    { "v2", "1.1.1", false },
    { "1.1.1", "0.x", true },
    // A part too large for an int does not wrap round to a small one.
    { "4294967297", "1.1.1", true },
};
} // namespace

TEST (VersionComparison, ComparesDottedPartsAsNumbers)
{
    for (const auto& row : versionCases)
    {
        SCOPED_TRACE (std::string ("\"") + row.candidate + "\" against \"" + row.current + "\"");
        EXPECT_EQ (wendle::isVersionNewer (row.candidate, row.current), row.newer);
    }
}

TEST (VersionComparison, NoVersionIsNewerThanItself)
{
    for (const auto& row : versionCases)
    {
        SCOPED_TRACE (row.candidate);
        EXPECT_FALSE (wendle::isVersionNewer (row.candidate, row.candidate));
    }
}
