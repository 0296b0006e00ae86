// The party save save/party.dat: the roster as records, written through a temporary file and read back.
#include "party/CharacterManager.h"

#include "battle/Player.h"
#include "items/Equipment.h"
#include "party/MapCharacterFiles.h"
#include "world/MapTokens.h"
#include "world/ModelNames.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// Import and export both use this path. An export first writes the same path with ".tmp" appended.
constexpr const char* kPartyPath = "save/party.dat";
// Created before each export so that a first save can succeed.
constexpr const char* kPartyFolder = "save";
// Larger files are refused: a full roster is a few hundred kilobytes.
constexpr std::uintmax_t kMaxPartyFileBytes = 16u * 1024u * 1024u;

// Converts one roster character into the record layout that WritePartyFile serialises.
PartyCharacterRecord RecordOf(const Player& p)
{
    PartyCharacterRecord r;
    const PlayerProgress& progress = p.m_progress;
    r.kobitIndex = p.m_kobitIndex;
    r.model = p.m_qbtModelName;
    // The model comes from m_qbtModelName and the portrait from m_modelName. AddPartyRecords
    // passes them back to CreateCharacter in the same order.
    r.portrait = p.m_modelName;
    r.name = p.m_nameId;
    r.characterClass = p.m_class;
    // The own offset: adding the hover height made it grow with every save.
    r.guiOffset = p.m_guiOffset;
    r.canDismiss = p.m_canDismissFromParty;
    r.blood = p.m_bloodColour;
    for (int slot = 0; slot < kPartySlots; ++slot) {
        const Equipment* item = p.m_equipment[slot];
        // An empty slot is stored as an empty string.
        r.equipment[slot] = item ? item->equipmentId : std::string();
    }
    r.pet = p.m_petName;
    r.level = progress.m_level;
    r.experience = progress.m_experience;
    r.experienceNeeded = progress.m_experienceToNextLevel;
    std::copy(std::begin(progress.m_weaponProficiency), std::end(progress.m_weaponProficiency), r.weaponProficiency);
    std::copy(std::begin(progress.m_armorProficiency), std::end(progress.m_armorProficiency), r.armorProficiency);
    std::copy(std::begin(progress.m_jobLevels), std::end(progress.m_jobLevels), r.jobLevels);
    std::copy(std::begin(progress.m_jobPoints), std::end(progress.m_jobPoints), r.jobPoints);
    std::copy(std::begin(progress.m_totalJobPoints), std::end(progress.m_totalJobPoints), r.totalJobPoints);
    std::copy(std::begin(progress.m_newClassJob), std::end(progress.m_newClassJob), r.newClassJob);
    // Skills are kept in the order they were learned, and each keeps the class it belongs to.
    for (const LearnedSkill& skill : progress.m_learnedSkills) {
        r.skills.push_back({skill.id, skill.characterClass});
    }
    // Slots 0 and 1 are skill categories and slots 2 to 4 are abilities. The reader applies slots
    // 2 to 4 only when they are not "---".
    r.categories[0] = p.m_primarySkillCategory;
    r.categories[1] = p.m_secondarySkillCategory;
    r.categories[2] = p.m_counterAbility;
    r.categories[3] = p.m_supportAbility;
    r.categories[4] = p.m_movementAbility;
    return r;
}

} // namespace

void CharacterManager::ImportParty()
{
    std::cout << "Importing party from file: " << kPartyPath << "\n";
    std::error_code error;
    // When the size cannot be read (for example, the file is missing), tooLarge is false and
    // ReadMapFile makes the decision.
    const bool tooLarge = std::filesystem::file_size(kPartyPath, error) > kMaxPartyFileBytes && !error;
    std::string text;
    if (tooLarge || !ReadMapFile(kPartyPath, text)) {
        std::cout << "[ERROR] Cannot import party from file: " << kPartyPath << "\n";
        return;
    }
    std::vector<PartyCharacterRecord> records;
    std::string damage;
    if (!ParsePartyFile(text, records, damage)) {
        // A damaged save leaves the party as it is.
        std::cout << "[ERROR] " << kPartyPath << ": " << damage << "\n";
        return;
    }
    // An import replaces the roster: importing twice gives one party, not two copies of it.
    ClearPartyRoster();
    AddPartyRecords(records, kPartyPath);
}

// Unlike ImportParty, this adds whatever records the parse left even after an error line, and it
// appends to the roster without clearing it.
void CharacterManager::ReadParty(const std::string& text, const std::string& path)
{
    std::vector<PartyCharacterRecord> records;
    std::string error;
    if (!ParsePartyFile(text, records, error)) {
        std::cout << "[ERROR] " << path << ": " << error << "\n";
    }
    AddPartyRecords(records, path);
}

