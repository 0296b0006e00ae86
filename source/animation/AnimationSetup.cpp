/*
 * Reads setup.json, a list of entries that each pair some triggers with an animation document, and
 * picks the entry whose triggers all hold for the facts given. SelectEntry loads the file on first
 * use, then walks the entries in order and swaps the first match to the front of m_entries. After
 * a true return the chosen entry is therefore m_entries.front(). The swap also changes the order
 * later calls see, because the entry that was first moves into the matched entry's old slot.
 */
#include "animation/AnimationSetup.h"

#include "core/Printable.h"
#include "world/ModelNames.h"

#include <rapidjson/document.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

namespace {

constexpr std::streamsize kMaxSetupFileBytes = 1024 * 1024;
constexpr int kTwoHandedSword = 4;   // WeaponClass
constexpr int kMeleeAttack = 0;      // AttackType

// Builds one trigger from an object with type and value. An unknown or missing type prints a
// message and leaves the type at its default, which TriggerHolds treats as holding.
AnimationTrigger ParseTriggerValue(const rapidjson::Value& object)
{
    AnimationTrigger trigger;
    if (!object.IsObject()) {
        std::cout << "Trigger is incompletely defined\n";
        return trigger;
    }
    const auto value = object.FindMember("value");
    if (value != object.MemberEnd() && value->value.IsString()) {
        trigger.value = value->value.GetString();
    }
    const auto type = object.FindMember("type");
    const std::string name = type != object.MemberEnd() && type->value.IsString() ? type->value.GetString() : "";
    if (name == "skill") {
        trigger.type = ANIMATION_TRIGGER_TYPE__SKILL;
    } else if (name == "attack_type") {
        trigger.type = ANIMATION_TRIGGER_TYPE__ATTACK_TYPE;
    } else if (name == "weapon_right") {
        trigger.type = ANIMATION_TRIGGER_TYPE__WEAPON_RIGHT;
    } else {
        std::cout << "Trigger is incompletely defined\n";
    }
    return trigger;
}

// A trigger that fails rejects its entry; an invalid one neither holds nor fails.
bool TriggerHolds(const AnimationTrigger& trigger, const AnimationTriggerFacts& facts)
{
    // Each case compares against one fixed value: attack_type holds only for melee with attack
    // type kMeleeAttack, and weapon_right only for 2HSword with a right weapon of kTwoHandedSword.
    // Any other value fails.
    switch (trigger.type) {
    case ANIMATION_TRIGGER_TYPE__SKILL:
        return facts.hasSelectedSkill && facts.selectedSkillId == trigger.value;
    case ANIMATION_TRIGGER_TYPE__ATTACK_TYPE:
        return facts.attackType == kMeleeAttack && trigger.value == "melee";
    case ANIMATION_TRIGGER_TYPE__WEAPON_RIGHT:
        return facts.hasRightWeapon && facts.rightWeaponClass == kTwoHandedSword && trigger.value == "2HSword";
    default:
        return true;
    }
}

} // namespace

AnimationTrigger AnimationSetup::ParseTriggerText(const std::string& json)
{
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError()) {
        std::cout << "Failed to parse " << static_cast<int>(document.GetParseError()) << "\n";
        std::cout << "Trigger is incompletely defined\n";
        return {};
    }
    return ParseTriggerValue(document);
}

// Appends to m_entries without clearing it; SelectEntry clears the list before loading.
void AnimationSetup::LoadText(const std::string& json)
{
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError()) {
        std::cout << "Failed to parse " << static_cast<int>(document.GetParseError()) << "\n";
        return;
    }
    if (!document.IsObject()) {
        return;
    }
    const auto entries = document.FindMember("entries");
    if (entries == document.MemberEnd() || !entries->value.IsArray()) {
        return;
    }
    for (const rapidjson::Value& entry : entries->value.GetArray()) {
        const bool isObject = entry.IsObject();
        // rapidjson's FindMember needs an object, so it is called only when isObject holds. The
        // default iterator is never compared, because isObject is tested first.
        const auto triggers = isObject ? entry.FindMember("triggers") : rapidjson::Value::ConstMemberIterator();
        if (!isObject || triggers == entry.MemberEnd() || !triggers->value.IsArray()) {
            std::cout << "Entry" << "doesn't have triggers!\n";
            continue;
        }
        // Triggers are parsed before the name is checked, so an entry whose name is missing or
        // invalid is dropped together with its triggers.
        auto parsed = std::make_unique<AnimationSetupEntry>();
        for (const rapidjson::Value& trigger : triggers->value.GetArray()) {
            parsed->triggers.push_back(ParseTriggerValue(trigger));
        }
        const auto name = entry.FindMember("animation_name");
        if (name == entry.MemberEnd() || !name->value.IsString()) {
            std::cout << "Entry doesn't have an associating animation!\n";
            continue;
        }
        const std::string animation = name->value.GetString();
        if (!IsValidModelName(animation)) {
            std::cout << "[ERROR] Invalid animation name: " << Printable(animation) << "\n";
            continue;
        }
        // LoadFile prints its own Loading file line and uses the shared document cache, so entries
        // that name the same animation share one parse.
        parsed->document.LoadFile(m_folder + animation + ".json");
        m_entries.push_back(std::move(parsed));
    }
}

void AnimationSetup::Load()
{
    const std::string path = m_folder + "setup.json";
    std::cout << "Loading file " << path << "\n";
    std::ifstream in(path, std::ios::binary);
    std::string text;
    // A missing file leaves text empty, which LoadText reports as a parse error and adds no
    // entries.
    if (in) {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        text = bytes.str();
    }
    // The limit is checked after the whole file has been read. An oversized file is then treated
    // like a missing one.
    if (static_cast<std::streamsize>(text.size()) > kMaxSetupFileBytes) {
        std::cout << "[ERROR] Animation setup file too large: " << path << "\n";
        text.clear();
    }
    LoadText(text);
    m_loaded = true;
}

bool AnimationSetup::SelectEntry(const AnimationTriggerFacts& facts)
{
    // The first call loads lazily. m_entries is cleared first, so entries added earlier by
    // LoadText are replaced.
    if (!m_loaded) {
        m_loaded = true;
        m_entries.clear();
        Load();
    }
    for (auto& entry : m_entries) {
        // An entry with no triggers holds for any facts.
        bool holds = true;
        for (const AnimationTrigger& trigger : entry->triggers) {
            if (!TriggerHolds(trigger, facts)) {
                holds = false;
                break;
            }
        }
        if (holds) {
            std::swap(entry, m_entries.front());
            return true;
        }
    }
    // A false return leaves the order of m_entries unchanged.
    return false;
}
