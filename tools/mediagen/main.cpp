/*
 * Runs each MediaGenerator in the registry against the media folder named on the command line and
 * reports how many of them succeeded. The registry is a single vector shared through
 * MediaGenerators(). main sorts it by name before running, so run order and log order do not
 * depend on insertion order.
 */
#include "MediaGenerator.h"

#include <algorithm>
#include <iostream>

std::vector<MediaGenerator>& MediaGenerators()
{
    // A function-local static is built on first call, so code that runs before main still gets a
    // ready vector.
    static std::vector<MediaGenerator> generators;
    return generators;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: orvane_mediagen <media folder>" << std::endl;
        return 2;
    }
    const std::string root = argv[1];
    auto& generators = MediaGenerators();
    std::sort(generators.begin(), generators.end(),
              [](const MediaGenerator& a, const MediaGenerator& b) { return a.name < b.name; });
    int failures = 0;
    for (const auto& g : generators) {
        if (!g.run(root)) {
            std::cerr << "mediagen: " << g.name << " failed" << std::endl;
            ++failures;
        }
    }
    std::cout << "mediagen: " << generators.size() - failures << " of " << generators.size()
              << " generators wrote their media into " << root << std::endl;
    // Exit code 0 means every generator succeeded, 1 means at least one failed, and 2 means bad
    // usage.
    return failures == 0 ? 0 : 1;
}
