#pragma once
// A category of the skill database: a set of skills (SkillType Active) or, with no skills, a
// passive ability (Counter, Support, Movement). The database owns categories and their skills.

#include <string>
#include <vector>

struct Skill;

struct SkillCategory {
    std::string m_id;
    std::string m_name;
    std::string m_description;
    int m_skillType = 0;            // SkillType
    int m_classIndex = 0;           // CharacterClass; 20 for no class
    int m_jpCost = 0;
    std::vector<Skill*> m_skills;   // menu order
    std::string m_iconPath;         // below media/images/; empty for abilities
    int m_iconImage = 0;            // GUI image id; 0 when none loaded
};

// The class screen's word for a SkillType: "Active", "Counter", "Support", "Movement", or
// "Unknown Skill type!".
const char* GetSkillTypeName(int skillType);
