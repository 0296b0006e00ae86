// The game object's battle characters: the character manager, what its characters read of the game,
// and the characters' parts of the frame render.
#include "game/TeskGame.h"

#include "AudioManager/AudioManager.h"
#include "AudioManager/SoundEvent.h"
#include "battle/Player.h"
#include "battle/ProjectileManager.h"
#include "characters/CharacterOverlays.h"
#include "core/Camera.h"
#include "gui/GuiCanvas.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "render/FloatingTextManager.h"
#include "render/ModelDrawLog.h"
#include "scene/DialogBox.h"
#include "world/TileManager.h"

#include <algorithm>

namespace {

// The characters' overhead texts in the outlined title fonts (plain ones in "arial"), their images as
// GUI images.
class GameCharacterOverlays : public CharacterOverlaySink {
public:
    // Turns each overlay item from the characters into a GUI image, a plain text or an outlined
    // text drawn by the game.
    explicit GameCharacterOverlays(TeskGame& game) : m_game(game) {}

    void DrawOverlay(const OverlayItem& item) override
    {
        if (item.isImage) {
            const OverlayImage& i = item.image;
            // Centre from the bottom-left to a top-left corner from the top-left.
            const float top = static_cast<float>(m_game.m_windowHeight) - i.centre.y - i.size.y * 0.5f;
            m_game.DrawGuiImage(i.centre.x - i.size.x * 0.5f, top, i.size.x, i.size.y, i.alpha, i.image);
            return;
        }
        const OverlayText& t = item.text;
        if (t.plain) {
            m_game.DrawText("arial", t.size, GuiColour {t.face.r, t.face.g, t.face.b, t.face.a}, t.anchor.x, t.anchor.y,
                            t.text.c_str(), t.align == OVERLAY_ALIGN__CENTRE, t.align == OVERLAY_ALIGN__RIGHT);
            return;
        }
        // The first font draws the face and the second the backing, in the item's back and face
        // colours.
        m_game.DrawOutlinedText("screenloggercoolot", "screenloggercoolbackot", t.size,
                                GuiColour {t.back.r, t.back.g, t.back.b, t.back.a},
                                GuiColour {t.face.r, t.face.g, t.face.b, t.face.a}, t.anchor.x, t.anchor.y,
                                t.text.c_str(), t.align == OVERLAY_ALIGN__CENTRE, t.align == OVERLAY_ALIGN__RIGHT);
    }
    int GetStatusEffectIcon(int statusEffect) const override { return m_game.GetStatusEffectIcon(statusEffect); }

private:
    TeskGame& m_game;
};

constexpr glm::vec4 kOwnedObjectOutline {1.0f, 1.0f, 1.0f, 1.0f};
// A character's stencil reference: its index + 2 (0 is the clear value, 1 is left free).
constexpr int kCharacterStencilBase = 2;

} // namespace

