// The character's own skill category: the ghost's return to form, the racial skill of its collection
// record's race and the skill of its pet. Rebuilt at construction and whenever the pet changes.
#include "battle/Player.h"

#include "battle/CharacterContext.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddyRecord.h"
#include "core/GuiImageLoader.h"
#include "skills/Skill.h"
#include "skills/SkillCategory.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each flag is a separate bit, so rows combine them with bitwise or, and AddSpecialSkill tests
// each bit on its own.
enum SpecialFlag : unsigned {
    EMPTY_TILE = 1u,      // may target a tile without a character
    ANY_TILE = 2u,        // the area may reach outside the attack range
    OWN_TILE = 4u,        // the character's own tile may be targeted
    // Sets m_confirmChargedTarget.
    CHARGED_PROMPT = 8u,
    TEAM0_ONLY = 16u,     // may hit team 0, not team 1
    // Leaves team 1 targetable and adds team 0. A row with neither team flag targets team 1 only.
    BOTH_TEAMS = 32u,
    RESTORE_MOVE = 64u,   // effect list without statuses: the user may move after
    TO_TARGET = 128u,     // effect list without statuses: the user moves onto the target tile
    // One bit drives both camera shake and hit reaction in a built effect list.
    SHAKE_AND_REACT = 256u,
    BREAK_ARMOUR = 512u,
    FIRE = 1024u,
    // MELEE takes precedence over PET when the attack type is chosen. A row with neither flag
    // becomes a racial skill.
    MELEE = 2048u,
    PET = 4096u,
    EFFECT_VALUE_ONE = 8192u,   // the effect list's value is 1
};

// Each row is copied field by field into a new Skill. shape, area, hit and effect become
// m_rangeShape, m_areaRadius, m_hitChance and m_effectChance, with the chances given on a 0–100
// scale.
struct SpecialSkillRow {
    const char* id;
    const char* name;
    const char* icon;
    const char* description;
    bool harmful;
    int shape, range, area, powerLow, powerHigh;
    unsigned flags;
    int status;   // StatusEffect inflicted; -1 none
    float hit, effect, multiplier;
};

// Shorthand for the flag pair carried by most rows.
constexpr unsigned AP = ANY_TILE | CHARGED_PROMPT;

