// The start script's pieces of local play: its refusal of an unknown argument, the second client's
// folder (a real executable, its own options, save and runtime folder, the build's media shared), and
// the single-instance lock living in the runtime folder the script hands each client.
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ScriptRun {
    int code = -1;
    std::string output;
};

ScriptRun RunScript(const std::string& arguments)
{
    ScriptRun run;
    // The arguments begin with the script's file name, and 2>&1 merges stderr into the captured
    // output, so a usage message the script prints on either stream is caught.
    const std::string command = "bash " + testsupport::SourceDir() + "/scripts/" + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    size_t got = 0;
    // Reads until the script closes its output, appending exactly the bytes each fread returned.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, got);
    }
    // pclose waits for the child and returns its wait status; a script ending with exit 2 yields 2
    // here, while one killed by a signal leaves code at -1.
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Returns the whole file as text; a file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LocalPlayScripts, UnknownArgumentsGetTheUsage)
{
    // Covers an unknown flag, a flag combination, second-client without its folder, and too many
    // arguments; each must end with code 2.
    for (const char* args : {"run.sh --bogus", "run.sh --single-player --seconds=3", "local_play.sh second-client",
                             "local_play.sh nothing a b"}) {
        SCOPED_TRACE(args);
        const ScriptRun run = RunScript(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.output.find("usage: scripts/"), std::string::npos) << run.output;
        // No cmake in the output shows the script stopped before it started any build.
        EXPECT_EQ(run.output.find("cmake"), std::string::npos) << "nothing is built";
    }
}

TEST(LocalPlayScripts, TheSecondClientHasItsOwnOptionsSaveAndRuntimeFolder)
{
    testsupport::ScopedTempDir dir;
    const fs::path build = dir.Path() / "release";
    fs::create_directories(build / "media/config");
    fs::create_directories(build / "media/maps/map2");
    testsupport::WriteFile((build / "orvane").string(), "game v1");
    // owner_all sets the executable bit, so the check below can show the client's copy keeps it.
    fs::permissions(build / "orvane", fs::perms::owner_all);
    testsupport::WriteFile((build / "media/config/settings.ini").string(), "settings v1");
    testsupport::WriteFile((build / "media/config/options.ini").string(), "options of the build");

    const ScriptRun first = RunScript("local_play.sh second-client " + build.string());
    ASSERT_EQ(first.code, 0) << first.output;
    const fs::path client = build / "client2";
    // The script prints only the client folder, on one line.
    EXPECT_EQ(first.output, client.string() + "\n");
    // symlink_status does not follow links, so this passes only for a real copy, not a link to the
    // build's executable.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(client / "orvane")));
    EXPECT_EQ(ReadText(client / "orvane"), "game v1");
    EXPECT_NE(fs::status(client / "orvane").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_TRUE(fs::is_directory(client / "save"));
    // Maps are shared through a link, so map2 is visible through it, while config is a real folder
    // so each client keeps its own options.
    EXPECT_TRUE(fs::is_symlink(client / "media/maps"));
    EXPECT_TRUE(fs::exists(client / "media/maps/map2"));
    EXPECT_FALSE(fs::is_symlink(client / "media/config"));
    struct stat runtime {};
    ASSERT_EQ(stat((client / "runtime").c_str(), &runtime), 0);
    // Only the owner may read, write or enter the runtime folder.
    EXPECT_EQ(runtime.st_mode & 0777, 0700u);

    // The client wrote its options; the build brings a newer executable and settings.
    testsupport::WriteFile((client / "media/config/options.ini").string(), "options of the second player");
    // One hour ahead makes the client's options newer than the build's copy whatever the file
    // system's time resolution, so a refresh must leave them alone.
    fs::last_write_time(client / "media/config/options.ini", fs::file_time_type::clock::now() + std::chrono::hours(1));
    fs::remove(build / "orvane");
    testsupport::WriteFile((build / "orvane").string(), "game v2");
    testsupport::WriteFile((build / "media/config/settings.ini").string(), "settings v2");
    // Two hours ahead makes the build's settings newer than the client's copy, so this one must be
    // refreshed.
    fs::last_write_time(build / "media/config/settings.ini", fs::file_time_type::clock::now() + std::chrono::hours(2));
    // A second run over an existing client folder must succeed and update it in place.
    const ScriptRun again = RunScript("local_play.sh second-client " + build.string());
    ASSERT_EQ(again.code, 0) << again.output;
    EXPECT_EQ(ReadText(client / "orvane"), "game v2");
    EXPECT_EQ(ReadText(client / "media/config/settings.ini"), "settings v2");
    EXPECT_EQ(ReadText(client / "media/config/options.ini"), "options of the second player");
}

// Each runtime folder holds its own lock: a second client with its own folder is no second instance,
// with the first one's it is; a missing folder falls back to the shared temporary folder.
TEST(LocalPlayScripts, TheInstanceLockLivesInTheRuntimeFolder)
{
    testsupport::ScopedTempDir dir;
    // The same lock name is used by every guard below, so only the runtime folder tells them
    // apart.
    const std::string name = "orvane_local_play_lock_test";
    const fs::path one = dir.Path() / "one";
    const fs::path two = dir.Path() / "two";
    fs::create_directories(one);
    fs::create_directories(two);
    testsupport::ScopedEnvironment first(std::string("XDG_RUNTIME_DIR"), one.string());
    platform::SingleInstanceGuard client1(name);
    EXPECT_FALSE(client1.AlreadyExisted());
    EXPECT_EQ(fs::path(client1.LockPath()).parent_path(), one);
    {
        testsupport::ScopedEnvironment second(std::string("XDG_RUNTIME_DIR"), two.string());
        // Same name under another folder; client2 and the second environment both end at the
        // closing brace, before again is made.
        platform::SingleInstanceGuard client2(name);
        EXPECT_FALSE(client2.AlreadyExisted());
    }
    // client1 still holds its lock in one, so a new guard of the same name there finds it.
    platform::SingleInstanceGuard again(name);
    EXPECT_TRUE(again.AlreadyExisted());
    testsupport::ScopedEnvironment missing(std::string("XDG_RUNTIME_DIR"), (dir.Path() / "missing").string());
    platform::SingleInstanceGuard fallback(name);
    // Only checks that the lock did not go into the missing folder; where the fallback lands is
    // not pinned.
    EXPECT_NE(fs::path(fallback.LockPath()).parent_path(), dir.Path() / "missing");
}

} // namespace