void TeskGame::CreateCharacterManager()
{
    // The context holds pointers into the game's own fields rather than copies, so characters read
    // the live values. The game must outlive the manager.
    m_characterContext.onlineOnlyBuild = &m_onlineOnlyBuild;
    m_characterContext.multiplayerMatch = &m_multiplayerMatch;
    m_characterContext.gameState = &m_gameState;
    m_characterContext.guiImageLoader = &m_guiImageLoader;
    m_characterContext.skillDatabase = &m_skillDatabase;
    m_characterContext.itemManager = &m_itemManager;
    m_characterContext.lumexBuddyDatabase = &m_lumexBuddyDatabase;
    m_characterContext.lumexBuddyContext = &m_lumexBuddyContext;
    m_characterContext.equipChangeOpen = &m_equipChangeFade.visible;
    m_characterContext.equipChangeSlot = &m_selectedEquipSlot;
    m_characterContext.menuCursor = &m_menuCursor;
    m_characterContext.listScrollOffset = &m_listScrollOffset;
    m_characterContext.equipListKind = &m_equipListKind;
    m_characterContext.listTab = &m_listTab;
    m_characterContext.gameMode = &m_gameMode;
    m_characterContext.mapName = &m_mapName;
    m_characterContext.turnState = &m_turnState;
    m_characterContext.random = &m_battleRandom;
    m_characterContext.floatingTexts = &m_floatingTextManager;
    m_characterContext.pendingActionTile = &m_pendingTargetTile;
    m_characterContext.regionMode = &m_mapFilesEnabled;
    // These callbacks capture the game, so they act on whatever its state is when a character
    // calls them.
    m_characterContext.startCameraShake = [this](float duration, float interval, float amplitude) {
        StartCameraShake(duration, interval, amplitude);
    };
    m_characterContext.setActionBannerVisible = [this](bool visible) { SetActionBannerPanelVisible(visible); };
    // The overlays object is created here and deleted in DestroyCharacterManager, after the
    // context has let go of it.
    m_characterOverlays = new GameCharacterOverlays(*this);
    m_characterContext.overlays = m_characterOverlays;

    m_characterManager = new CharacterManager(m_renderer, m_tileManager, m_camera);
    m_characterManager->m_particleSystem = m_particleSystem;
    m_characterManager->m_projectileManager = m_projectileManager;
    m_characterManager->m_objectManager = m_objectManager;
    m_characterManager->m_trailManager = m_trailManager;
    m_characterManager->m_context = &m_characterContext;
    m_characterManager->m_playSound = [](SoundEvent event) { AudioManager::GetInstance()->PlaySound(std::move(event)); };
    // The tile manager gets a back-pointer to the manager; DestroyCharacterManager clears it
    // before deleting.
    if (m_tileManager) {
        m_tileManager->m_characterManager = m_characterManager;
    }
    // A character the manager deletes leaves the roster screen and the target previews first.
    m_characterManager->m_characterDeleted = [this](const Player* character) {
        if (m_rosterCharacter == character) {
            m_rosterCharacter = nullptr;
        }
        if (m_placementPanelCharacter == character) {
            m_placementPanelCharacter = nullptr;
        }
        m_actionTargets.erase(std::remove(m_actionTargets.begin(), m_actionTargets.end(), character),
                              m_actionTargets.end());
        m_placedCharacters.erase(std::remove(m_placedCharacters.begin(), m_placedCharacters.end(), character),
                                 m_placedCharacters.end());
        // Queued actions it owns, carries out or follows, and its turn-queue entries.
        if (m_actionQueue) {
            m_actionQueue->ForgetCharacter(character);
        }
        if (m_projectileManager) {
            m_projectileManager->ForgetOwner(character);
        }
        if (m_dialogBox) {
            m_dialogBox->ForgetCharacter(character);
        }
    };
    // Clears the party roster only while a manager exists; it becomes a no-op once the manager is
    // gone.
    m_clearPartyRoster = [this]() {
        if (m_characterManager) {
            m_characterManager->ClearPartyRoster();
        }
    };
}

void TeskGame::DestroyCharacterManager()
{
    // Back-pointers and the game's character references are cleared before the delete. Afterwards
    // no holder keeps a deleted manager or character.
    if (m_tileManager) {
        m_tileManager->m_characterManager = nullptr;
    }
    if (m_floatingTextManager) {
        m_floatingTextManager->m_characterManager = nullptr;
    }
    m_rosterCharacter = nullptr;
    m_placementPanelCharacter = nullptr;
    m_actionTargets.clear();
    m_clearPartyRoster = nullptr;
    delete m_characterManager;
    m_characterManager = nullptr;
    if (m_actionQueue) {
        m_actionQueue->m_characterManager = nullptr;
    }
    // The context drops the overlays before they are deleted, so no character can reach a freed
    // sink.
    m_characterContext.overlays = nullptr;
    delete m_characterOverlays;
    m_characterOverlays = nullptr;
}

CharacterDrawState TeskGame::GetCharacterDrawState() const
{
    // Gathers the game state that character drawing reads into one value, built afresh on each
    // call.
    CharacterDrawState state;
    state.gameMode = m_gameMode;
    state.gameState = m_gameState;
    state.turnState = m_turnState;
    state.selected = m_rosterCharacter;
    state.selectionFlag = m_turnMenuOpening;
    state.attackTargets = m_actionTargets;
    state.turnMenuAlpha = m_turnMenuFade.alpha;
    state.activeCharacterAlpha = m_activeCharacterFade.alpha;
    state.targetCharacterAlpha = m_targetCharacterFade.alpha;
    state.targetPreviewAlpha = m_targetPreviewFade.alpha;
    state.enemyOutlines = m_enemyOutlines;
    state.battleWon = m_battleWon;
    state.battleLost = m_battleLost;
    state.windowHeight = m_windowHeight;
    state.mouseControls = m_mouseControls;
    state.placedCount = m_placedCount;
    state.placementCount = m_placementCount;
    state.mapName = m_mapName;
    return state;
}

CharacterPassView TeskGame::GetCharacterPassView() const
{
    CharacterPassView view;
    view.camera = m_camera;
    view.light = m_light;
    // The light eye, target and shadow map are filled only when both a camera and a light exist.
    // Otherwise they keep the view's defaults.
    if (m_camera && m_light) {
        const ShadowParameters s = GetShadowParameters();
        view.lightEye = s.lightPosition;
        view.lightTarget = s.lightTarget;
        view.shadowMap = s.shadowMap;
    }
    return view;
}