// clang-format off
constexpr SpecialSkillRow kSpecialSkills[] = {
    {"GHOST_SKILL_1", "Haunted Shadow", "skills/haunted_shadow.png", "Return to corporeal form. Beware however, for your ghostly presence hasn't gone unnoticed.", false, 0, 0, 0, 0, 0, OWN_TILE | BOTH_TEAMS, -1, 100, 100, 1.0f},
    {"HUMAN_RACIAL_1", "Inspire", "skills/human_inspire.png", "Inspire", false, 0, 1, 0, 0, 0, ANY_TILE | OWN_TILE | TEAM0_ONLY, 13, 100, 100, 1.0f},
    {"RED_ROBOT_RACIAL_1", "Cyber Attack", "skills/red_robot_cyber.png", "Red Robot - Cyber Attack", false, 0, 4, 1, 11, 27, AP, 22, 100, 65, 1.0f},
    {"SKELETON_RACIAL_1", "Throw Bones", "skills/skeleton_throw_bones.png", "Skeleton racial 1", true, 1, 2, 0, 28, 41, AP, 14, 100, 100, 1.0f},
    {"FOX_SKILL_1", "Hit and run", "skills/fox_hit_and_run.png", "Hit and run - can move after attack", true, 0, 1, 0, 38, 40, AP | RESTORE_MOVE | MELEE, -1, 100, 100, 0.5f},
    {"DRAGON_RACIAL_1", "Dragon Blaze", "skills/dragon_blaze.png", "Dragon skill 1 - fire blaze", true, 0, 1, 1, 33, 39, EMPTY_TILE | AP | FIRE, 32, 75, 40, 1.0f},
    {"CAT_SKILL_1", "Cat Scratch", "skills/pet_skills/cat_scratch.png", "Your pet cat pounces at your enemy, hissing and scratching.", true, 0, 1, 0, 37, 41, AP | PET, -1, 75, 50, 1.0f},
    {"DOG_SKILL_1", "Ankle Snapper", "skills/pet_skills/ankle_snapper.png", "Your pet dog drives your enemy back, nipping at their heels.", true, 0, 1, 0, 41, 43, AP | PET | SHAKE_AND_REACT | EFFECT_VALUE_ONE, -1, 75, 50, 1.0f},
    {"PIGLET_SKILL_1", "Mud Splatter", "skills/pet_skills/mud_splatter.png", "Your pet piglet shakes off some excess mud, aiming right at your enemy's eyes.", false, 0, 1, 0, 0, 0, AP | PET, 18, 75, 50, 1.0f},
    {"BEAR_SKILL_1", "Bear Roar", "skills/pet_skills/roar.png", "Your pet bear lets out a fearsome roar, stopping your opponent dead in their tracks.", false, 0, 1, 0, 0, 0, AP | PET, 16, 75, 50, 1.0f},
    {"SQUIRREL_SKILL_1", "Nut Toss", "skills/pet_skills/nut_toss.png", "Your pet squirrel pulls a shockingly large nut from its cheeks and flings it at your opponent.", true, 0, 1, 0, 30, 33, AP | PET, -1, 75, 50, 1.0f},
    {"PARROT_SKILL_1", "Squawk", "skills/pet_skills/squawk.png", "Your pet parrot releases ear-splitting squawks at nearby enemies, spreading confusion among their ranks.", true, 0, 4, 1, 38, 44, AP | PET, 22, 75, 50, 1.0f},
    {"BAT_SKILL_1", "Health Drain", "skills/pet_skills/health_drain.png", "Your pet bat sinks its fangs into a distant enemy's neck, leeching their life force.", true, 1, 4, 0, 32, 39, AP | PET, 29, 75, 50, 1.0f},
    {"EAGLE_SKILL_1", "Swooping Talon", "skills/pet_skills/swooping_talon.png", "Your pet eagle dives talons first at a faraway enemy.", true, 0, 5, 0, 33, 48, AP | PET, -1, 75, 50, 1.0f},
    {"BEES_SKILL_1", "Sting", "skills/pet_skills/sting.png", "Your pet bees swarm a distant foe, stinging angrily.", true, 0, 3, 0, 26, 50, AP | PET, 14, 75, 50, 1.0f},
    {"PIGEON_SKILL_1", "Pigeon Poop", "skills/pet_skills/pigeon_poop.png", "Your pet pigeon takes aim at a remote enemy, stunning them with a gift of droppings.", false, 0, 4, 0, 0, 0, AP | PET, 16, 75, 50, 1.0f},
    {"GOLDFISH_SKILL_1", "Bubble Shot", "skills/pet_skills/bubble_shot.png", "Your pet goldfish blows a stream of furious bubbles at a distant enemy.", true, 0, 2, 0, 34, 45, AP | PET, -1, 75, 50, 1.0f},
    {"TURTLE_SKILL_1", "Carapace", "skills/pet_skills/water_shield.png", "Your pet turtle shields you from the next attack.", false, 0, 0, 0, 0, 0, AP | OWN_TILE | TEAM0_ONLY | PET, 3, 75, 50, 1.0f},
    {"CRAB_SKILL_1", "Burrow", "skills/pet_skills/burrow.png", "Your pet crab digs a burrow, allowing you to crawl in and pop out the other end.", false, 0, 3, 0, 0, 0, EMPTY_TILE | TO_TARGET | PET, -1, 100, 100, 1.0f},
    {"FROG_SKILL_1", "Poisonous Touch", "skills/pet_skills/poisonous_touch.png", "Your pet frog cozies up to an enemy, innocently rubbing its toxic skin against their legs.", true, 0, 1, 0, 28, 33, AP | PET, 14, 75, 50, 1.0f},
    {"PENGUIN_SKILL_1", "Icicles", "skills/pet_skills/penguin_peck.png", "Your pet penguin fires its tactical icicles at a distant enemy.", false, 0, 2, 0, 0, 0, AP | PET, 27, 75, 50, 1.0f},
    {"SLIME_SKILL_1", "Slime Trap", "skills/pet_skills/slime_trap.png", "Your pet slime clings to your enemy's feet, tripping them over and slowing them down.", false, 0, 4, 0, 0, 0, AP | PET, 15, 75, 50, 1.0f},
    {"GHOST_PET_SKILL_1", "Spook", "skills/pet_skills/spook.png", "Your pet ghost spooks your enemy, who falls over fleeing.", false, 0, 2, 0, 0, 0, AP | PET, 28, 75, 50, 1.0f},
    {"SKELETON_SKILL_1", "Bone Rattle", "skills/pet_skills/bone_rattle.png", "Your mini skeleton tosses a tainted, fractured bone at a distant enemy.", true, 1, 2, 0, 20, 29, AP | PET, 14, 75, 50, 1.0f},
    {"GIRAFFE_SKILL_1", "Neck Swing", "skills/pet_skills/neck_swing.png", "Your pet giraffe lunges at an enemy and flails its neck around with abandon, wounding all nearby foes.", true, 0, 1, 1, 37, 48, AP | OWN_TILE | PET, -1, 75, 50, 1.0f},
    {"DRAGON_SKILL_1", "Flame Sneeze", "skills/pet_skills/flame_sneeze.png", "Your mini dragon expels flaming snot at your enemy, damaging their armor.", true, 0, 1, 0, 29, 43, AP | PET | FIRE | BREAK_ARMOUR, 32, 75, 40, 1.0f},
    {"PANDA_SKILL_1", "Snooze", "skills/pet_skills/snooze.png", "Your pet panda gives your foe a bear hug, squeezing them in a cuddly sleeper hold.", false, 0, 4, 0, 0, 0, AP | PET, 17, 75, 50, 1.0f},
};
// clang-format on

