/*
 * Runs each operation of the toolkit table on the same inputs, first on one thread and then on
 * several with the smallest bands, and demands identical bytes. The test parameter is an index
 * into that table, so a new entry there is covered without a change here. Thread count and band
 * size are set through RowBands before each run.
 */
#include "ToolkitOperationTable.h"

#include "core/RowBands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Every heavy toolkit operation gives, on any number of threads and cut into
// bands of any size, the bytes it gives on one thread.
namespace
{
class ThreadedOperations : public ::testing::TestWithParam<size_t>
{
protected:
    // The settings are static calls that outlast a test, so both go back to 0 even after a
    // failure.
    void TearDown() override
    {
        RowBands::setThreadCount(0);
        RowBands::setMinimumBandWork(0);
    }
};

// The first difference, for the failure message.
std::string firstDifference(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual)
{
    // Checked first, because the loop below indexes both vectors by the length of expected.
    if (expected.size() != actual.size())
        return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != actual[i])
            return "byte " + std::to_string(i) + ": " + std::to_string(expected[i]) + " and " + std::to_string(actual[i]);
    return "none";
}

TEST_P(ThreadedOperations, SameBytesAsOneThread)
{
    const ToolkitOperation& op = toolkitOperations()[GetParam()];
    const std::pair<int, int> sizes[] = { { 1, 1 }, { 3, 50 }, { 50, 3 }, { 37, 23 }, { 1425, 950 } };
    for (const auto& [w, h] : sizes)
    {
        const ToolkitInputs inputs = makeToolkitInputs(w, h);
        RowBands::setThreadCount(1);
        RowBands::setMinimumBandWork(0);
        const std::vector<uint8_t> expected = op.run(inputs);
        // Bands as small as a row, so that even the smallest images are cut.
        RowBands::setMinimumBandWork(1);
        // The message prints threadCount() because the last setting, 0, is not itself a number of
        // threads.
        for (const int threads : { 2, 7, 0 })
        {
            RowBands::setThreadCount(threads);
            const std::vector<uint8_t> actual = op.run(inputs);
            EXPECT_TRUE(actual == expected) << op.name << " at " << w << " x " << h << " on "
                                            << RowBands::threadCount() << " threads: first difference at "
                                            << firstDifference(expected, actual);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Toolkit, ThreadedOperations, ::testing::Range<size_t>(0, toolkitOperations().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, so two operations must differ in more than
                             // punctuation. For example, "blur 3x3" becomes "blur_3x3".
                             std::string name = toolkitOperations()[info.param].name;
                             for (char& c : name)
                                 if (!std::isalnum((unsigned char) c))
                                     c = '_';
                             return name;
                         });
}
