#pragma once
// Helpers of the collection tests: file texts built from records, and a database generated once.

#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyFiles.h"

#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace collectiontest {

inline std::string SingleText(const LumexBuddyRecord& record)
{
    std::ostringstream out;
    WriteSingleRecordText(out, record);
    return out.str();
}

inline std::string FullText(const std::vector<const LumexBuddyRecord*>& records)
{
    std::ostringstream out;
    WriteCollectionText(out, records);
    return out.str();
}

// Runs a call with its console output swallowed and returns its result.
template <typename Call>
auto Quietly(Call call)
{
    std::ostringstream sink;
    auto* previous = std::cout.rdbuf(sink.rdbuf());
    auto result = call();
    std::cout.rdbuf(previous);
    return result;
}

// Generates with fixed seeds (the generator's engines and the C library's rand) and no output.
inline void GenerateQuietly(LumexBuddyDatabase& database, uint32_t seed)
{
    database.SetGeneratorSeed(seed);
    std::srand(seed);
    std::ostringstream sink;
    auto* previous = std::cout.rdbuf(sink.rdbuf());
    database.GenerateCollection();
    std::cout.rdbuf(previous);
}

} // namespace collectiontest
