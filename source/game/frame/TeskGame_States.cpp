// The game object's state switches with their sound cues, the menu cue, the zoom tween and the
// dimming of the characters an action does not involve.
#include "game/TeskGame.h"

#include "AudioManager/AudioManager.h"
#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/Player.h"
#include "core/GameSoundSink.h"
#include "core/Random.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "render/InstanceRenderer.h"
#include "world/TileManager.h"
#include "world/WorldEnums.h"

#include <algorithm>
#include <vector>

namespace {

// Forwards each game sound event to the `AudioManager` singleton.
class AudioGameSoundSink : public GameSoundSink {
public:
    void PlaySound(const SoundEvent& event) override { AudioManager::GetInstance()->PlaySound(event); }
};

// Both dim constants feed the characters' fade and the instance renderer's blackout, so the two
// fade in step.
constexpr float kDimDuration = 0.75f;
constexpr float kDimAmount = 0.75f;
constexpr float kResultsFadeDuration = 1.5f;
constexpr int kNoMatchState = 3;   // the battle has no outcome yet

} // namespace

// The sink is a function-local static: one instance, built on first call and returned by every
// later call.
GameSoundSink* GetAudioGameSoundSink()
{
    static AudioGameSoundSink sink;
    return &sink;
}

void TeskGame::SetGameState(int state)
{
    // The old state is kept before the overwrite so the sound event below can report both states.
    m_previousGameState = m_gameState;
    m_gameState = state;

    if (state == GAME_STATE__END_BATTLE) {
        // A win awards experience and starts the results fade; a loss only starts the fade.
        if (m_battleWon) {
            AwardBattleExperience();
            m_resultsFadeTimer = 0.0f;
            m_resultsFadeDuration = kResultsFadeDuration;
        }
        if (m_battleLost) {
            m_resultsFadeTimer = 0.0f;
            m_resultsFadeDuration = kResultsFadeDuration;
        }
        if (m_tileManager) {
            // Clearing the range and placement tile lists leaves no highlights on the results
            // screen.
            m_tileManager->m_movementTiles.clear();
            m_tileManager->m_attackTiles.clear();
            m_tileManager->m_team1PlacementTiles.clear();
            m_tileManager->m_team2PlacementTiles.clear();
        }
    }
    RefreshWorldView();

    SoundEvent event(SOUND_EVENT_TYPE__GAME_STATE);
    event.gameState.current = state;
    event.gameState.previous = m_previousGameState;
    // When several flags are set, won takes precedence over lost, and lost over quit.
    event.gameState.matchState = m_battleWon    ? MATCH_STATE__WON
                                 : m_battleLost ? MATCH_STATE__LOST
                                 : m_battleQuit ? MATCH_STATE__QUIT
                                                : kNoMatchState;
    const MapInfo* info = m_tileManager ? m_tileManager->FindMapInfo(m_mapName) : nullptr;
    // If there is no tile manager or the map is not found, the grass zone is used.
    event.gameState.gameZone = info ? info->environment : GAME_ZONE__GRASS;
    if (m_gameSounds) {
        m_gameSounds->PlaySound(event);
    }
}

void TeskGame::SetTurnState(int state)
{
    m_turnState = state;
    RefreshWorldView();
    SoundEvent event(SOUND_EVENT_TYPE__TURN_STATE);
    event.turnState = state;
    if (m_characterManager) {
        // The current character is attached only when a character manager exists.
        event.currentCharacter = SoundEventCharacter(m_characterManager->m_currentCharacter);
    }
    if (m_gameSounds) {
        m_gameSounds->PlaySound(event);
    }
}

void TeskGame::PlayMenuSound(int soundEventType)
{
    SoundEvent event(soundEventType);
    // The page is the last one opened; with no open page the event keeps its default page.
    if (!m_openGuiPages.empty()) {
        event.mouse.guiPage = m_openGuiPages.back();
    }
    if (m_gameSounds) {
        m_gameSounds->PlaySound(event);
    }
}

void TeskGame::StartTween(float change, float duration, EasingFunction easing)
{
    // Every tween started here drives the zoom; `change` is relative, so the hit pause zooms in
    // with a negative value and back out with a positive one.
    StartValueTween(m_zoomTween, change, duration, easing);
}

