// Every scripts/... and build/... path the README names is real: a script that exists, a build folder a
// script makes, and inside it something the build or the script making that folder puts there. The
// README's links into docs/ lead to files.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every path the tests check is resolved against the source tree from testsupport::SourceDir(),
// never the build tree, so a build folder itself is only proved by a script that names it.
std::string ReadmeSourcePath(const std::string& relative)
{
    return testsupport::SourceDir() + "/" + relative;
}

bool SourcePathExists(const std::string& relative)
{
    return fs::exists(ReadmeSourcePath(relative));
}

bool SourceFileMentions(const std::string& relative, const std::string& text)
{
    // Short-circuits on a missing file, so a CMakeLists.txt or script that isn't there counts as
    // mentioning nothing instead of being read.
    return SourcePathExists(relative) && testsupport::ReadFile(ReadmeSourcePath(relative)).find(text) != std::string::npos;
}

bool AnyScriptMentions(const std::string& text)
{
    // Only the .sh files directly inside scripts/ are searched, not subfolders, and the match is a
    // plain substring, so "build/test" would also be found inside "build/test-debug".
    for (const auto& entry : fs::directory_iterator(ReadmeSourcePath("scripts"))) {
        if (entry.path().extension() == ".sh" &&
            testsupport::ReadFile(entry.path().string()).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Empty pieces are dropped, so doubled, leading or trailing slashes don't matter: "build//x/"
// gives {"build", "x"}.
std::vector<std::string> SplitReadmePath(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) {
            parts.push_back(path.substr(start, end - start));
        }
        // When no slash is left, end is the size and start passes it, which ends the loop.
        start = end + 1;
    }
    return parts;
}

// The paths a text names, without a trailing full stop; placeholders such as build/<kind>/ are left out.
std::set<std::string> ReadmeNamedPaths(const std::string& text)
{
    std::set<std::string> paths;
    // The class takes <, > and @ so a placeholder is captured whole and dropped below, instead of
    // being cut at '<' and leaving a bare "build/"; \b keeps words such as "myscripts/" from
    // matching.
    const std::regex pattern(R"(\b(scripts|build)/[A-Za-z0-9_./<>@-]*)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
        std::string path = it->str();
        // The class also takes '.', so a sentence's full stop is captured and trimmed here while
        // inner dots stay: "build/release/screenshot.png." becomes "build/release/screenshot.png".
        while (!path.empty() && path.back() == '.') {
            path.pop_back();
        }
        if (path.find_first_of("<>@") == std::string::npos) {
            paths.insert(path);
        }
    }
    return paths;
}

// Folders test.sh makes from its build-type switch: build/test-<the type in lower case>.
bool MadeByTheBuildTypeSwitch(const std::string& folder)
{
    const bool typeFolder = folder == "test-debug" || folder == "test-release" || folder == "test-relwithdebinfo";
    // The three names count only while test.sh still builds its folder name from the type, so
    // dropping that line makes these folders fail the check.
    return typeFolder && SourceFileMentions("scripts/test.sh", "build=\"build/test-$(");
}

// Why a path inside a build folder is made, or an empty text when nothing makes it.
std::string WhatMakesBuildPath(const std::vector<std::string>& inside)
{
    std::string rest;
    for (const std::string& part : inside) {
        rest += (rest.empty() ? "" : "/") + part;
    }
    // Callers pass at least one part; front() and back() are undefined on an empty vector.
    const std::string& name = inside.back();
    if (inside.front() == "media" && SourcePathExists(rest)) {
        return "media/ copied by the build";
    }
    // Only the last part is searched for, in any script, so a file a script writes is accepted
    // whatever folder the README puts it in.
    if (AnyScriptMentions(name)) {
        return "a script writes " + name;
    }
    // All parts but the last; it stays empty for a single part, which skips both CMake checks.
    std::string dir;
    for (size_t i = 0; i + 1 < inside.size(); ++i) {
        dir += (dir.empty() ? "" : "/") + inside[i];
    }
    if (!dir.empty() && SourceFileMentions(dir + "/CMakeLists.txt", name)) {
        return dir + "/CMakeLists.txt makes " + name;
    }
    if (!dir.empty() && SourcePathExists(dir + "/" + name + ".cmake")) {
        return dir + "/" + name + ".cmake makes it";
    }
    // tests/<folder>_tests, _gltests and _nettests are made from the sources of tests/<folder>/.
    static const std::regex testProgram(R"((\w+?)_(tests|gltests|nettests))");
    std::smatch match;
    // The lazy group with a whole-name match takes everything before the suffix: "a_b_tests" gives
    // "a_b", and the folder tests/a_b must exist in the source tree.
    if (dir == "tests" && std::regex_match(name, match, testProgram) && fs::is_directory(ReadmeSourcePath("tests/" + match[1].str()))) {
        return "the test program of tests/" + match[1].str();
    }
    return "";
}

TEST(ReadmePaths, EveryScriptAndBuildPathIsMade)
{
    const std::string readme = testsupport::ReadFile(ReadmeSourcePath("README.md"));
    const std::set<std::string> paths = ReadmeNamedPaths(readme);
    ASSERT_FALSE(paths.empty()) << "no path found in README.md";
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::vector<std::string> parts = SplitReadmePath(path);
        if (parts.front() == "scripts") {
            EXPECT_TRUE(SourcePathExists(path)) << path << " does not exist";
            continue;
        }
        // A bare "build/" gives one part; ASSERT stops the test there, leaving later paths
        // unchecked.
        ASSERT_GE(parts.size(), 2u) << "a build path names its folder";
        const std::string& folder = parts[1];
        // Type-switch folders skip the checks on what lies inside them as well.
        if (MadeByTheBuildTypeSwitch(folder)) {
            continue;
        }
        EXPECT_TRUE(AnyScriptMentions("build/" + folder)) << "no script makes build/" << folder;
        if (parts.size() > 2) {
            const std::vector<std::string> inside(parts.begin() + 2, parts.end());
            EXPECT_NE(WhatMakesBuildPath(inside), "") << "nothing makes " << path;
        }
    }
}

