// Class, level, job points, derived stats and learned skills of a battle character, and the display
// names of the class, weapon-class and armour-class values.
#include "battle/Player.h"

#include "battle/CharacterContext.h"
#include "characters/CharacterEnums.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"
#include "skills/Skill.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"

#include <algorithm>
#include <cstdio>

namespace {

// Added to Strength, Dexterity, Intelligence and Armor while the character has Buff, and taken off
// under Debuff; with both statuses the two cancel out.
constexpr int kBuffBonus = 25;

// Armour pieces in the order their resistances are summed.
constexpr int kResistanceSlots[] = {EQUIPMENT_TYPE__EQUIP_ACCESSORY, EQUIPMENT_TYPE__EQUIP_BODY,
                                    EQUIPMENT_TYPE__EQUIP_FEET, EQUIPMENT_TYPE__EQUIP_HANDS,
                                    EQUIPMENT_TYPE__EQUIP_HEAD};

// The level term of Strength, Dexterity and Intelligence: floor(4.5 x level) for levels of 0 or more.
int LevelBonus(int level)
{
    // Multiplying by -4.5 and negating the truncated result turns truncation toward zero into
    // rounding down: level 3 gives -13.5, which truncates to -13 and is negated to 13.
    return -static_cast<int>(static_cast<float>(level) * -4.5f);
}

// The item's bonus of stat n (0 Strength .. 7 MP, the order of the stat flags).
int StatBonus(const Equipment& item, int n)
{
    // The order of this table must match the flag order of GetEquipStatDelta, the only caller
    // here, which passes n from 0 to 7.
    const int bonuses[8] = {item.strength, item.dexterity, item.intelligence, item.luck,
                            item.armor,    item.movement,  item.health,       item.magic};
    return bonuses[n];
}

// Adds one integer member over every equipment slot through a pointer to member, so a single loop
// serves each stat; an empty slot adds 0.
template <typename Member>
int SumBonuses(Equipment* const (&equipment)[kEquipmentSlots], Member member)
{
    int sum = 0;
    for (const Equipment* item : equipment) {
        sum += item ? item->*member : 0;
    }
    return sum;
}

} // namespace

void Player::InitProgression()
{
    const CharacterContext* context = GetContext();
    // All progress is replaced by a default-constructed PlayerProgress before the level is set:
    // level 20 for an online-only build, 1 otherwise.
    m_progress = PlayerProgress();
    m_progress.m_level = context && context->IsOnlineOnlyBuild() ? 20 : 1;
}

void Player::ApplyClass()
{
    // m_class indexes the manager's per-class tables below, so an unknown class or a missing
    // manager leaves everything unchanged.
    if (!m_characterManager || m_class < 0 || m_class >= kClassCount) {
        return;
    }
    // Flying depends on the class alone, so switching to any other class clears it.
    m_flying = m_class == CHARACTER_CLASS__HAWKNIGHT;
    // The allowed weapon and armour classes are copied into the progress, and both the equipment
    // checks below and the equip-change list filter by these copies.
    m_progress.m_allowedWeaponClasses = m_characterManager->m_classWeaponClasses[m_class];
    m_progress.m_allowedArmorClass = m_characterManager->m_classArmorClass[m_class];

    const CharacterContext* context = GetContext();
    SkillDatabase* database = context ? context->GetSkillDatabase() : nullptr;
    if (database) {
        // Copied before the call because the call replaces the primary category, and the swap must
        // hand the old one to the secondary.
        const std::string previousPrimary = m_primarySkillCategory;
        SetPrimarySkillCategory(database->GetClassCategoryId(m_class));
        // Taking up the class of the secondary category swaps the two.
        if (m_secondarySkillCategory == m_primarySkillCategory) {
            SetSecondarySkillCategory(previousPrimary);
        }
    }

    // 4. What the class may not use comes off.
    const std::vector<int32_t>& offHand = m_characterManager->m_classOffHandClasses[m_class];
    // The right hand is checked against the class's main weapon list. The left hand is checked
    // against the off-hand list and always keeps bare hands.
    const Equipment* right = m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT];
    if (right && std::find(m_progress.m_allowedWeaponClasses.begin(), m_progress.m_allowedWeaponClasses.end(),
                           right->weaponClass) == m_progress.m_allowedWeaponClasses.end()) {
        Unequip(EQUIPMENT_TYPE__WEAPON_RIGHT, true);
    }
    const Equipment* left = m_equipment[EQUIPMENT_TYPE__WEAPON_LEFT];
    if (left && left->weaponClass != WEAPON_CLASS__BARE_HANDS &&
        std::find(offHand.begin(), offHand.end(), left->weaponClass) == offHand.end()) {
        Unequip(EQUIPMENT_TYPE__WEAPON_LEFT, true);
    }
    // Walks the slots from head to accessory, which needs the armour slot ids to be contiguous;
    // items of the any-armour class stay on for every class.
    for (int slot = EQUIPMENT_TYPE__EQUIP_HEAD; slot <= EQUIPMENT_TYPE__EQUIP_ACCESSORY; ++slot) {
        const Equipment* item = m_equipment[slot];
        if (item && item->armorClass != m_progress.m_allowedArmorClass && item->armorClass != ARMOR_CLASS__ANY) {
            Unequip(slot, true);
        }
    }
}

