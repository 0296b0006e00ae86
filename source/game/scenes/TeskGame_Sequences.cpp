// The scene sequencer's effects on the game and the scripted sequences the battle flow and the menus
// play: the battle start, the two flyovers and the debug screen flash.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "characters/LumexBuddy.h"
#include "core/Camera.h"
#include "core/Easing.h"
#include "core/Random.h"
#include "gui/GuiEnums.h"
#include "party/CharacterManager.h"
#include "render/FloatingTextManager.h"
#include "render/InstanceRenderer.h"
#include "render/ParticleSystem.h"
#include "scene/DialogBox.h"
#include "world/ObjectManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <algorithm>

namespace {

// Turns the scene sequencer's events into game effects and plays the fixed sequences built from
// them. FireSceneEvent dispatches on the event type, and each type makes one change: to the
// camera, the fades, the banner, the music, the GUI mode or a level load. Several effects are
// skipped while their own animation runs, so an overlapping event is dropped rather than
// restarted. StartBattleScene, reached through START_BATTLE, resets the rosters, rebuilds the map,
// places every character on its tile and sets the turn order. Both flyovers share
// PlayFlyoverEvents and are refused while m_flyoverQueued is set. DrawSceneTexts places held texts
// exactly as TEXT_POPUP places its floating text.
constexpr float kSceneBannerTravel = 550.0f;
constexpr float kSceneBannerDrop = 165.0f;   // the banner's anchor below the window's top edge
// Used only for the fallback tile centre when no tile exists at a character's cell.
constexpr float kSceneCellSize = 2.4f;
constexpr float kSceneCameraTurn = 90.0f;    // degrees of a CAMERA_ROTATE
// Height the flyover pan climbs above the camera's current position.
constexpr float kSceneFlyoverRise = 20.0f;

// The grey world (instances and particles) towards grey or back, each unless its own fade runs (the
// fades refuse a start while they run).
void FadeSceneWorld(InstanceRenderer* instances, ParticleSystem* particles, bool toGrey, float duration, float hold)
{
    // Each null renderer is skipped on its own, so the other still fades.
    if (instances) {
        instances->StartGreyscaleFade(toGrey, duration, hold);
    }
    if (particles) {
        particles->StartGreyscaleFade(toGrey, duration, hold);
    }
}

void StartSceneScreenFade(ScreenFade& fade, bool toBlack, float duration)
{
    // A fade already running is left alone. The start value is 0 towards black and 1 back from it.
    if (fade.active) {
        return;
    }
    fade.active = true;
    fade.rising = toBlack;
    fade.elapsed = 0.0f;
    fade.duration = duration;
    fade.value = toBlack ? 0.0f : 1.0f;
    fade.easing = EaseInOutQuad;
}

} // namespace

void TeskGame::PlayFlyoverEvents()
{
    // The screen darkens while the camera rises 20 units; the flag keeps it to one per level.
    SceneSequencer& s = *m_sceneSequencer;
    // The eye is captured before the sequence is cleared. From (3,12,-4), the pan targets
    // (3,32,-4).
    const glm::vec3 eye = m_camera->m_position;
    s.Clear();
    s.AddEvent(0.75f, 6.5f, 0.0f, SCENE_EVENT__HOLD);
    s.AddEvent(0.75f, 5.0f, 0.0f, SCENE_EVENT__SCREEN_FADE_OUT);
    s.AddEvent(2.25f, 5.0f, 0.0f, SCENE_EVENT__CAMERA_PAN, eye, eye + glm::vec3(0.0f, kSceneFlyoverRise, 0.0f));
    s.Play();
    // The battle HUD fade is reset to its default state while the flyover plays.
    m_battleHudFade = PanelFade {};
    m_flyoverQueued = true;
    // The won or lost screen fades out while the camera rises.
    m_resultsClosing = true;
    m_resultsFadeTimer = 0.0f;
    m_resultsFadeDuration = 1.5f;
}

