/*
 * Tests the Logger: which stream each level reaches by default, the shape of a line with its
 * timestamp, thread id, level and a path cut after the source folder, and the exception for an
 * unknown level. It also checks that the LOG_WARNING macro records the caller's file and that
 * concurrent writers produce whole lines. Most tests give the logger their own string stream
 * through SetOutputStream.
 */
#include "core/Logger.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>
#include <vector>

TEST(Logger, LevelsGoWhereTheyBelong)
{
    Logger logger;
    // Both streams are captured before logging, so the default routing without SetOutputStream is
    // what gets seen.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    logger.Log(LOG_LEVEL__DEBUG, "orvane/source/a.cpp:1: debug");
    logger.Log(LOG_LEVEL__TRACE, "orvane/source/a.cpp:2: trace");
    logger.Log(LOG_LEVEL__INFO, "orvane/source/a.cpp:3: info");
    logger.Log(LOG_LEVEL__WARNING, "orvane/source/a.cpp:4: warning");
    logger.Log(LOG_LEVEL__ERROR, "orvane/source/a.cpp:5: error");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    // Debug and trace reach neither stream, INFO and WARNING go to stdout, and ERROR only to
    // stderr.
    EXPECT_EQ(out.find("debug"), std::string::npos);
    EXPECT_EQ(out.find("trace"), std::string::npos);
    // The prefix up to and including source/ is cut, so orvane/source/a.cpp prints as a.cpp.
    EXPECT_NE(out.find(": INFO: a.cpp:3: info\n"), std::string::npos);
    EXPECT_NE(out.find(": WARNING: a.cpp:4: warning\n"), std::string::npos);
    EXPECT_EQ(out.find("error"), std::string::npos);
    EXPECT_NE(err.find(": ERROR: a.cpp:5: error\n"), std::string::npos);
}

TEST(Logger, LineFormat)
{
    Logger logger;
    std::ostringstream out;
    logger.SetOutputStream(&out);
    logger.Log(LOG_LEVEL__INFO, "/home/dev/orvane/source/Networking/MessageHandler.cpp:53: connected");
    // regex_match needs the whole output to be this single line, ending in one newline.
    const std::regex line(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}: Thread id = \d+: INFO: )"
                          R"(Networking/MessageHandler\.cpp:53: connected\n)");
    EXPECT_TRUE(std::regex_match(out.str(), line)) << out.str();
}

TEST(Logger, PathsOutsideTheSourceFolderPrintWhole)
{
    // The first entry of a process may come from a test or tool outside source/: it prints its whole
    // path, and later entries from source/ are still cut after the folder.
    Logger logger;
    std::ostringstream out;
    logger.SetOutputStream(&out);
    logger.Log(LOG_LEVEL__INFO, "tests/x.cpp:9: first");
    // Many folders before source/ show the cut finds it however deep the path is.
    logger.Log(LOG_LEVEL__INFO, "/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/source/y.cpp:1: second");
    // A message with no path at all prints unchanged.
    logger.Log(LOG_LEVEL__INFO, "z");
    // resource/ contains source/ as a substring but is not that folder, so the path stays whole.
    logger.Log(LOG_LEVEL__INFO, "/r/resource/w.cpp:2: not the source folder");
    const std::string text = out.str();
    EXPECT_NE(text.find(": INFO: tests/x.cpp:9: first\n"), std::string::npos);
    EXPECT_NE(text.find(": INFO: y.cpp:1: second\n"), std::string::npos);
    EXPECT_NE(text.find(": INFO: z\n"), std::string::npos);
    EXPECT_NE(text.find(": INFO: /r/resource/w.cpp:2: not the source folder\n"), std::string::npos);
    EXPECT_EQ(text.find("panic"), std::string::npos);
}

TEST(Logger, UnknownLevelThrows)
{
    Logger logger;
    try {
        // 7 is not one of the levels.
        logger.Log(7, "source/a.cpp:1: x");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Wrong severity level: 7");
    }
    // The mutex was released as the error left.
    std::ostringstream out;
    // Had the lock stayed held, this second Log on the same logger would block forever.
    logger.SetOutputStream(&out);
    logger.Log(LOG_LEVEL__INFO, "source/a.cpp:2: after");
    EXPECT_NE(out.str().find("a.cpp:2: after"), std::string::npos);
}

TEST(Logger, MacroUsesTheCallersLocation)
{
    std::ostringstream out;
    // The singleton is pointed back at nullptr afterwards so it keeps no pointer to out once out
    // goes away.
    Logger::Instance().SetOutputStream(&out);
    LOG_WARNING("value " << 42);
    Logger::Instance().SetOutputStream(nullptr);
    // The location is this test file's, not the logger's own.
    EXPECT_NE(out.str().find("logger_test.cpp:"), std::string::npos);
    EXPECT_NE(out.str().find(": WARNING: "), std::string::npos);
    EXPECT_NE(out.str().find(": value 42\n"), std::string::npos);
}

TEST(Logger, LinesOfDifferentThreadsNeverInterleave)
{
    Logger logger;
    std::ostringstream out;
    logger.SetOutputStream(&out);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Four threads each write 200 lines made of their own letter, a to d.
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < 200; ++i) {
                logger.Log(LOG_LEVEL__INFO, "source/t.cpp:1: " + std::string(50, static_cast<char>('a' + t)));
            }
        });
    }
    for (auto& th : threads) th.join();

    std::istringstream lines(out.str());
    std::string line;
    int count = 0;
    // A line with mixed letters or cut short by another thread fails this pattern.
    const std::regex whole(R"(.*: INFO: t\.cpp:1: (a{50}|b{50}|c{50}|d{50}))");
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
    }
    // 4 threads times 200 lines gives 800; lost or merged lines change the count.
    EXPECT_EQ(count, 800);
}
