// Fuzzes the trigger table reader: any bytes give a table (the documents it names are missing files)
// and selection over it never fails.
#include "animation/AnimationSetup.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnimationSetup setup;
    setup.m_folder = "/nonexistent-animation-folder/";
    setup.LoadText(std::string(reinterpret_cast<const char*>(data), size));
    setup.m_loaded = true;
    AnimationTriggerFacts facts;
    facts.hasRightWeapon = true;
    facts.rightWeaponClass = 4;
    setup.SelectEntry(facts);
    return 0;
}
