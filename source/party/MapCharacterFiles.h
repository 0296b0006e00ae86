#pragma once
// The token streams of a map's character files (enemies.ini, exploration_characters.ini) and of the
// party save, read into plain records and written back. Every value must parse: the first that does not
// stops the reading with a reason naming the entry and the field; the entries before it are kept.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <vector>

inline constexpr int kPartyWeaponClasses = 18;
inline constexpr int kPartyArmorClasses = 7;
inline constexpr int kPartyClasses = 20;
inline constexpr int kPartySlots = 7;

// One entry of either map file; the fields the other file lacks keep their defaults.
struct MapCharacterRecord {
    int minimumTier = 0;   // enemies
    int kobitIndex = -1;
    int enemyType = 0;     // enemies
    std::string model;
    std::string equipment[kPartySlots];   // "-" read as empty
    std::string portrait;
    int cellX = 0, cellY = 0;   // enemies
    float height = 0.0f;        // enemies
    glm::vec3 position {0.0f};  // exploration, relative to the zone
    glm::vec3 facing {0.0f};
    std::string name;           // '+' read as a space
    int team = 0;
    int characterClass = 0;
    float guiOffset = 1.0f;
    glm::vec4 blood {1.0f};
    float hpPerTier = 100.0f;   // enemies
    std::string dialog = "-";   // exploration, as read
    std::string item = "-";
    bool startsBattle = false;
    std::string animation = "-";
};

bool ParseEnemiesFile(const std::string& text, std::vector<MapCharacterRecord>& records, std::string& error);
bool ParseExplorationCharactersFile(const std::string& text, std::vector<MapCharacterRecord>& records,
                                    std::string& error);

struct PartySkillRecord {
    std::string id;
    int characterClass = 0;
};

struct PartyCharacterRecord {
    int kobitIndex = -1;
    std::string model;
    std::string portrait;
    std::string name;
    int characterClass = 0;
    float guiOffset = 1.0f;
    bool canDismiss = true;
    glm::vec4 blood {1.0f};
    std::string equipment[kPartySlots];   // equipment ids; empty for none
    std::string pet;                      // empty for none
    int level = 1;
    float experience = 0.0f;
    float experienceNeeded = 100.0f;
    int weaponProficiency[kPartyWeaponClasses] {};
    int armorProficiency[kPartyArmorClasses] {};
    int jobLevels[kPartyClasses] {};
    int jobPoints[kPartyClasses] {};
    int totalJobPoints[kPartyClasses] {};
    bool newClassJob[kPartyClasses] {};
    std::vector<PartySkillRecord> skills;
    // Active 1, active 2, counter, support, movement; "---" for none.
    std::string categories[5] {"---", "---", "---", "---", "---"};
};

bool ParsePartyFile(const std::string& text, std::vector<PartyCharacterRecord>& records, std::string& error);
// The file's lines: a header, then per character its keyed lines and an empty line. Every text is one
// token ('+' for blanks), "-" for an empty slot or pet.
std::string WritePartyFile(const std::vector<PartyCharacterRecord>& records);
