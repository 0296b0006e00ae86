/*
 * Checks the platform layer against the running process. A SingleInstanceGuard keeps a lock file
 * under XDG_RUNTIME_DIR, and a second guard with the same name sees it while the first one lives.
 * The performance counter must not go backwards and must tick at a fixed frequency. The process
 * figures must read back a plausible age, CPU time and resident memory.
 */
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

TEST(SingleInstanceGuard, SecondHolderSeesTheFirstAndTheLockGoesWithIt)
{
    testsupport::ScopedTempDir runtime;
    // The runtime folder points at a fresh temporary directory, so the lock file lands there,
    // named after the guard with ".lock" added.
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
    // A frequency of 10^9 per second makes each counter tick one nanosecond.
    EXPECT_EQ(platform::PerformanceFrequency(), 1000000000LL);
}

// What the start-up report reads: the process's age, CPU time and resident memory, all plausible for
// a test process that has just touched 64 MiB.
TEST(ProcessFigures, AgeCpuAndMemory)
{
    const double age = platform::SecondsSinceProcessStart();
    EXPECT_GE(age, 0.0);
    EXPECT_LT(age, 24 * 3600.0);
    const int64_t before = platform::ResidentBytes();
    std::vector<char> block(64 << 20);
    // Writing every 4096th byte touches each page of the 64 MiB block. The check asks for only 48
    // MiB more, which leaves room for other changes in memory use.
    for (size_t i = 0; i < block.size(); i += 4096) {
        block[i] = 1;
    }
    EXPECT_GE(platform::ResidentBytes(), before + (48 << 20));
    EXPECT_GE(platform::PeakResidentBytes(), platform::ResidentBytes());
    EXPECT_GT(platform::ThreadCpuSeconds(), 0.0);
    // Process CPU time covers all threads, so it is at least the calling thread's CPU time.
    EXPECT_GE(platform::ProcessCpuSeconds(), platform::ThreadCpuSeconds());
}