namespace {

// The characters a charged action involves: its target and, per affected tile, the first character of
// the list standing on it.
std::vector<const Player*> ChargedActionCharacters(const QueuedAction* pending, const CharacterManager& characters)
{
    std::vector<const Player*> involved;
    if (!pending) {
        return involved;
    }
    // A followed character takes precedence over whoever stands on the target tile.
    if (pending->followedCharacter) {
        involved.push_back(pending->followedCharacter);
    } else if (pending->targetTile) {
        if (const Player* target = characters.GetCharacterOnTile(pending->targetTile)) {
            involved.push_back(target);
        }
    }
    // A character can be added twice (target and affected tile); the search in
    // `IsInvolvedInAction` does not care. Null tiles are skipped.
    for (Tile* tile : pending->tiles) {
        if (const Player* standing = tile ? characters.GetCharacterOnTile(tile) : nullptr) {
            involved.push_back(standing);
        }
    }
    return involved;
}

// Whether the character takes part in the action now shown.
bool IsInvolvedInAction(const Player* character, int turnState, const Player* current,
                        const std::vector<Player*>& actionTargets, const std::vector<const Player*>& charged)
{
    // In any turn state other than these two, nobody counts as involved, so every character fades.
    if (turnState == TURN_STATE__CHARGED_ATTACK) {
        return std::find(charged.begin(), charged.end(), character) != charged.end();
    }
    if (turnState == TURN_STATE__DO_ACTION) {
        if (character == current) {
            return true;
        }
        for (const Player* target : actionTargets) {
            if (target == character) {
                return true;
            }
        }
    }
    return false;
}

void StartCharacterDim(Player& character, bool dimming)
{
    character.m_dimActive = true;
    character.m_dimming = dimming;
    // Resetting the timer restarts a fade already under way from its start value.
    character.m_dimTimer = 0.0f;
    character.m_dimDuration = kDimDuration;
    character.m_dimAmount = kDimAmount;
    // Dimming eases 1.0 down to 0.25; restoring eases 0.25 back up to 1.0.
    character.m_dimFactor = dimming ? 1.0f : 1.0f - kDimAmount;
}

} // namespace

static void FadeUninvolved(TeskGame& game, bool dimming)
{
    if (game.m_characterManager) {
        const Player* current = game.m_characterManager->m_currentCharacter;
        // The charged list is built only during a charged attack; `IsInvolvedInAction` reads it in
        // no other state.
        const std::vector<const Player*> charged =
            game.m_turnState == TURN_STATE__CHARGED_ATTACK
                ? ChargedActionCharacters(game.GetFiringChargedAction(), *game.m_characterManager)
                : std::vector<const Player*>();
        // The dimming covers every character in the battle list, whatever its team.
        for (Player* character : game.m_characterManager->m_characters) {
            if (!IsInvolvedInAction(character, game.m_turnState, current, game.m_actionTargets, charged)) {
                StartCharacterDim(*character, dimming);
            }
        }
    }
    if (game.m_instanceRenderer) {
        // The world's instances black out with the same duration and amount as the characters.
        game.m_instanceRenderer->StartBlackout(dimming, kDimDuration, kDimAmount);
    }
}

void TeskGame::AwardBattleExperience()
{
    if (!m_characterManager) {
        return;
    }
    // One draw between the map's reward minimum and maximum, both scaled by its tier.
    int amount = 0;
    if (m_tileManager) {
        const int tier = std::max(m_tileManager->m_mapTier, 1);
        const int low = std::max(m_tileManager->GetMapRewardMin(m_mapName), 0) * tier;
        // Example: minimum 10, maximum 20, tier 2 gives low 20 and high 40. The draw modulo 21
        // adds 0–20, so the award is 20–40. A maximum below the minimum gives high = low, so the
        // award is exactly low.
        const int high = std::max(m_tileManager->GetMapRewardMax(m_mapName) * tier, low);
        // A battle-specific random source is used when set, otherwise the global generator.
        const uint32_t value = m_battleRandom ? m_battleRandom() : RandomUInt32();
        amount = low + static_cast<int>(value % static_cast<uint32_t>(high - low + 1));
    }
    // The party's members who stood to the end gain it; the others' count-up shows nothing.
    for (Player* character : m_characterManager->m_characters) {
        // Team 1 and AI-controlled characters get nothing and are not called.
        if (character->m_team == 1 || character->IsAIControlled()) {
            continue;
        }
        const bool standing = !character->m_knockedOut && !character->m_removed;
        // Knocked-out or removed members are still called, with 0.
        character->AwardBattleExperience(standing ? static_cast<float>(amount) : 0.0f);
    }
}

void TeskGame::DimUninvolvedCharacters()
{
    FadeUninvolved(*this, true);
}

void TeskGame::RestoreUninvolvedCharacters()
{
    FadeUninvolved(*this, false);
}

void TeskGame::StartRewardsPanelDelay(float seconds)
{
    // While armed, later calls neither restart the timer nor change the delay.
    if (m_rewardsPanel.armed) {
        return;
    }
    m_rewardsPanel.showDelay = seconds;
    m_rewardsPanel.timer = 0.0f;
    m_rewardsPanel.armed = true;
}
