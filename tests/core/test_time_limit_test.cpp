// The test programs' own main stops a test that hangs, names it, and ends the program, so one hang costs
// a run only that test's time limit.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

TEST(TestTimeLimit, AHungTestIsNamedAndEndsItsProgram)
{
    if (std::getenv("ORVANE_HANG_FOR_TEST") != nullptr) {
        std::this_thread::sleep_for(std::chrono::minutes(10));
        return;
    }
    const testsupport::ProgramRun run = testsupport::RunTestProgram(
        "TestTimeLimit.AHungTestIsNamedAndEndsItsProgram", {"ORVANE_HANG_FOR_TEST=1", "ORVANE_TEST_TIMEOUT=1"});
    EXPECT_EQ(run.exitCode, 124) << run.output;
    EXPECT_NE(run.output.find("[  TIMEOUT ] TestTimeLimit.AHungTestIsNamedAndEndsItsProgram ran longer than 1 s; "
                              "the test program stops here."),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("[  PASSED  ]"), std::string::npos) << run.output;
}