void TeskGame::RenderCharacterMasks()
{
    if (!m_characterManager || !m_camera || !m_light) {
        return;
    }
    const ShadowParameters s = GetShadowParameters();
    for (Player* character : m_characterManager->m_characters) {
        // During battle setup, the computer's characters get no mask.
        if (m_gameState == GAME_STATE__SETUP_BATTLE && character->IsAIControlled()) {
            continue;
        }
        character->RenderMask(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.shadowMap);
    }
}

void TeskGame::RenderCharacterIndicators()
{
    if (!m_characterManager || !m_camera || !m_light) {
        return;
    }
    const ShadowParameters s = GetShadowParameters();
    for (Player* character : m_characterManager->m_characters) {
        character->RenderDirectionIndicator(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.extent, s.shadowMap);
    }
    Player* current = m_characterManager->m_currentCharacter;
    // The current-character indicator shows only on a human turn in the no-action state, outside
    // setup and the map editor, and when no reveal is running.
    if (current && !current->IsAIControlled() && m_turnState == TURN_STATE__NO_ACTION &&
        m_gameState != GAME_STATE__SETUP_BATTLE && m_gameMode != GAME_MODE__MAP_EDITOR && NoRevealRunning()) {
        current->RenderCharacterIndicator(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.extent, s.shadowMap);
    }
}

void TeskGame::RenderCharacterMovementPath()
{
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (!current || m_turnState != TURN_STATE__MOVEMENT || !m_camera || !m_light) {
        return;
    }
    const ShadowParameters s = GetShadowParameters();
    // The preview faces along the path the arrows have just left in the tile manager.
    current->RenderTargetArrows(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.extent, s.shadowMap);
    current->RenderMovePreview(*m_camera, *m_light, s.lightPosition, s.lightTarget);
}

void TeskGame::RenderOwnedObjectsOfCurrentCharacter()
{
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    const bool exploring = current && m_gameState == GAME_STATE__EXPLORATION && m_camera && m_light;
    // Example: the character at index 0 uses stencil reference 2, and index 3 uses 5.
    const int reference = current ? current->m_characterIndex + kCharacterStencilBase : 0;
    // 7. Their outline, then 8. the state the lit passes expect, and the objects themselves.
    if (exploring) {
        current->RenderOwnedObjectsOutline(*m_camera, kOwnedObjectOutline, reference);
    }
    // These run whether or not the current character is exploring, so the later lit passes always
    // start from the same stencil mask and depth test.
    SetPassStencilMask(0xFF);
    SetPassDepthTest(true);
    if (exploring) {
        const ShadowParameters s = GetShadowParameters();
        current->RenderOwnedObjects(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.shadowMap, reference);
    }
}

void TeskGame::RenderCharacterOverlays()
{
    if (!m_characterManager || !m_camera || IsCutscenePlaying() || m_battleWon || m_battleLost ||
        m_gameState == GAME_STATE__SETUP_BATTLE ||
        m_gameMode == GAME_MODE__MAP_EDITOR || m_gameMode == GAME_MODE__PARTY_ROSTER || !NoRevealRunning()) {
        return;
    }
    const CharacterDrawState state = GetCharacterDrawState();
    // Exploration draws only the interaction icons, in a canvas frame of their own.
    if (m_gameState == GAME_STATE__EXPLORATION) {
        if (m_guiCanvas) {
            m_guiCanvas->BeginFrame(static_cast<float>(m_windowWidth), static_cast<float>(m_windowHeight));
        }
        m_characterManager->RenderInteractionIcons(*m_camera, state);
        if (m_guiCanvas) {
            m_guiCanvas->EndFrame();
        }
        return;
    }
    // Nothing is drawn during the move into battle or during dialog.
    if (m_gameState == GAME_STATE__EXPLORATION_TRANSITION_BATTLE || m_gameState == GAME_STATE__DIALOG) {
        return;
    }
    // A canvas frame of its own, as the floating texts have, so the frame's fades cover the markers.
    if (m_guiCanvas) {
        m_guiCanvas->BeginFrame(static_cast<float>(m_windowWidth), static_cast<float>(m_windowHeight));
    }
    m_characterManager->RenderCharacterHuds(*m_camera, state, m_alwaysShowHp);
    // After the HUDs, each character's defend label is drawn inside the same canvas frame.
    for (Player* character : m_characterManager->m_characters) {
        character->RenderDefendLabel(*m_camera);
    }
    if (m_guiCanvas) {
        m_guiCanvas->EndFrame();
    }
}
