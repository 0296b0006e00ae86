#pragma once
// A game object with its world subsystems made as Init makes them, without a window or GPU: the
// camera, instanced renderer, particles, world objects, tile manager (with the map progression) and
// character manager over the build's media. State cues go to a recorder.

#include "game/TeskGame.h"
#include "AudioManager/SoundEvent.h"
#include "battle/Player.h"
#include "core/Camera.h"
#include "core/GameSoundSink.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"
#include "render/GpuMode.h"
#include "render/InstanceRenderer.h"
#include "render/ParticleSystem.h"
#include "support/FakeImageLoader.h"
#include "support/TestSupport.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace gametest {

struct RecordingGameSounds : GameSoundSink {
    std::vector<SoundEvent> events;
    void PlaySound(const SoundEvent& event) override { events.push_back(event); }
};

struct GameWorldFixture : testing::Test {
    testsupport::ScopedChdir cd {testsupport::BuildDir()};
    TeskGame game;
    FakeImageLoader images;   // the portraits and icons the characters load
    Light light;
    RecordingGameSounds sounds;

    void SetUp() override
    {
        SetGpuMode(GPU_MODE__OFF);
        std::srand(27);
        game.m_guiImageLoader = &images;
        game.m_gameSounds = &sounds;
        game.m_light = &light;
        game.m_camera = new Camera(nullptr);
        game.m_camera->LookAt(glm::vec3(14.0f, 14.0f, 16.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        game.m_cameraPresets[0] = glm::vec3(14.0f, 14.0f, 16.0f);
        game.m_lightOffset = glm::vec3(-48.0f, 33.0f, -24.0f);
        game.StoreCameraInAllModeSlots();
        game.m_instanceRenderer = new InstanceRenderer(nullptr, game.m_camera);
        game.CreateParticleSystem();
        game.CreateWorldObjects();
        game.CreateTileManager();
        game.CreateCharacterManager();
        game.LinkTilezonesToLevelLoading();
        game.CreateActionQueue();
        game.m_itemManager = new ItemManager();
        game.BuildItemTables();
        game.m_mapName = "map2";
        game.m_regionName = "region11";
        game.m_gameMode = GAME_MODE__GAME;
    }

    void TearDown() override
    {
        game.DestroyCharacterManager();
        game.DestroyActionQueue();
        game.DestroyTileManager();
        game.DestroyWorldObjects();
        game.DestroyParticleSystem();
        delete game.m_itemManager;
        game.m_itemManager = nullptr;
        delete game.m_instanceRenderer;
        game.m_instanceRenderer = nullptr;
        delete game.m_camera;
        game.m_camera = nullptr;
        game.m_light = nullptr;
        SetGpuMode(GPU_MODE__AUTO);
    }

    // A roster member of the warrior model (the roster owns it).
    Player* AddRosterMember(const std::string& name)
    {
        Player* p = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", name, 0, 0, 0, 2.5f,
                                                             glm::vec4(1.0f), -1);
        game.m_characterManager->AddToPartyRoster(p);
        return p;
    }
};

} // namespace gametest