// The checks themselves: made-up paths are caught, real ones pass.
TEST(ReadmePaths, MadeUpPathsAreCaught)
{
    const struct {
        const char* text;
        std::set<std::string> paths;
    } cases[] = {
        {"run `scripts/run.sh`, then build/<kind>/media and @X@.", {"scripts/run.sh"}},
        {"see build/release/screenshot.png.", {"build/release/screenshot.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The first case drops the backquotes, the placeholder and the @-name; the second trims a
        // trailing full stop.
        EXPECT_EQ(ReadmeNamedPaths(c.text), c.paths);
    }
    EXPECT_NE(WhatMakesBuildPath({"servers", "local", "orvane_local_servers"}), "");
    EXPECT_NE(WhatMakesBuildPath({"tests", "world_tests"}), "");
    EXPECT_NE(WhatMakesBuildPath({"fuzz", "qbt_reader"}), "");
    EXPECT_EQ(WhatMakesBuildPath({"servers", "local", "orvane_remote_servers"}), "");
    // With no tests/nowhere source folder the test-program rule can't pass.
    EXPECT_EQ(WhatMakesBuildPath({"tests", "nowhere_tests"}), "");
    EXPECT_EQ(WhatMakesBuildPath({"media", "config", "nothing.ini"}), "");
    EXPECT_FALSE(AnyScriptMentions("build/release-nowhere"));
}

TEST(ReadmePaths, LinksIntoDocsLeadToFiles)
{
    const std::string readme = testsupport::ReadFile(ReadmeSourcePath("README.md"));
    const std::regex link(R"(\]\((docs/[^)]+)\))");
    int links = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), link); it != std::sregex_iterator(); ++it) {
        ++links;
        EXPECT_TRUE(fs::is_regular_file(ReadmeSourcePath((*it)[1].str()))) << (*it)[1].str();
    }
    // Fails when the pattern finds no links, so the loop can't pass by checking nothing.
    EXPECT_GT(links, 0) << "the README links its docs";
}

} // namespace