void Player::ApplyClassLevelStats()
{
    if (!m_characterManager || m_class < 0 || m_class >= kClassCount) {
        return;
    }
    // Levels 19 and 20 share row 19; a negative level reads the zero row.
    const int row = std::clamp(m_progress.m_level, 0, kClassLevelRows - 1);
    // The class's table row holds base values, and they replace the current ones rather than
    // adding to them.
    const ClassLevelStats& s = m_characterManager->m_classStats[m_class][row];
    m_progress.m_strength = s.strength;
    m_progress.m_dexterity = s.dexterity;
    m_progress.m_intelligence = s.intelligence;
    m_progress.m_luck = s.luck;
    m_progress.m_armor = s.armor;
    m_progress.m_movement = s.movement;
    // HP and MP are stored at 60 percent of the table value, so a table HP of 120 gives a base of
    // 72.0.
    m_progress.m_baseHP = static_cast<float>(s.hp) * 0.6f;
    m_progress.m_baseMP = static_cast<float>(s.mp) * 0.6f;
}

float Player::GetMaxHP() const
{
    // Base HP plus the health bonus of every equipped item, so equipment changes move the maximum
    // without touching the stored base.
    return m_progress.m_baseHP + static_cast<float>(SumBonuses(m_equipment, &Equipment::health));
}

float Player::GetMaxMP() const
{
    return m_progress.m_baseMP + static_cast<float>(SumBonuses(m_equipment, &Equipment::magic));
}

int Player::BuffedStat(int base, int Equipment::*bonus, bool levelled) const
{
    // For example, base 10, +5 from items, level 3 (a level term of 13) and Buff gives 10 + 5 + 13
    // + 25 = 53.
    int value = base + SumBonuses(m_equipment, bonus) + (levelled ? LevelBonus(m_progress.m_level) : 0);
    value += HasStatusEffect(STATUS_EFFECT__BUFF) ? kBuffBonus : 0;
    value -= HasStatusEffect(STATUS_EFFECT__DEBUFF) ? kBuffBonus : 0;
    return value;
}

int Player::GetStrength() const
{
    return BuffedStat(m_progress.m_strength, &Equipment::strength, true);
}

int Player::GetDexterity() const
{
    return BuffedStat(m_progress.m_dexterity, &Equipment::dexterity, true);
}

int Player::GetIntelligence() const
{
    return BuffedStat(m_progress.m_intelligence, &Equipment::intelligence, true);
}

int Player::GetArmor() const
{
    // Armor gets no level term, only base, equipment and the Buff or Debuff amount.
    return BuffedStat(m_progress.m_armor, &Equipment::armor, false);
}

int Player::GetMovement() const
{
    // Movement ignores Buff and Debuff and is capped at 5, so a base of 4 with +3 from items gives
    // 5.
    return std::min(m_progress.m_movement + SumBonuses(m_equipment, &Equipment::movement), 5);
}

float Player::GetElementResistance(int element) const
{
    float sum = 0.0f;
    // Only the five armour slots count, so weapons add no resistance.
    for (int slot : kResistanceSlots) {
        if (const Equipment* item = m_equipment[slot]) {
            sum += item->GetElementalBonus(element);
        }
    }
    // Capped at 100: pieces giving 60 and 50 sum to 110 and return 100.
    return sum < 100.0f ? sum : 100.0f;
}