const SpecialSkillRow* FindRow(const char* id)
{
    // Linear search comparing C strings, so id must not be null. The first row with a matching id
    // is returned, and null when none matches.
    for (const SpecialSkillRow& row : kSpecialSkills) {
        if (std::strcmp(row.id, id) == 0) {
            return &row;
        }
    }
    return nullptr;
}

const char* RacialSkill(int race)
{
    // Races without a case get no racial skill. The fox race gets FOX_SKILL_1, which is built as a
    // melee attack.
    switch (race) {
    case CHARACTER_RACE__HUMAN: return "HUMAN_RACIAL_1";
    case CHARACTER_RACE__ROBOT_RED: return "RED_ROBOT_RACIAL_1";
    case CHARACTER_RACE__SKELETON: return "SKELETON_RACIAL_1";
    case CHARACTER_RACE__FOX: return "FOX_SKILL_1";
    case CHARACTER_RACE__DRAGON: return "DRAGON_RACIAL_1";
    default: return nullptr;
    }
}

const char* PetSkill(int companion)
{
    // Several companion values share a skill, such as 7 and 15, and 8 and 28. Any value without a
    // case gets no pet skill.
    switch (companion) {
    case 6: return "GIRAFFE_SKILL_1";
    case 7:
    case 15: return "PANDA_SKILL_1";
    case 8:
    case 28: return "DRAGON_SKILL_1";
    case 10: return "CAT_SKILL_1";
    case 11: return "DOG_SKILL_1";
    case 12: return "PIGLET_SKILL_1";
    case 13: return "BEAR_SKILL_1";
    case 14: return "SQUIRREL_SKILL_1";
    case 16: return "PARROT_SKILL_1";
    case 17: return "BAT_SKILL_1";
    case 18: return "EAGLE_SKILL_1";
    case 19: return "BEES_SKILL_1";
    case 20: return "PIGEON_SKILL_1";
    case 21: return "GOLDFISH_SKILL_1";
    case 22: return "TURTLE_SKILL_1";
    case 23: return "CRAB_SKILL_1";
    case 24: return "FROG_SKILL_1";
    case 25: return "PENGUIN_SKILL_1";
    case 26: return "SLIME_SKILL_1";
    case 27: return "GHOST_PET_SKILL_1";
    case 29: return "SKELETON_SKILL_1";
    default: return nullptr;
    }
}

} // namespace

