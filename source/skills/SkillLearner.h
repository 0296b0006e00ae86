#pragma once
// What the skill database's learned-filter queries ask of a character: whether it has learned a
// skill or category id. The battle character implements it; tests use a small fake.

#include <string>

class SkillLearner {
public:
    virtual ~SkillLearner() = default;
    // True when an entry of the character's learned list is exactly this name (case-sensitive).
    virtual bool HasLearnedSkill(const std::string& name) const = 0;
};
