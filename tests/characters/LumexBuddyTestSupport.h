#pragma once
// Character model tests: a model over the build's generated part files without a GPU, a database
// whose records the tests write, and looks into the part models (file, scale, colours).

#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyContext.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "core/GameEnums.h"
#include "render/GpuMode.h"
#include "render/QbtModel.h"
#include "render/QbtFileCache.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumextest {

// The file name of the model in a slot, "-" for an empty slot.
inline std::string PartFile(const std::unique_ptr<QbtModel>& slot)
{
    return slot ? slot->GetFileName() : "-";
}

inline bool HasColour(const QbtModel* model, const LumexBuddyRgb& colour)
{
    if (!model) {
        return false;
    }
    const uint32_t packed = PackColour(colour);
    for (const auto& matrix : model->GetMatrices()) {
        for (uint32_t c : matrix->colours) {
            if (c == packed) {
                return true;
            }
        }
    }
    return false;
}

inline bool HasPlaceholder(const QbtModel* model)
{
    return HasColour(model, kLumexBuddySkinPlaceholder) || HasColour(model, kLumexBuddySecondPlaceholder);
}

// Every part model slot of a model with its name, for sweeps.
inline std::vector<std::pair<const char*, const QbtModel*>> Slots(const LumexBuddy& m)
{
    return {
        {"head", m.m_headModel.get()},         {"hair", m.m_hairModel.get()},
        {"eyes", m.m_eyesModel.get()},         {"eyebrows", m.m_eyebrowsModel.get()},
        {"ears", m.m_earsModel.get()},         {"nose", m.m_noseModel.get()},
        {"mouth", m.m_mouthModel.get()},       {"body top", m.m_bodyTopModel.get()},
        {"body bottom", m.m_bodyBottomModel.get()}, {"hat", m.m_hatModel.get()},
        {"accessory", m.m_accessoryModel.get()}, {"eyes closed", m.m_eyesBlinkModel.get()},
        {"floor", m.m_floorTileModel.get()},   {"held item", m.m_heldItemModel.get()},
        {"off hand", m.m_offHandModel.get()},  {"companion", m.m_companionModel.get()},
        {"companion eyes", m.m_companionEyesModel.get()},
        {"companion eyes closed", m.m_companionEyesBlinkModel.get()},
    };
}

// What a model shows: per slot its file, scale and every matrix's name, placement and colours.
inline std::string Describe(const LumexBuddy& m)
{
    std::string out;
    for (const auto& [name, model] : Slots(m)) {
        out += std::string(name) + ":";
        if (!model) {
            out += " -\n";
            continue;
        }
        out += " " + model->GetFilePath() + " x" + std::to_string(model->GetGlobalScale().x);
        for (const auto& matrix : model->GetMatrices()) {
            out += " [" + matrix->name + " " + std::to_string(matrix->position.x) + "," +
                   std::to_string(matrix->position.y) + "," + std::to_string(matrix->position.z) + " v" +
                   std::to_string(matrix->vertices.size()) + " c";
            uint32_t sum = 0;
            for (uint32_t c : matrix->colours) {
                sum = sum * 31u + c;
            }
            out += std::to_string(sum) + "]";
        }
        out += "\n";
    }
    return out;
}

// A model of the build's part files without a GPU, with records the tests make.
struct ModelFixture : testing::Test {
    testsupport::ScopedChdir cd {testsupport::BuildDir()};
    LumexBuddyDatabase database;
    int gameMode = GAME_MODE__GAME;
    int frontEndMode = FRONT_END_MODE__MAIN_MENU;
    glm::vec4 backgrounds[4];
    QbtFileCache cache;
    LumexBuddyContext context;

    void SetUp() override
    {
        SetGpuMode(GPU_MODE__OFF);
        std::srand(26);
        context.gameMode = &gameMode;
        context.frontEndMode = &frontEndMode;
        context.backgroundColours = backgrounds;
        context.partCache = &cache;
    }
    void TearDown() override { SetGpuMode(GPU_MODE__AUTO); }

    // A Human record (tone 0, plain blond hair, brown eyes, first costumes) with the tweak applied,
    // its fit derived, added to the imported records.
    LumexBuddyRecord* AddRecord(int id, const std::function<void(LumexBuddyRecord&)>& tweak = {})
    {
        auto record = std::make_unique<LumexBuddyRecord>();
        record->m_id = id;
        record->m_hairStyle = 1;
        record->m_hairColour = 3;
        record->m_background = 2;
        if (tweak) {
            tweak(*record);
        }
        database.DeriveModelFit(record.get());
        database.m_importedRecords.push_back(std::move(record));
        return database.m_importedRecords.back().get();
    }

    std::unique_ptr<LumexBuddy> MakeModel(float scale = 0.5f)
    {
        return std::make_unique<LumexBuddy>(nullptr, &database, scale, &context);
    }
};

} // namespace lumextest
