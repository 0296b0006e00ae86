// The layout's rules: only the game object's own files (source/game/) and the two files that start it
// include the game object's header (the subsystems below get what they need when they are made), and the
// local servers (servers/) include none of the game's headers: they share only the wire schema with it.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "path:line: text" for every include of TeskGame.h in a file under sourceRoot that may not include it.
std::vector<std::string> FindGameHeaderIncludes(const fs::path& sourceRoot)
{
    // Anchored with ^ on each line read by getline, so a comment that only mentions a header never
    // matches. Spaces may sit before and after the #, and the path is captured between a quote or
    // angle bracket and the first closing one. It is static, so it is compiled once.
    static const std::regex include(R"(^\s*#\s*include\s*["<]([^">]*)[">])");
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceRoot)) {
        const std::string extension = entry.path().extension().string();
        // The recursive iterator walks into directories by itself, so only regular .cpp and .h
        // files need reading; anything else is skipped.
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        // The path is relative to sourceRoot with forward slashes, so the exemptions below compare
        // the same strings whatever the platform's separator.
        const std::string relative = entry.path().lexically_relative(sourceRoot).generic_string();
        // rfind(x, 0) == 0 is a prefix test, so everything under game/ is exempt. main.cpp and
        // core/ProgramEntry.cpp are exempt only at exactly these paths; core/Other.cpp is still
        // checked.
        if (relative.rfind("game/", 0) == 0 || relative == "main.cpp" || relative == "core/ProgramEntry.cpp") {
            continue;
        }
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch match;
            // Only the file name of the included path is compared, so "game/TeskGame.h",
            // "../game/TeskGame.h" and <TeskGame.h> all count, while "game/TeskGameLike.h" does
            // not.
            if (std::regex_search(text, match, include) && fs::path(match[1].str()).filename() == "TeskGame.h") {
                // Lines count from 1, and the reported text is the line exactly as read, leading
                // spaces included.
                found.push_back(relative + ":" + std::to_string(line) + ": " + text);
            }
        }
    }
    return found;
}

// "path:line: text" for every include in a file under serverRoot that names a header of the game: a path
// under sourceRoot, by itself or from the including file's folder.
std::vector<std::string> FindGameIncludesOfServers(const fs::path& serverRoot, const fs::path& sourceRoot)
{
    static const std::regex include(R"(^\s*#\s*include\s*["<]([^">]*)[">])");
    // Resolved once, so the prefix test below compares two resolved paths rather than one with
    // ".." in it.
    const fs::path source = fs::weakly_canonical(sourceRoot);
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(serverRoot)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch match;
            if (!std::regex_search(text, match, include)) {
                continue;
            }
            const fs::path named = match[1].str();
            // This resolves the include against the including file's folder. For example,
            // servers/game/ with "../../source/core/Log.h" resolves to the Log.h under source.
            const fs::path beside = fs::weakly_canonical(entry.path().parent_path() / named);
            // Appending "/" keeps a sibling folder whose name only begins like the source folder's
            // from passing the prefix test.
            const bool besideInSource = beside.generic_string().rfind(source.generic_string() + "/", 0) == 0;
            // A file is flagged if the name exists under sourceRoot as written (as "core/Log.h"
            // does), or if it resolves beside the file into sourceRoot and exists there. "Own.h",
            // <vector> and a name found nowhere, such as "MatchClue.h", pass.
            if (fs::exists(sourceRoot / named) || (besideInSource && fs::exists(beside))) {
                found.push_back(entry.path().lexically_relative(serverRoot).generic_string() + ":" +
                                std::to_string(line) + ": " + text);
            }
        }
    }
    return found;
}

// Each entry is followed by a newline; an empty list gives an empty string, which is what the
// failure messages append.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    return all;
}

} // namespace

TEST(SourceLayout, OnlyTheGameObjectsFilesIncludeItsHeader)
{
    const std::vector<std::string> found = FindGameHeaderIncludes(fs::path(testsupport::SourceDir()) / "source");
    EXPECT_TRUE(found.empty()) << "Outside source/game/ (and the program's entry), these include the game "
                                  "object's header; give the subsystem what it needs when it is made instead:\n"
                               << Joined(found);
}

TEST(SourceLayout, TheCheckNamesFileAndLineOfEachReachUp)
{
    testsupport::ScopedTempDir tree;
    const fs::path root = tree.Path() / "source";
    for (const char* folder : {"render", "core", "game/frame"}) {
        fs::create_directories(root / folder);
    }
    testsupport::WriteFile((root / "render/Reach.cpp").string(),
                           "#include \"render/Reach.h\"\n\n#include \"game/TeskGame.h\"\n");
    testsupport::WriteFile((root / "render/Reach.h").string(), "#pragma once\n  # include <TeskGame.h>\n");
    // Neither the comment naming the header nor a header whose name only starts like it may be
    // reported.
    testsupport::WriteFile((root / "render/Fine.cpp").string(),
                           "// TeskGame.h is named here, not included\n#include \"game/TeskGameLike.h\"\n");
    testsupport::WriteFile((root / "game/frame/TeskGame_Update.cpp").string(), "#include \"game/TeskGame.h\"\n");
    testsupport::WriteFile((root / "core/ProgramEntry.cpp").string(), "#include \"game/TeskGame.h\"\n");
    // Outside the exempt paths, a relative include that reaches up into game/ is still reported.
    testsupport::WriteFile((root / "core/Other.cpp").string(), "#include \"../game/TeskGame.h\"\n");
    testsupport::WriteFile((root / "main.cpp").string(), "#include \"game/TeskGame.h\"\n");

    std::vector<std::string> found = FindGameHeaderIncludes(root);
    // Directory iteration order is unspecified, so the result is sorted before it is compared with
    // the sorted list.
    std::sort(found.begin(), found.end());
    const std::vector<std::string> expected = {
        "core/Other.cpp:1: #include \"../game/TeskGame.h\"",
        "render/Reach.cpp:3: #include \"game/TeskGame.h\"",
        "render/Reach.h:2:   # include <TeskGame.h>",
    };
    EXPECT_EQ(found, expected);
}

TEST(SourceLayout, TheServersIncludeNoHeaderOfTheGame)
{
    const fs::path top = testsupport::SourceDir();
    const std::vector<std::string> found = FindGameIncludesOfServers(top / "servers", top / "source");
    EXPECT_TRUE(found.empty()) << "These server files include a header of the game; a server shares only the "
                                  "wire schema (proto/) and the version with it:\n"
                               << Joined(found);

    // The check itself, on a small tree: a game header by its include path or by a relative one.
    testsupport::ScopedTempDir tree;
    const fs::path root = tree.Path();
    fs::create_directories(root / "source/core");
    fs::create_directories(root / "servers/game");
    testsupport::WriteFile((root / "source/core/Log.h").string(), "#pragma once\n");
    testsupport::WriteFile((root / "servers/game/Own.h").string(), "#pragma once\n");
    testsupport::WriteFile((root / "servers/game/Server.cpp").string(),
                           "#include \"Own.h\"\n#include <vector>\n#include \"core/Log.h\"\n"
                           "#include \"../../source/core/Log.h\"\n#include \"MatchClue.h\"\n");
    // With a single server file, the report comes in line order and needs no sorting.
    std::vector<std::string> local = FindGameIncludesOfServers(root / "servers", root / "source");
    const std::vector<std::string> expected = {
        "game/Server.cpp:3: #include \"core/Log.h\"",
        "game/Server.cpp:4: #include \"../../source/core/Log.h\"",
    };
    EXPECT_EQ(local, expected);
}
