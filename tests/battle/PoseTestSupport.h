/*
 * Supplies what the pose tests compare against: degree-based glm rotations and translations, an
 * element-wise matrix check, quadratic and quartic in-out easing written out, and PoseFixture. The
 * fixture makes characters with or without an attached LumexBuddy model and hands them a
 * right-hand weapon it owns. Expected matrices are products of Rot, Tr and P in the order the pose
 * code multiplies them. Part reads back what the character wrote for a part.
 */
#pragma once
// Pose-layer tests: a battle character with or without an attached collectible model, a held weapon
// made to order, and the R, T and easing products the expected part matrices are built from.
#include "battle/GridTestSupport.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyContext.h"
#include "characters/LumexBuddyRecord.h"
#include "core/GameEnums.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "render/QbtFileCache.h"
#include "render/QbtMatrix.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace battletest {

// A float pi, so Rot and P turn degrees into radians the same way.
inline constexpr float kPosePi = 3.1415927f;
inline const glm::vec3 kX {1, 0, 0};
inline const glm::vec3 kY {0, 1, 0};
inline const glm::vec3 kZ {0, 0, 1};
inline const glm::vec3 kNegX {-1, 0, 0};

// The axis is normalised. For example, Rot(90, kX) turns +Y onto +Z.
inline glm::mat4 Rot(float degrees, const glm::vec3& axis)
{
    return glm::rotate(glm::mat4(1.0f), degrees * kPosePi / 180.0f, glm::normalize(axis));
}

inline glm::mat4 Tr(float x, float y, float z)
{
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
}

// glm matrices are column-major, so [c][r] is column c, row r. The 2e-4 default absorbs float
// error in long rotation products.
inline void ExpectMatrixNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance = 2e-4f)
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(actual[c][r], expected[c][r], tolerance) << "column " << c << ", row " << r;
        }
    }
}

// b is the start, c the change and d the duration. With t = 0.25 and d = 1, t becomes 0.5 and the
// result is b + c/2 x 0.25 = b + c/8. At t = d/2 it is b + c/2.
inline float QuadInOut(float t, float b, float c, float d)
{
    t /= d / 2.0f;
    if (t < 1.0f) {
        return c / 2.0f * t * t + b;
    }
    t -= 1.0f;
    return -c / 2.0f * (t * (t - 2.0f) - 1.0f) + b;
}

// Same arguments as QuadInOut. For example, QuartInOut(0.1, -100, 100, 0.5): t becomes 0.4, below
// 1, giving -100 + 50 x 0.0256 = -98.72.
inline float QuartInOut(float t, float b, float c, float d)
{
    t /= d / 2.0f;
    if (t < 1.0f) {
        return c / 2.0f * t * t * t * t + b;
    }
    t -= 2.0f;
    return -c / 2.0f * (t * t * t * t - 2.0f) + b;
}

struct PoseFixture : CharacterFixture {
    int gameMode = GAME_MODE__GAME;
    int frontEndMode = FRONT_END_MODE__MAIN_MENU;
    glm::vec4 backgrounds[4] {};
    QbtFileCache cache;
    LumexBuddyContext modelContext;
    std::unique_ptr<Equipment> weapon;

    std::unique_ptr<Player> MakeCharacter(bool attached)
    {
        auto p = Make();
        if (attached) {
            modelContext.gameMode = &gameMode;
            modelContext.frontEndMode = &frontEndMode;
            modelContext.backgroundColours = backgrounds;
            modelContext.partCache = &cache;
            // The record has to be derived and imported into the collection before the LumexBuddy
            // is built, since SetFromRecord(5) looks up id 5.
            auto record = std::make_unique<LumexBuddyRecord>();
            record->m_id = 5;
            record->m_hairStyle = 1;
            record->m_hairColour = 3;
            collection.DeriveModelFit(record.get());
            collection.m_importedRecords.push_back(std::move(record));
            p->m_lumexBuddy = std::make_unique<LumexBuddy>(nullptr, &collection, 0.5f, &modelContext);
            p->m_lumexBuddy->SetFromRecord(5);
            p->m_hasLumexBuddy = true;
        }
        // Every part matrix the pose tests read must exist, with or without the attached model.
        for (int part : {PLAYER_PART__BODY, PLAYER_PART__LEGS, PLAYER_PART__HEAD, PLAYER_PART__LEFT_HAND,
                         PLAYER_PART__RIGHT_HAND, PLAYER_PART__LEFT_FOOT, PLAYER_PART__RIGHT_FOOT,
                         PLAYER_PART__LEFT_SHOULDER, PLAYER_PART__RIGHT_SHOULDER}) {
            EXPECT_NE(p->m_partMatrices[part], nullptr) << part;
        }
        return p;
    }

    void Hold(Player& p, int weaponClass)
    {
        testing::internal::CaptureStdout();   // an item without an icon file: its image error is expected
        weapon = std::make_unique<Equipment>(nullptr, EQUIPMENT_TYPE__WEAPON_RIGHT, weaponClass, ARMOR_CLASS__NONE,
                                             "Weapon", "", "WEAPON", "", 1, 0.0f);
        // The captured text is discarded. The capture is closed here so a later capture in the
        // test can start cleanly.
        testing::internal::GetCapturedStdout();
        // The character only borrows the pointer. The fixture owns the weapon until the next Hold
        // or the fixture's end.
        p.m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = weapon.get();
    }

    // The animation transform the pose code last wrote for that part.
    static glm::mat4 Part(const Player& p, int part) { return p.m_partMatrices[part]->animationTransform; }

    // P(part, degrees, axis): the part turned about its pivot on the attached model.
    static glm::mat4 P(const Player& p, BodyPartMatrices part, float degrees, const glm::vec3& axis)
    {
        // Uses kPosePi like Rot, so angles given to P and Rot agree.
        return p.GetBodyPartMatrix(part, degrees * kPosePi / 180.0f, axis);
    }
};

} // namespace battletest