void TeskGame::CreateSceneSequencer()
{
    // Destroying first means a repeated create does not leave an earlier sequencer behind.
    // Deleting a null pointer does nothing.
    DestroySceneSequencer();
    m_sceneSequencer = new SceneSequencer(this);
}

void TeskGame::DestroySceneSequencer()
{
    delete m_sceneSequencer;
    m_sceneSequencer = nullptr;
}

void TeskGame::FireSceneEvent(SceneEvent& event)
{
    switch (event.m_type) {
    case SCENE_EVENT__CAMERA_MOVE:
        if (m_camera) {
            // CAMERA_MOVE snaps at once with world up. CAMERA_PAN instead jumps to the start and
            // eases to the target.
            m_camera->LookAt(event.m_position, event.m_target, glm::vec3(0.0f, 1.0f, 0.0f));
        }
        break;
    case SCENE_EVENT__CAMERA_PAN:
        // A pan is skipped while any camera move is active, so it never cuts into a running one.
        if (m_camera && !m_camera->m_moveActive) {
            m_camera->m_position = event.m_position;
            m_camera->StartMove(event.m_target, event.m_duration, EaseInOutQuad);
        }
        break;
    case SCENE_EVENT__CAMERA_ROTATE:
        if (!m_orbitTween.active) {
            // Starts only when no orbit tween runs, turning by kSceneCameraTurn over the event's
            // duration.
            m_orbitTween = ValueTween {true, 0.0f, event.m_duration, kSceneCameraTurn, 0.0f, EaseInOutQuad};
        }
        break;
    case SCENE_EVENT__SCREEN_FADE_OUT:
        StartSceneScreenFade(m_screenFade, true, event.m_duration);
        break;
    case SCENE_EVENT__SCREEN_FADE_IN:
        StartSceneScreenFade(m_screenFade, false, event.m_duration);
        break;
    case SCENE_EVENT__WORLD_FADE_IN:
    case SCENE_EVENT__WORLD_FADE_OUT: {
        // FADE_OUT greys the world and FADE_IN restores colour. The event's value is the hold
        // passed to each fade.
        const bool toGrey = event.m_type == SCENE_EVENT__WORLD_FADE_OUT;
        FadeSceneWorld(m_instanceRenderer, m_particleSystem, toGrey, event.m_duration, event.m_value);
        if (m_characterManager) {
            for (Player* character : m_characterManager->m_characters) {
                // Only team 0 characters fade with the world. Other teams keep their colour.
                if (character->m_team == 0) {
                    character->StartGreyscaleFade(toGrey, event.m_duration, event.m_value);
                }
            }
        }
        break;
    }
    case SCENE_EVENT__TEAM_BLINK:
        // Always blinks team 1, and never restarts a blink that is still running.
        if (m_characterManager && !m_characterManager->m_teamBlinkActive) {
            m_characterManager->m_teamBlinkActive = true;
            m_characterManager->m_teamBlinkTeam = 1;
            m_characterManager->m_teamBlinkTimer = 0.0f;
            m_characterManager->m_teamBlinkDuration = event.m_duration;
        }
        break;
    case SCENE_EVENT__TEXT_POPUP:
        if (m_floatingTextManager) {
            // Measured from the horizontal centre and the window's bottom edge. At 1280x720 with
            // offset (100,200), the point is (540,520). The same point is passed twice, and the
            // fade-in flag is passed with its negation.
            const glm::vec2 p(m_windowWidth / 2.0f - event.m_screenOffset.x, m_windowHeight - event.m_screenOffset.y);
            m_floatingTextManager->AddText(event.m_text, p, p, event.m_sizeA, event.m_sizeB, event.m_colour,
                                           event.m_fadeIn, !event.m_fadeIn, false, event.m_duration);
        }
        break;
    case SCENE_EVENT__BANNER_IN:
    case SCENE_EVENT__BANNER_OUT:
        // Unlike most effects, the banner has no running guard: each event restarts it. At 720
        // high, it anchors at (640,555).
        m_banner.active = true;
        m_banner.showing = event.m_type == SCENE_EVENT__BANNER_IN;
        m_banner.elapsed = 0.0f;
        m_banner.duration = event.m_duration;
        m_banner.delayElapsed = 0.0f;
        m_banner.delay = event.m_value;
        m_banner.fullWidth = kSceneBannerTravel;
        m_banner.centreX = m_windowWidth / 2.0f;
        m_banner.centreY = m_windowHeight - kSceneBannerDrop;
        break;
    case SCENE_EVENT__MUSIC_FADE_OUT:
        FadeOutMusic();
        break;
    case SCENE_EVENT__PLACEMENT_MUSIC:
        PlayPlacementMusic();
        break;
    case SCENE_EVENT__BATTLE_MUSIC:
        PlayBattleMusic(m_gameZone);
        break;
    case SCENE_EVENT__PARTY_ROSTER:
        BuildPartyRosterStage();
        m_gameMode = GAME_MODE__PARTY_ROSTER;
        SetGameState(GAME_STATE__PARTY_ROSTER_SELECTION);
        // The panel is shown only if not already visible, so it is not toggled again.
        if (!m_targetCharacterFade.visible) {
            SetTargetCharacterPanelVisible(true);
        }
        BuildGuiPage(GUI_PAGE__PARTY_ROSTER_SCREEN);
        break;
    case SCENE_EVENT__FRONTEND:
        if (m_tileManager) {
            // The front end empties the tiles and characters before returning to the main menu and
            // dropping the roster page.
            m_tileManager->ClearTiles();
        }
        if (m_characterManager) {
            m_characterManager->ClearCharacters();
        }
        m_gameMode = GAME_MODE__FRONT_END;
        if (!m_mainMenuFade.visible) {
            SetMainMenuPanelVisible(true, false);
        }
        BuildGuiPage(GUI_PAGE__MAIN_MENU);
        RemoveGuiPage(GUI_PAGE__PARTY_ROSTER_SCREEN);
        break;
    case SCENE_EVENT__BATTLE_MAP:
        if (m_objectManager) {
            m_objectManager->Clear();
        }
        if (m_tileManager) {
            // Revealing is done both before and after the map is rebuilt. The highlight fade
            // restarts from zero with a 0.25 unit.
            m_tileManager->RevealTilesAroundCharacter(nullptr);
            m_tileManager->m_highlightFadeClock = 0.0f;
            m_tileManager->m_highlightFadeUnit = 0.25f;
            m_tileManager->m_highlightsShown = true;
        }
        m_gameMode = GAME_MODE__GAME;
        // The steps run in order: state, options, level, empty map, placement tiles, then camera.
        // The camera is stored in every mode slot last, so each slot holds the centred view.
        SetGameState(GAME_STATE__SETUP_BATTLE);
        ApplySavedOptions();
        LoadLevel();
        CreateEmptyMap(false);
        SetupPlacementTiles();
        CenterCameraOnMap();
        if (m_tileManager) {
            m_tileManager->RevealTilesAroundCharacter(nullptr);
        }
        PlayPlacementMusic();
        StoreCameraInAllModeSlots();
        break;
    case SCENE_EVENT__EXPLORATION:
        if (m_objectManager) {
            m_objectManager->Clear();
        }
        m_gameMode = GAME_MODE__GAME;
        SetGameState(GAME_STATE__EXPLORATION);
        ApplySavedOptions();
        LoadLevel();
        // Exploration passes true to CreateEmptyMap, where the battle map passes false, and it
        // needs no placement tiles.
        CreateEmptyMap(true);
        CenterCameraOnMap();
        ResetExplorationCamera();
        StoreCameraInAllModeSlots();
        if (m_characterManager && m_characterManager->m_currentCharacter) {
            // The character's tile zone is refreshed before the tile manager recomputes its zones.
            m_characterManager->m_currentCharacter->UpdateTileZone();
        }
        if (m_tileManager) {
            m_tileManager->UpdateTilezones(0.0f, true);
            m_tileManager->RevealTilesAroundCharacter(nullptr);
        }
        PlayExplorationMusic();
        break;
    case SCENE_EVENT__START_BATTLE:
        StartBattleScene();
        break;
    case SCENE_EVENT__GRID_CURSOR:
        if (m_tileManager) {
            // Cell (4,3) is clamped to the grid, so a 3x2 grid gives (2,1).
            m_tileManager->SetOpponentCursorGridPosition(std::min(m_tileManager->m_gridTilesX - 1, 4),
                                                         std::min(m_tileManager->m_gridTilesY - 1, 3));
        }
        break;
    case SCENE_EVENT__BACKGROUND_COLOURS:
        // Entries 0 and 2 share one colour, and 1 and 3 share the other.
        m_backgroundColours[0] = glm::vec4(0.1f, 0.2f, 0.3f, 1.0f);
        m_backgroundColours[1] = glm::vec4(0.5f, 0.6f, 0.7f, 1.0f);
        m_backgroundColours[2] = glm::vec4(0.1f, 0.2f, 0.3f, 1.0f);
        m_backgroundColours[3] = glm::vec4(0.5f, 0.6f, 0.7f, 1.0f);
        break;
    case SCENE_EVENT__KOBIT_MODEL:
        // Recording restarts from the first viewer index with every timer at zero.
        m_viewerRecording = true;
        m_viewerClock = 0.0f;
        m_viewerIndex = 0;
        m_viewerAdvanceTimer = 0.0f;
        StartViewerRecord(0);
        break;
    default:
        // HOLD and the types without an effect only keep the sequence running.
        break;
    }
}