// Records with a bad model or portrait name are skipped and do not stop the rest. The reported
// index is the record's position in the file.
void CharacterManager::AddPartyRecords(const std::vector<PartyCharacterRecord>& records, const std::string& path)
{
    for (size_t i = 0; i < records.size(); ++i) {
        const PartyCharacterRecord& r = records[i];
        if (!IsValidModelName(r.model) || !IsValidModelName(r.portrait)) {
            std::cout << "[ERROR] " << path << ": invalid model name for character " << i << ", skipping it\n";
            continue;
        }
        // Party members are created on team 0, with the saved class passed as both class
        // arguments.
        Player* p = CreateCharacter(r.model, r.portrait, r.name, 0, r.characterClass, r.characterClass, r.guiOffset,
                                    r.blood, r.kobitIndex);
        PlayerProgress& progress = p->m_progress;
        progress.m_level = r.level;
        // The saved level has to be set first, because ApplyClassLevelStats reads it.
        p->ApplyClassLevelStats();   // the stats of the saved level, not of level 1
        progress.m_experience = r.experience;
        progress.m_experienceToNextLevel = r.experienceNeeded;
        std::copy(std::begin(r.weaponProficiency), std::end(r.weaponProficiency), progress.m_weaponProficiency);
        std::copy(std::begin(r.armorProficiency), std::end(r.armorProficiency), progress.m_armorProficiency);
        const std::string* slot = r.equipment;
        // Equipment is taken from the inventory (the last argument is true), after the level stats
        // have been applied.
        p->EquipByNames(slot[0], slot[1], slot[2], slot[3], slot[4], slot[5], slot[6], false, true);
        if (!r.pet.empty()) {
            p->EquipPet(r.pet, true);
        }
        // A job level indexes the class's point thresholds: a damaged file's value is kept within them.
        std::transform(std::begin(r.jobLevels), std::end(r.jobLevels), progress.m_jobLevels,
                       [](int level) { return std::clamp(level, 0, kJobLevelMax); });
        std::copy(std::begin(r.jobPoints), std::end(r.jobPoints), progress.m_jobPoints);
        std::copy(std::begin(r.totalJobPoints), std::end(r.totalJobPoints), progress.m_totalJobPoints);
        std::copy(std::begin(r.newClassJob), std::end(r.newClassJob), progress.m_newClassJob);
        for (const PartySkillRecord& skill : r.skills) {
            p->LearnSkill(skill.id, skill.characterClass);
        }
        p->SetPrimarySkillCategory(r.categories[0]);
        p->SetSecondarySkillCategory(r.categories[1]);
        // The three ability slots follow the same order as categories[2] to categories[4]. A "---"
        // entry leaves the character's current value.
        std::string* abilities[3] = {&p->m_counterAbility, &p->m_supportAbility, &p->m_movementAbility};
        for (int j = 0; j < 3; ++j) {
            if (r.categories[2 + j] != "---") {
                *abilities[j] = r.categories[2 + j];
            }
        }
        p->m_canDismissFromParty = r.canDismiss;
        std::cout << "INFO: Adding a Kobit to the party roster with KobitIndex: " << r.kobitIndex << "\n";
        m_partyRoster.push_back(p);
    }
}

// Records follow roster order, so an import rebuilds the roster in the same order.
std::string CharacterManager::WriteParty() const
{
    std::vector<PartyCharacterRecord> records;
    for (const Player* p : m_partyRoster) {
        records.push_back(RecordOf(*p));
    }
    return WritePartyFile(records);
}

// The text goes to a temporary file and then replaces party.dat by rename. On any failure the
// temporary file is removed and the previous save stays as it was.
void CharacterManager::ExportParty()
{
    std::cout << "Exporting party to file: " << kPartyPath << "\n";
    const std::string text = WriteParty();
    const std::string temporary = std::string(kPartyPath) + ".tmp";
    std::error_code error;
    // The error is not checked here. A folder that cannot be created shows up as the open below
    // failing.
    std::filesystem::create_directories(kPartyFolder, error);
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out << text;
            out.close();
            // The stream state is read after close, so a write or flush failure also counts as not
            // written.
            written = static_cast<bool>(out);
        }
    }
    if (written) {
        // std::filesystem::rename replaces an existing party.dat. Its error code decides the
        // result.
        std::filesystem::rename(temporary, kPartyPath, error);
        written = !error;
    }
    if (!written) {
        // Removes the partial or unrenamed temporary file so that no stale .tmp is left behind.
        std::remove(temporary.c_str());
        std::cout << "[ERROR] Cannot export party to file: " << kPartyPath << "\n";
    }
}