int Player::GetEquipStatDelta(bool strength, bool dexterity, bool intelligence, bool luck, bool armor,
                              bool movement, bool hp, bool mp) const
{
    const CharacterContext* context = GetContext();
    // The candidate is compared with the current item only while the equip-change menu is open,
    // and each menu field is read through a pointer that may be null.
    if (!context || !context->equipChangeOpen || !*context->equipChangeOpen) {
        return 0;
    }
    const bool flags[8] = {strength, dexterity, intelligence, luck, armor, movement, hp, mp};
    // The index of the first true flag picks the stat. If several flags are set the earliest wins,
    // and with none set the index is 8 and the delta is 0.
    const int stat = static_cast<int>(std::find(flags, flags + 8, true) - flags);
    if (stat == 8) {
        return 0;
    }
    const int slot = context->equipChangeSlot ? *context->equipChangeSlot : 0;
    // The highlighted entry is the cursor position plus the scroll offset; cursor 2 in a list
    // scrolled by 5 is row 7.
    const int row = (context->menuCursor ? *context->menuCursor : 0) +
                    (context->listScrollOffset ? *context->listScrollOffset : 0);
    const int listKind = context->equipListKind ? *context->equipListKind : 0;
    const int tab = context->listTab ? *context->listTab : 0;

    const Equipment* candidate = nullptr;
    ItemManager* items = context->GetItemManager();
    // An armour list looks the row up among items of the allowed armour class. A weapon list maps
    // the tab to a weapon class through the slot's main-hand or off-hand list.
    if (items && listKind == WEAPON_CLASS__ARMOR) {
        candidate = items->GetInventoryArmor(slot, m_progress.m_allowedArmorClass, row);
    } else if (items && m_characterManager && m_class >= 0 && m_class < kClassCount &&
               (slot == EQUIPMENT_TYPE__WEAPON_RIGHT || slot == EQUIPMENT_TYPE__WEAPON_LEFT)) {
        const std::vector<int32_t>& classes = slot == EQUIPMENT_TYPE__WEAPON_RIGHT
                                                  ? m_characterManager->m_classWeaponClasses[m_class]
                                                  : m_characterManager->m_classOffHandClasses[m_class];
        // A tab outside the class's list leaves no candidate, so the delta becomes minus the
        // current item's bonus.
        if (tab >= 0 && tab < static_cast<int>(classes.size())) {
            candidate = items->GetInventoryWeapon(slot, classes[tab], row);
        }
    }
    const Equipment* current = slot >= 0 && slot < kEquipmentSlots ? m_equipment[slot] : nullptr;
    // Candidate bonus minus current bonus: a candidate with Strength 8 replacing one with 3 shows
    // +5, and a row with no candidate shows -3.
    return (candidate ? StatBonus(*candidate, stat) : 0) - (current ? StatBonus(*current, stat) : 0);
}

bool Player::SelectedSkillTargetsEmptyTiles() const
{
    // With no skill selected, these three queries answer false or 0.
    return m_selectedSkill && m_selectedSkill->m_targetsEmptyTiles;
}

bool Player::SelectedSkillTargetsKnockedOut() const
{
    return m_selectedSkill && m_selectedSkill->m_targetsKnockedOutOnly;
}

int Player::GetSelectedSkillChargeTurns() const
{
    return m_selectedSkill ? m_selectedSkill->m_chargeTurns : 0;
}

int Player::GetUnlockedClassCount() const
{
    // A class counts as unlocked when its job level is above 0.
    return static_cast<int>(std::count_if(std::begin(m_progress.m_jobLevels), std::end(m_progress.m_jobLevels),
                                          [](int32_t level) { return level > 0; }));
}

int Player::GetUnlockedClassAt(int n) const
{
    int seen = 0;
    // Unlocked classes are counted in class-id order and the n-th is returned; job levels 1, 0, 2
    // with n = 1 give class 2, and an n past the last unlocked class gives no class.
    for (int c = 0; c < kClassCount; ++c) {
        if (m_progress.m_jobLevels[c] > 0) {
            if (seen == n) {
                return c;
            }
            ++seen;
        }
    }
    return CHARACTER_CLASS__NO_CLASS;
}

