// The placement files beside wearable models and the part models they place: weapons in the hands,
// the helm and its helmet head, and armour parts that replace the character's own.
#include "battle/Player.h"

#include "battle/ModelConfig.h"
#include "core/Printable.h"
#include "render/QbtMatrix.h"
#include "render/QbtModel.h"
#include "world/ModelNames.h"

#include <cstdio>
#include <fstream>
#include <iterator>

bool Player::ReadConfigFile(const std::string& name, const char* missingWarning, std::string& bytes) const
{
    // The name is checked before it becomes part of a path. It returns true only when `bytes`
    // holds the whole file and the file is at most kModelConfigMaxBytes long.
    if (!IsValidModelName(name)) {
        std::printf("ERROR: Invalid model name - \"%s\".\n", Printable(name).c_str());
        return false;
    }
    const std::string path = kPlayerModelFolder + name + ".config";
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // The missing-file message is the caller's warning text followed by the raw name.
        std::printf("%s%s\n", missingWarning, name.c_str());
        return false;
    }
    // Placement files are a few lines; anything far larger is not one.
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (bytes.size() > kModelConfigMaxBytes) {
        std::printf("ERROR: Config file is larger than %zu bytes: %s\n", kModelConfigMaxBytes, path.c_str());
        bytes.clear();
        return false;
    }
    return true;
}

void Player::ReadModelConfig()
{
    std::string bytes;
    if (ReadConfigFile(m_qbtModelName, "Warning: Missing config file for player model: ", bytes)) {
        // The character's own config supplies the hand-armour pivots. ReloadBodyPartModels calls
        // this before the hand-armour config, so an armour config read later overrides them.
        ParseCharacterModelConfig(bytes, m_rightHandArmourPivot, m_leftHandArmourPivot);
    }
}

void Player::ReadWeaponConfig(const std::string& name, bool rightHand)
{
    std::string bytes;
    if (!ReadConfigFile(name, "Warning: Missing config file for weapon model: ", bytes)) {
        return;
    }
    // The parser is told which hand this is. Only the left hand takes the attach part and its
    // angles; with no part name or no model the attach part is null.
    const WeaponConfig config = ParseWeaponConfig(bytes, !rightHand);
    WeaponPlacement& hand = rightHand ? m_rightWeapon : m_leftWeapon;
    hand.m_pivot = config.pivot;
    hand.m_scale = config.scale;
    hand.m_trailPointA = config.trailPointA;
    hand.m_trailPointB = config.trailPointB;
    hand.m_trailColour = config.trailColour;
    if (!rightHand) {
        hand.m_attachPart =
            config.attachPartName.empty() || !m_model ? nullptr : m_model->GetMatrixByName(config.attachPartName);
        hand.m_attachAngleZ = config.attachAngleZ;
        hand.m_attachAngleX = config.attachAngleX;
    }
}

void Player::ReadHelmConfig(const std::string& name)
{
    // Cleared first, so a missing or unreadable helm config leaves the hair shown.
    m_helmHidesHair = false;
    std::string bytes;
    if (ReadConfigFile(name, "Warning: Missing config file for helm armor model: ", bytes)) {
        ParseHelmConfig(bytes, m_helmHidesHair, m_helmScale, m_helmPivot);
    }
}

void Player::ReadHandArmourConfig(const std::string& name)
{
    std::string bytes;
    if (ReadConfigFile(name, "Warning: Missing config file for hands armor model: ", bytes)) {
        ParseLimbArmourConfig(bytes, m_rightHandArmourPivot, m_leftHandArmourPivot, m_handArmourScale);
    }
}

void Player::ReadFootArmourConfig(const std::string& name)
{
    std::string bytes;
    if (ReadConfigFile(name, "Warning: Missing config file for feet armor model: ", bytes)) {
        ParseLimbArmourConfig(bytes, m_rightFootArmourPivot, m_leftFootArmourPivot, m_footArmourScale);
    }
}

void Player::ReadBodyArmourConfig(const std::string& name)
{
    std::string bytes;
    if (ReadConfigFile(name, "Warning: Missing config file for body armor model: ", bytes)) {
        ParseBodyArmourConfig(bytes, m_bodyArmourPivot, m_rightBodyArmourPivot, m_leftBodyArmourPivot,
                              m_bodyArmourScale);
    }
}

void Player::LoadWeaponModel(WeaponPlacement& hand, const std::string& name, bool rightHand)
{
    // The old model goes first and the name is stored even when it is invalid, so an empty or bad
    // name leaves the hand empty and ReloadBodyPartModels retries the same name.
    hand.m_model.reset();
    hand.m_modelName = name;
    if (name.empty()) {
        return;
    }
    // The config is read before the validity check because ReadConfigFile prints the invalid-name
    // error itself.
    ReadWeaponConfig(name, rightHand);
    if (!IsValidModelName(name)) {
        return;   // ReadWeaponConfig has said so
    }
    // Not scaled here: the hand's matrix applies the weapon scale.
    hand.m_model = std::make_unique<QbtModel>(m_renderer, nullptr);
    hand.m_model->Load(kPlayerModelFolder + name + ".qbt");
}

void Player::LoadRightWeaponModel(const std::string& name)
{
    LoadWeaponModel(m_rightWeapon, name, true);
}

void Player::LoadLeftWeaponModel(const std::string& name)
{
    LoadWeaponModel(m_leftWeapon, name, false);
}