std::vector<std::string> GetSpecialSkillIconPaths()
{
    // One path per table row, in table order, with the same prefix AddSpecialSkill loads from.
    // This includes skills no given character owns.
    std::vector<std::string> paths;
    for (const SpecialSkillRow& row : kSpecialSkills) {
        paths.push_back(std::string("media/images/") + row.icon);
    }
    return paths;
}

void Player::ClearSpecialSkills()
{
    // Does nothing without a category, so BuildSpecialSkills can call it unconditionally.
    if (!m_specialSkills) {
        return;
    }
    // Each skill's icon image is released before the skill is deleted. The skill's effect list is
    // not deleted, since it comes from or is registered in the skill database under the row id.
    for (Skill* skill : m_specialSkills->m_skills) {
        ReleaseImage(skill->m_iconImage, 0);
        delete skill;
    }
    delete m_specialSkills;
    // Nulled so a repeated clear, or an AddSpecialSkill before the next build, finds no category.
    m_specialSkills = nullptr;
}

Skill* Player::AddSpecialSkill(const char* id)
{
    const SpecialSkillRow* row = FindRow(id);
    // An unknown id, or a call before BuildSpecialSkills has created the category, adds nothing
    // and returns null.
    if (!row || !m_specialSkills) {
        return nullptr;
    }
    const CharacterContext* context = GetContext();
    // Without a context or database, the skill is still added, but no effect list is attached.
    SkillDatabase* database = context ? context->GetSkillDatabase() : nullptr;

    auto* skill = new Skill();
    skill->m_id = row->id;
    skill->m_name = row->name;
    skill->m_description = row->description;
    skill->m_harmful = row->harmful;
    skill->m_rangeShape = row->shape;
    skill->m_range = row->range;
    skill->m_areaRadius = row->area;
    skill->m_powerLow = row->powerLow;
    skill->m_powerHigh = row->powerHigh;
    skill->m_targetsEmptyTiles = (row->flags & EMPTY_TILE) != 0;
    skill->m_areaHitsAll = (row->flags & ANY_TILE) != 0;
    skill->m_targetsSelf = (row->flags & OWN_TILE) != 0;
    // Every special skill keeps the user's movement, whatever its flags.
    skill->m_keepsMovement = true;
    skill->m_confirmChargedTarget = (row->flags & CHARGED_PROMPT) != 0;
    // Worked cases: Inspire (TEAM0_ONLY) targets team 0 only. Haunted Shadow (BOTH_TEAMS) targets
    // both teams. Cyber Attack (neither flag) targets team 1 only.
    skill->m_targetsTeam0 = (row->flags & (TEAM0_ONLY | BOTH_TEAMS)) != 0;
    skill->m_targetsTeam1 = (row->flags & TEAM0_ONLY) == 0;
    skill->m_removesArmor = (row->flags & BREAK_ARMOUR) != 0;
    skill->m_hitChance = row->hit;
    skill->m_effectChance = row->effect;
    skill->m_damageMultiplier = row->multiplier;
    // The ghost skill and the non-melee racial skills carry no MELEE or PET bit, so they fall to
    // the racial type.
    skill->m_attackType = (row->flags & MELEE)  ? SKILL_ATTACK_TYPE__MELEE
                          : (row->flags & PET) ? SKILL_ATTACK_TYPE__COMPANION_SKILL
                                               : SKILL_ATTACK_TYPE__RACIAL_SKILL;
    // Only these two ids cost 25. Every other special skill costs 11.
    const bool dearer = std::strcmp(id, "GHOST_SKILL_1") == 0 || std::strcmp(id, "HUMAN_RACIAL_1") == 0;
    skill->m_jpCost = dearer ? 25 : 11;
    // Element 0 is used for every row without the FIRE bit.
    skill->m_element = (row->flags & FIRE) ? ELEMENTAL_TYPE__FIRE : 0;

    // A row needs an effect list if it inflicts a status or carries a movement or shake flag. Hit
    // and run has no status but has RESTORE_MOVE, so it gets one. Cat Scratch has neither, so it
    // gets none.
    const bool hasEffect = row->status >= 0 || (row->flags & (RESTORE_MOVE | TO_TARGET | SHAKE_AND_REACT)) != 0;
    if (hasEffect && database) {
        // The named lookup comes first, so a list already registered under this id is reused. This
        // includes one built by an earlier character or rebuild, rather than building a second
        // one.
        skill->m_effect = database->FindNamedEffectList(row->id);
        if (!skill->m_effect) {
            auto* effect = new SkillEffect();
            if (row->status >= 0) {
                effect->m_statusEffects.push_back(row->status);
            }
            effect->m_userMayMoveAfter = (row->flags & RESTORE_MOVE) != 0;
            effect->m_movesUserToTarget = (row->flags & TO_TARGET) != 0;
            effect->m_shakesCamera = (row->flags & SHAKE_AND_REACT) != 0;
            effect->m_causesHitReaction = (row->flags & SHAKE_AND_REACT) != 0;
            // Among the rows, only Ankle Snapper carries EFFECT_VALUE_ONE. Every other built list
            // gets value 0.
            effect->m_effectValue = (row->flags & EFFECT_VALUE_ONE) != 0 ? 1 : 0;
            // Registering under the row id is what lets the lookup above find this list on later
            // builds.
            database->RegisterNamedEffectList(row->id, effect);
            skill->m_effect = effect;
        }
    }

    skill->m_iconPath = row->icon;
    int image = 0;
    LoadGuiImageOrReport(GetImageLoader(), std::string("media/images/") + row->icon, image);
    skill->m_iconImage = image;   // 0 when it could not be loaded
    // The skill is added even when its icon failed to load.
    m_specialSkills->m_skills.push_back(skill);
    return skill;
}