void TeskGame::StartBattleScene()
{
    // 1. The battle characters start fresh.
    if (m_characterManager) {
        for (Player* p : m_characterManager->m_partyRoster) {
            p->ResetForBattle();
        }
        for (Player* p : m_characterManager->m_opponentRoster) {
            p->ResetForBattle();
        }
    }
    // 2. A battle that had already begun gets its map rebuilt.
    if (m_tileManager && m_characterManager && m_characterManager->m_currentCharacter) {
        m_tileManager->ClearTiles();
        m_tileManager->ClearRegion();
        CreateEmptyMap(false);
    }
    // 3.-4. Camera on the map, the world's colour back at once.
    CenterCameraOnMap();
    // The 0.01 s duration brings the colour back almost at once. Both fades are still refused if
    // one is running.
    FadeSceneWorld(m_instanceRenderer, m_particleSystem, false, 0.01f, 0.0f);
    // The later steps need both managers. Without either, only the camera and the world fade have
    // happened.
    if (!m_tileManager || !m_characterManager) {
        return;
    }
    TileManager& tiles = *m_tileManager;
    CharacterManager& characters = *m_characterManager;
    // 5. The cursor to the grid centre.
    tiles.SetCursorGridPosition(tiles.m_gridTilesX / 2, tiles.m_gridTilesY / 2);
    // 6. The map's enemies outside a match.
    if (!m_multiplayerMatch) {
        LoadEnemies();
    }
    // 7. One of the map's three intro dialogs, started by the battle flow once this sequence has ended.
    if (m_dialogBox) {
        // The battle's own random source seeds the choice when set, otherwise RandomUInt32 does.
        // An empty name imports nothing.
        const std::string intro = MakeIntroDialogName(m_mapName, m_battleRandom ? m_battleRandom() : RandomUInt32());
        if (!intro.empty()) {
            m_dialogBox->Import(intro);
        }
    }
    // 8. Every battle character onto the centre of its cell's tile.
    for (Player* p : characters.m_characters) {
        const int width = tiles.m_gridTilesX;
        // Splits the node index row by row. With width 8, node 19 gives (3,2); a zero width puts
        // everything at (0,0).
        const int x = width > 0 ? p->m_currentNode % width : 0;
        const int y = width > 0 ? p->m_currentNode / width : 0;
        const Tile* tile = tiles.GetTileAt(x, y);
        // The fallback is the cell centre at base tile height. Cell (3,2) gives x 8.4 and z 6.0.
        const glm::vec3 centre = tile ? tile->position
                                      : glm::vec3(x * kSceneCellSize + kSceneCellSize / 2.0f, tiles.m_baseTileHeight,
                                                  y * kSceneCellSize + kSceneCellSize / 2.0f);
        p->m_position = centre;
        // The start position is set too, so the battle begins from the tile centre.
        p->m_startPosition = centre;
    }
    // 9. The turn order.
    if (m_multiplayerMatch) {
        characters.SetupMultiplayerTurnScores();
    } else {
        characters.SetInitialTurnScores();
    }
    // Turn scores are set before the first turn advances and the queue is rebuilt.
    characters.AdvanceTurn(false, false, false);
    RebuildTurnQueue(true);
}

