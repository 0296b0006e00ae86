#pragma once
// Equipment tests: the character fixture with an item store in the context, items made to order, and
// scratch model files (a copy of the character model with its own .config) written beside the build's
// generated media for the life of one test.

#include "battle/BattleTestSupport.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "render/QbtFile.h"
#include "render/QbtWriter.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace battletest {

struct EquipmentFixture : CharacterFixture {
    ItemManager store;
    ItemManager* storePointer = &store;

    void SetUp() override
    {
        CharacterFixture::SetUp();
        context.itemManager = &storePointer;
    }
    void TearDown() override
    {
        // Roster and list characters hand their copies back while the store still exists.
        manager.ClearCharacters();
        manager.ClearPartyRoster();
        manager.ClearOpponentRoster();
        CharacterFixture::TearDown();
    }

    Equipment* Item(const std::string& id, int equipType, int weaponClass, int armorClass, const std::string& fileName,
                    int quantity = 1, int rarity = RARITY__COMMON)
    {
        Equipment* item = store.AddEquipmentDefinition(equipType, weaponClass, armorClass, id, fileName, id, "",
                                                       quantity, 0.0f);
        item->rarity = rarity;
        return item;
    }
};

// Files below media/assets/qbt/<folder>/, removed again with the folder. One folder per process, as
// tests run side by side.
struct ScratchModels {
    std::string folder = "scratch_" + std::to_string(::getpid());
    std::filesystem::path root = std::filesystem::path("media/assets/qbt") / folder;

    ScratchModels() { std::filesystem::create_directories(root); }
    ~ScratchModels()
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    // The model name of a file of this folder.
    std::string Name(const std::string& file) const { return folder + "/" + file; }

    void WriteConfig(const std::string& file, const std::string& text) const
    {
        std::ofstream(root / (file + ".config"), std::ios::binary) << text;
    }
    void CopyModel(const std::string& from, const std::string& file) const
    {
        std::filesystem::copy_file("media/assets/qbt/" + from + ".qbt", root / (file + ".qbt"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // A model of one solid matrix per name, each of the size.
    void WriteModel(const std::string& file, std::initializer_list<const char*> parts, glm::uvec3 size,
                    uint32_t colour) const
    {
        QbtFileDescription description;
        description.root.type = QBT_NODE_TYPE__MODEL;
        for (const char* part : parts) {
            description.root.children.push_back(MakeSolidQbtMatrix(part, size, colour));
        }
        WriteQbtFile((root / (file + ".qbt")).string(), description);
    }
};

} // namespace battletest
