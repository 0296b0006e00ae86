#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(SingleInstanceGuard, SecondHolderSeesTheFirstAndTheLockGoesWithIt)
{
    testsupport::ScopedTempDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    {
        platform::SingleInstanceGuard first("com_brightmoth_orvane");
        EXPECT_FALSE(first.AlreadyExisted());
        EXPECT_EQ(first.LockPath(), runtime.File("com_brightmoth_orvane.lock"));
        platform::SingleInstanceGuard second("com_brightmoth_orvane");
        EXPECT_TRUE(second.AlreadyExisted());
    }
    platform::SingleInstanceGuard again("com_brightmoth_orvane");
    EXPECT_FALSE(again.AlreadyExisted());
}

TEST(PerformanceCounter, IsMonotonic)
{
    const int64_t a = platform::ReadPerformanceCounter();
    const int64_t b = platform::ReadPerformanceCounter();
    EXPECT_LE(a, b);
    EXPECT_EQ(platform::PerformanceFrequency(), 1000000000LL);
}
