#pragma once
// The collection database: one per process, created by the game object. It owns every record it
// holds: those imported from the single-record files and the full collection file, and the 10,000
// records the generator makes in the character viewer. It also keeps the model-fit tables that tell
// the character model how a record's parts fit together, and the generator's weight tables.

#include "characters/LumexBuddyRecord.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

inline constexpr int kLumexBuddyCollectionSize = 10000;

// Table sizes of the traits the fit tables and the weight tables are indexed by.
inline constexpr int kLumexBuddyRaces = 15;
inline constexpr int kLumexBuddyHairStyles = 13;
inline constexpr int kLumexBuddyHats = 28;
inline constexpr int kLumexBuddyHeldItems = 20;

// One trait's tallies of a generator run: drawn value -> count, ascending by value.
using LumexBuddyTally = std::map<int, int>;

// The race's fix-ups of a record: no hair for most races, the fixed costumes of races 5 and 8, and
// the zombie's costume half of the time.
void ApplyRaceAppearanceRules(LumexBuddyRecord* record);
// Costume sets: tops that must match their bottoms, and the penguin and squirrel suits' hoods.
void ApplyCostumeSetRules(LumexBuddyRecord* record);

class LumexBuddyDatabase {
public:
    LumexBuddyDatabase();
    ~LumexBuddyDatabase();
    LumexBuddyDatabase(const LumexBuddyDatabase&) = delete;
    LumexBuddyDatabase& operator=(const LumexBuddyDatabase&) = delete;

    // Reads "media/assets/lumexbuddies_single/<fileNumber>" as the record of id. False when that id
    // is already imported (nothing is read) or when the file can't be opened (nothing is added).
    bool ImportSingle(int fileNumber, int id);
    // Reads "media/assets/lumexbuddiesdatabase_full.ini" into the imported records; false when the
    // file can't be opened.
    bool ImportDatabase();

    // The generated collection's record of id when the collection exists, else the first imported
    // record of id, else null.
    LumexBuddyRecord* FindRecord(int id) const;
    LumexBuddyRecord* FindImportedRecord(int id) const;

    void InitModelFitTables();
    // Fills the record's derived fields (hair and ears under the hat, hat offset, held item's hand,
    // grip and scale) from its race, hair style, hat, held item and emote.
    void DeriveModelFit(LumexBuddyRecord* record) const;

    // Fills the collection with the 10,000 records (replacing an earlier run), scores and classifies
    // them and prints the generator report.
    void GenerateCollection();
    void CopyImportedRecord(LumexBuddyRecord* record, int id) const;
    void ClassifyRarity(LumexBuddyRecord* record);
    int CountRarity(int rarity) const;
    int CountCompanion(int companion) const;
    void PrintCompanionStatistics() const;
    void BuildAttributeLists();

    // Parts of the generator report, printed to standard output.
    void PrintScoreRange() const;
    void PrintTallies(const LumexBuddyTally (&tallies)[19]) const;
    void PrintRarityDistribution() const;

    // Where the generator's engines take their seeds from; by default the platform's random device.
    // SetGeneratorSeed makes the seeds (and so the draws) a fixed sequence. The trait rules also draw
    // from the game's RandomIntInRange, which follows std::srand.
    void SetGeneratorSeed(uint32_t seed);

    std::vector<std::unique_ptr<LumexBuddyRecord>> m_collection;
    std::vector<std::unique_ptr<LumexBuddyRecord>> m_importedRecords;
    // While set, the character card hides which Kobit it shows ("Kobit ?", rarity "UNKNOWN").
    bool m_importsDisabled = false;
    // How the character viewer walks the collection: 0 once the shown Kobit's emote is done (in a
    // recording pass), 1 every 0.125 s, any other value every frame. Nothing sets another than 0 yet.
    uint8_t m_advanceMode = 0;

    // Model-fit tables, indexed [hair style or race][hat] and [held item]. Cells the tables leave
    // unset are 0.
    uint8_t m_hairShownUnderHat[kLumexBuddyHairStyles][kLumexBuddyHats] {};
    uint8_t m_earsShownUnderHat[kLumexBuddyRaces][kLumexBuddyHats] {};
    glm::vec3 m_hatOffsets[kLumexBuddyHairStyles][kLumexBuddyHats];
    float m_heldItemScales[kLumexBuddyHeldItems] {};
    uint8_t m_heldItemGrips[kLumexBuddyHeldItems] {};

    // Generator state.
    double m_minRarityScore = 0.0;
    double m_maxRarityScore = 0.0;
    double m_rarityScoreLimits[5] {};
    double m_raceWeights[15] {};
    double m_skinToneWeights[4] {};
    double m_expressionWeights[4] {};
    double m_hairStyleWeights[13] {};
    double m_hairColourWeights[9] {};
    double m_eyeColourWeights[5] {};
    double m_topCostumeWeights[36] {};
    double m_bottomCostumeWeights[36] {};
    double m_hatWeights[28] {};
    double m_accessoryWeights[11] {};
    double m_heldItemWeights[20] {};
    double m_backgroundWeights[18] {};
    double m_groundTileWeights[12] {};
    double m_emoteWeights[9] {};
    double m_companionWeights[30] {};
    double m_ghostWeights[2] {};
    double m_outlineWeights[6] {};
    double m_shinyWeights[2] {};
    double m_gameClassWeights[20] {};

    std::function<uint32_t()> m_seedSource;

private:
    void WriteWeightTables();
    double ScoreTerms(const LumexBuddyRecord& record) const;
};