void TeskGame::PlayBattleStartSequence()
{
    if (!m_sceneSequencer) {
        return;
    }
    // In list order: the battle starts and its music plays on the first update.
    m_sceneSequencer->PlaySteps({{0.0f, 2.0f, SCENE_EVENT__HOLD},
                                 {0.1f, 0.5f, SCENE_EVENT__WORLD_FADE_IN},
                                 {0.0f, 1.0f, SCENE_EVENT__START_BATTLE},
                                 {0.0f, 1.0f, SCENE_EVENT__BATTLE_MUSIC}});
}

void TeskGame::PlayCameraFlyover()
{
    if (m_flyoverQueued || !m_sceneSequencer || !m_camera) {
        return;
    }
    // Only the battle flyover covers the screen with a transition. The front-end flyover instead
    // clears the game state after queueing.
    StartCoveringTransition(m_screenTransition, 4.0f, 1.1f);
    PlayFlyoverEvents();
}

void TeskGame::PlayFrontEndFlyover()
{
    if (m_flyoverQueued || !m_sceneSequencer || !m_camera) {
        return;
    }
    PlayFlyoverEvents();
    SetGameState(GAME_STATE__NO_STATE);
}

void TeskGame::PlayScreenQuadEffect()
{
    if (!m_sceneSequencer) {
        return;
    }
    // A fade to black, a near-instant fade back, then the kobit model viewer starts recording.
    m_sceneSequencer->PlaySteps({{0.0f, 1.5f, SCENE_EVENT__HOLD},
                                 {0.0f, 1.0f, SCENE_EVENT__SCREEN_FADE_OUT},
                                 {1.25f, 0.01f, SCENE_EVENT__SCREEN_FADE_IN},
                                 {1.25f, 0.0f, SCENE_EVENT__KOBIT_MODEL}});
}

void TeskGame::DrawSceneTexts()
{
    if (!m_sceneSequencer) {
        return;
    }
    for (const SceneEvent* text : m_sceneSequencer->GetHeldTexts()) {
        const glm::vec2 p(m_windowWidth / 2.0f - text->m_screenOffset.x, m_windowHeight - text->m_screenOffset.y);
        // The event's colour is copied field by field into the GUI colour and drawn over a black
        // shadow.
        const GuiColour colour {text->m_colour.r, text->m_colour.g, text->m_colour.b, text->m_colour.a};
        DrawShadowedText("memo", text->m_sizeA, text->m_sizeB, colour, GuiColour {0.0f, 0.0f, 0.0f, 1.0f}, p.x, p.y,
                         text->m_text.c_str(), true, false);
    }
}
