// The character viewer's start-up work on the collection: generating and scoring the 10,000
// records, and importing the full collection file (10,000 entries, 840,000 tokens).
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyFiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Standard output goes nowhere while the generator prints its report.
struct QuietStdout {
    // The sink is declared before previous, so it exists before std::cout is pointed at it; the
    // destructor restores std::cout before the sink is destroyed.
    std::ostringstream sink;
    std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());
    ~QuietStdout() { std::cout.rdbuf(previous); }
};

// Both the generator seed and std::srand are set to 1, so every call produces the same collection
// and the same text.
std::string FullCollectionText()
{
    LumexBuddyDatabase database;
    database.SetGeneratorSeed(1);
    std::srand(1);
    QuietStdout quiet;
    database.GenerateCollection();
    std::vector<const LumexBuddyRecord*> records;
    for (const auto& record : database.m_collection) {
        records.push_back(record.get());
    }
    std::ostringstream out;
    WriteCollectionText(out, records);
    return out.str();
}

void BM_GenerateCollection(benchmark::State& state)
{
    // The seed goes up by one each iteration, so each pass generates a different collection rather
    // than repeating one.
    uint32_t seed = 1;
    for (auto _ : state) {
        LumexBuddyDatabase database;
        database.SetGeneratorSeed(seed);
        std::srand(seed++);
        QuietStdout quiet;
        database.GenerateCollection();
        benchmark::DoNotOptimize(database.m_collection.back()->m_rarityScore);
    }
    // Items processed counts records: the iteration count times the collection size.
    state.SetItemsProcessed(state.iterations() * kLumexBuddyCollectionSize);
}
BENCHMARK(BM_GenerateCollection)->Unit(benchmark::kMillisecond);

void BM_ImportFullCollectionFile(benchmark::State& state)
{
    // The file is written under a temporary folder that then becomes the working directory, so the
    // relative media/assets path resolves inside it; the folder is removed afterwards.
    const auto folder = std::filesystem::temp_directory_path() / "orvane_collection_bench";
    std::filesystem::create_directories(folder / "media/assets");
    {
        std::ofstream out(folder / "media/assets/lumexbuddiesdatabase_full.ini", std::ios::binary);
        out << FullCollectionText();
    }
    const auto previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    for (auto _ : state) {
        LumexBuddyDatabase database;
        QuietStdout quiet;
        database.ImportDatabase();
        benchmark::DoNotOptimize(database.m_importedRecords.back()->m_race);
    }
    std::filesystem::current_path(previousFolder);
    std::filesystem::remove_all(folder);
    // Items processed counts the values read: entries times values per entry times 3.
    state.SetItemsProcessed(state.iterations() * kLumexBuddyCollectionSize * kCollectionEntryValues * 3);
}
BENCHMARK(BM_ImportFullCollectionFile)->Unit(benchmark::kMillisecond);

// The viewer's whole start: import the file, then generate (every record copied from it).
void BM_ImportThenGenerate(benchmark::State& state)
{
    // The text is built once before timing; each iteration parses it into imported records,
    // generates the collection and builds the attribute lists.
    const std::string text = FullCollectionText();
    for (auto _ : state) {
        LumexBuddyDatabase database;
        ReadCollectionText(text, database.m_importedRecords);
        QuietStdout quiet;
        database.GenerateCollection();
        database.BuildAttributeLists();
        benchmark::DoNotOptimize(database.m_collection.back()->m_attributes.size());
    }
}
BENCHMARK(BM_ImportThenGenerate)->Unit(benchmark::kMillisecond);

} // namespace