void Player::AddJobPoints(int characterClass, int amount, bool showText, float textDelay)
{
    if (characterClass < 0 || characterClass >= kClassCount) {
        return;
    }
    // The spendable pool takes any amount, negative included, while the lifetime total only grows,
    // so spending points never lowers a job level.
    m_progress.m_jobPoints[characterClass] += amount;
    if (amount > 0) {
        m_progress.m_totalJobPoints[characterClass] += amount;
        const int level = m_progress.m_jobLevels[characterClass];
        // The threshold is looked up by the current level, and at most one level is gained per
        // call even when the total passes several thresholds.
        if (level < kJobLevelMax && m_characterManager &&
            m_progress.m_totalJobPoints[characterClass] >= m_characterManager->m_jobPointThresholds[characterClass][level]) {
            m_progress.m_jobLevels[characterClass] = level + 1;
        }
    }
    // A popup that is already showing keeps its own amount and timing, so a second award made
    // during it shows no text of its own.
    if (showText && !m_jobPointTextActive) {
        m_jobPointTextActive = true;
        m_jobPointTextDelay = textDelay;
        m_jobPointTextDelayTimer = 0.0f;
        m_jobPointTextElapsed = 0.0f;
        m_jobPointTextDuration = 0.75f;
        m_jobPointTextShown = false;
        m_jobPointTextAmount = amount;
    }
}

void Player::LearnSkill(std::string id, int characterClass)
{
    // A duplicate id is reported on the console and ignored, which keeps each id at most once in
    // the learned list.
    if (HasLearnedSkill(id)) {
        std::printf("WARNING: %s - We are trying to learn a skill that we have already learned - %s\n",
                    m_nameId.c_str(), id.c_str());
        std::fflush(stdout);
        return;
    }
    m_progress.m_learnedSkills.push_back(LearnedSkill {std::move(id), characterClass});
}

bool Player::HasLearnedSkill(const std::string& id) const
{
    return std::any_of(m_progress.m_learnedSkills.begin(), m_progress.m_learnedSkills.end(),
                       [&id](const LearnedSkill& s) { return s.id == id; });
}

int Player::CountLearnedSkillsOfClass(int characterClass) const
{
    const CharacterContext* context = GetContext();
    SkillDatabase* database = context ? context->GetSkillDatabase() : nullptr;
    // Without a skill database the category id is empty, and every skill learned under the class
    // is counted.
    const std::string categoryId = database ? database->GetClassCategoryId(characterClass) : std::string();
    return static_cast<int>(std::count_if(m_progress.m_learnedSkills.begin(), m_progress.m_learnedSkills.end(),
                                          [&](const LearnedSkill& s) {
                                              // The entry whose id equals the class's category id
                                              // is left out of the count.
                                              return s.characterClass == characterClass &&
                                                     (categoryId.empty() || s.id != categoryId);
                                          }));
}

std::string GetCharacterClassName(int characterClass)
{
    // Indexed by class id, so the order must follow the class values; ids outside the table get
    // the fixed fallback text.
    static const char* const kNames[kClassCount] = {
        "Squire",      "Chemist", "Warrior", "Ranger",    "Black Mage", "White Mage", "Time Mage",
        "Druid",       "Necromancer", "Priest", "Thief",   "Knight",     "Hawknight",  "Robo",
        "Monster",     "Bard",    "Ninja",   "Monk",      "Samurai",    "Pirate",
    };
    return characterClass >= 0 && characterClass < kClassCount ? kNames[characterClass] : "Unknown Class!";
}

std::string GetWeaponClassName(int weaponClass)
{
    // Indexed by weapon-class value, so the order must follow those values, including ARMOR, which
    // GetEquipStatDelta also uses as a list kind.
    static const char* const kNames[kWeaponClassTableSize] = {
        "SWORDS", "AXES",   "MACES",  "DAGGERS", "TWO HANDED SWORDS",   "SPEARS", "KATANAS",   "BARE HANDS", "BOWS",
        "CROSSBOWS", "PISTOLS", "WANDS", "MUSICAL INSTRUMENTS", "STAVES", "SHIELDS", "ARTIFACTS", "ITEMS", "ARMOR",
    };
    return weaponClass >= 0 && weaponClass < kWeaponClassTableSize ? kNames[weaponClass] : "Unknown Weapon!";
}

std::string GetArmorClassName(int armorClass)
{
    // Indexed by armour-class value, including ANY ARMOR, which ApplyClass lets every class wear.
    static const char* const kNames[kArmorClassTableSize] = {
        "NO ARMOR", "CLOTH ARMOR", "LEATHER ARMOR", "MAIL ARMOR", "PLATE ARMOR", "ANY ARMOR", "NOT ARMOR",
    };
    return armorClass >= 0 && armorClass < kArmorClassTableSize ? kNames[armorClass] : "Unknown Armor!";
}