void Player::LoadHelmModel(const std::string& name)
{
    m_helmModel.reset();
    m_helmModelName = name;
    if (!name.empty()) {
        if (IsValidModelName(name)) {
            // The helm is scaled 0.001 above the character.
            m_helmModel = LoadModel(name, m_modelScale + 0.001f, false);
        } else {
            std::printf("ERROR: Invalid model name - \"%s\".\n", Printable(name).c_str());
        }
        ReadHelmConfig(name);
        if (m_helmHidesHair) {
            auto helmetHead = std::make_unique<QbtModel>(m_renderer, nullptr);
            if (!helmetHead->Load(m_helmetHeadModelPath)) {
                std::printf("WARNING: Trying to load a 'no-hair' head model for character: '%s' but the QBT load "
                            "didn't not succeed!\n",
                            m_qbtModelName.c_str());
            } else if (!m_headSwapped) {
                helmetHead->SetScale(m_modelScale);
                QbtMatrix* own = m_model ? m_model->GetMatrixByName("Head") : nullptr;
                QbtMatrix* donor = helmetHead->GetMatrixByName("Head");
                if (own && donor) {
                    m_model->MoveMatrixInto(*own, *donor);
                    m_headSwapped = true;
                }
            }
            // The Head part now holds what the donor had; the emptied donor goes.
            m_helmetHeadModel.reset();
        }
    }
    // When the helm is removed or no longer hides hair, the character's own Head is copied back
    // from its own model file, and the flag allows a later swap.
    if ((name.empty() || !m_helmHidesHair) && m_headSwapped) {
        CopyArmourParts(m_qbtModelName, {"Head"});
        m_helmetHeadModel.reset();
        m_headSwapped = false;
    }
}

void Player::CopyArmourParts(const std::string& name, std::initializer_list<const char*> parts)
{
    // The donor model is loaded only for the length of this call. Parts that are missing on either
    // side are skipped, and the donor is destroyed when it goes out of scope.
    if (!m_model || !IsValidModelName(name)) {
        return;
    }
    auto donor = std::make_unique<QbtModel>(m_renderer, nullptr);
    donor->Load(kPlayerModelFolder + name + ".qbt");
    for (const char* part : parts) {
        QbtMatrix* own = m_model->GetMatrixByName(part);
        QbtMatrix* from = donor->GetMatrixByName(part);
        if (own && from) {
            m_model->MoveMatrixInto(*own, *from);
        }
    }
}

void Player::LoadArmourModel(std::string name, std::string& modelName, std::initializer_list<const char*> parts,
                             std::initializer_list<glm::vec3*> pivots, void (Player::*readConfig)(const std::string&))
{
    // An empty name means going back to the character's own parts.
    if (name.empty()) {
        name = m_qbtModelName;
    }
    // The own parts are in place from construction on until an armour piece replaces them.
    const bool ownInPlace = modelName.empty() || modelName == m_qbtModelName;
    modelName = name;
    if (!(ownInPlace && name == m_qbtModelName)) {
        CopyArmourParts(name, parts);
    }
    // Pivots are zeroed before the config is read, so a missing config leaves zero pivots rather
    // than the previous armour's.
    for (glm::vec3* pivot : pivots) {
        *pivot = glm::vec3(0.0f);   // the scale is kept
    }
    (this->*readConfig)(name);
}

void Player::LoadBodyArmourModel(std::string name)
{
    LoadArmourModel(std::move(name), m_bodyArmourModelName, {"Body", "Legs", "Left_Shoulder", "Right_Shoulder"},
                    {&m_bodyArmourPivot, &m_leftBodyArmourPivot, &m_rightBodyArmourPivot},
                    &Player::ReadBodyArmourConfig);
}

void Player::LoadHandArmourModel(std::string name)
{
    LoadArmourModel(std::move(name), m_handArmourModelName, {"Left_Hand", "Right_Hand"},
                    {&m_leftHandArmourPivot, &m_rightHandArmourPivot}, &Player::ReadHandArmourConfig);
}

void Player::LoadFootArmourModel(std::string name)
{
    LoadArmourModel(std::move(name), m_footArmourModelName, {"Left_Foot", "Right_Foot"},
                    {&m_leftFootArmourPivot, &m_rightFootArmourPivot}, &Player::ReadFootArmourConfig);
}

void Player::ReloadBodyPartModels()
{
    if (!m_qbtModelName.empty() && m_model && IsValidModelName(m_qbtModelName)) {
        // The attach pointer is cleared before the unload, because it points into the old model.
        m_leftWeapon.m_attachPart = nullptr;   // a part of the model about to go
        m_model->Unload();
        if (m_model->Load(kPlayerModelFolder + m_qbtModelName + ".qbt")) {
            m_model->SetScale(m_modelScale);
        }
        for (int i = 0; i < kPlayerPartCount; ++i) {
            // The part pointers are fetched again from the reloaded model, since the old ones
            // belonged to the unloaded matrices.
            m_partMatrices[i] = m_model->GetMatrixByName(kPlayerPartNames[i]);
        }
        // The fresh model has its own head again.
        m_headSwapped = false;
        ReadModelConfig();
    }
    // Weapons are reloaded from their stored names; LoadWeaponModel also re-reads each weapon
    // config.
    for (WeaponPlacement* hand : {&m_rightWeapon, &m_leftWeapon}) {
        if (!hand->m_modelName.empty()) {
            LoadWeaponModel(*hand, hand->m_modelName, hand == &m_rightWeapon);
        }
    }
    if (!m_helmModelName.empty()) {
        // Only the armour configs are re-read, and they come after ReadModelConfig, so armour
        // pivots win over the character's own.
        ReadHelmConfig(m_helmModelName);
    }
    if (!m_handArmourModelName.empty()) {
        ReadHandArmourConfig(m_handArmourModelName);
    }
    if (!m_footArmourModelName.empty()) {
        ReadFootArmourConfig(m_footArmourModelName);
    }
    if (!m_bodyArmourModelName.empty()) {
        ReadBodyArmourConfig(m_bodyArmourModelName);
    }
    DressLumexBuddyArmour();
}