void Player::BuildSpecialSkills()
{
    // The old category and its skills are freed first, so a rebuild after a pet change replaces
    // the skills instead of appending to them.
    ClearSpecialSkills();
    m_specialSkills = new SkillCategory();
    m_specialSkills->m_id = "SPECIAL_SKILLS_PLAYER";
    m_specialSkills->m_name = "Special Skills";
    m_specialSkills->m_description = "---";
    m_specialSkills->m_skillType = SKILL_TYPE__ACTIVE;
    // The class is copied at build time, so a later class change shows only after another rebuild.
    m_specialSkills->m_classIndex = m_class;

    // Skills are added in a fixed order: the ghost skill, then the racial skill, then the pet
    // skill.
    if (m_ghost) {
        AddSpecialSkill("GHOST_SKILL_1");
    }
    const LumexBuddyRecord* record = m_hasLumexBuddy ? GetLumexBuddyRecord() : nullptr;
    // Without a buddy or a record, the category still exists but holds at most the ghost skill,
    // and may be empty.
    if (!record) {
        return;
    }
    if (const char* racial = RacialSkill(record->m_race)) {
        AddSpecialSkill(racial);
    }
    if (const char* pet = PetSkill(record->m_companion)) {
        AddSpecialSkill(pet);
    }
}
