#pragma once
// Registry of media generators. A generator writes its files under the media root it is given and
// returns false (after printing why) when it fails.

#include <functional>
#include <string>
#include <vector>

struct MediaGenerator {
    std::string name;
    std::function<bool(const std::string& mediaRoot)> run;
};

std::vector<MediaGenerator>& MediaGenerators();

struct MediaGeneratorRegistration {
    MediaGeneratorRegistration(const char* name, std::function<bool(const std::string&)> run)
    {
        MediaGenerators().push_back({name, std::move(run)});
    }
};

#define ORVANE_MEDIA_GENERATOR_CONCAT2(a, b) a##b
#define ORVANE_MEDIA_GENERATOR_CONCAT(a, b) ORVANE_MEDIA_GENERATOR_CONCAT2(a, b)
#define ORVANE_MEDIA_GENERATOR(name, function) \
    static MediaGeneratorRegistration ORVANE_MEDIA_GENERATOR_CONCAT(mediaGenerator_, __LINE__)(name, function)
