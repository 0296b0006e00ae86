// The per-frame timers of the game object and the state steps that hang on them: start-up hold, battle
// clock, matchmaking cancel delay, battle time-outs, the way back to the main menu after a battle, the
// screen fades, the hit pause with its game time step and the token refresh countdown.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "core/Easing.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "items/Equipment.h"
#include "items/ItemManager.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "platform/Platform.h"
#include "scene/DialogBox.h"
#include "world/MapProgression.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"

#include <algorithm>

void TeskGame::UpdateTimers(float dt)
{
    // 1. Start-up hold: the first frame after Init is held back.
    if (m_worldHold.active) {
        if (m_worldHold.elapsed > m_worldHold.duration) {
            m_worldHold.active = false;
        } else {
            m_worldHold.elapsed += dt;
        }
    }

    const bool inGame = m_gameMode == GAME_MODE__GAME;
    const bool cutsceneIdle = !IsCutscenePlaying();
    // 2. Battle clock: stops while paused, except in a started match (which can't be paused).
    if (inGame && m_gameState == GAME_STATE__BATTLE && m_battleClockRunning && !(m_paused && !m_matchStarted) &&
        cutsceneIdle) {
        m_battleClock += dt;
    }

    // 3. The matchmaking search may be cancelled once its delay has run, never while the match loads.
    if (m_matchmaking && !m_matchLoading) {
        if (m_cancelMatchmakingDelay > 0.0f) {
            m_cancelMatchmakingDelay -= dt;
        } else {
            m_cancelMatchmakingDelay = 0.0f;
            GuiButton* cancel = FindGuiButton("MULTIPLAYER_SEARCH_CANCEL");
            if (cancel && cancel->state == GUI_ELEMENT_STATE__DISABLED) {
                cancel->state = GUI_ELEMENT_STATE__NORMAL;
            }
        }
    }

    // 4. Placement time-out; it holds while the game is paused (a match can't be).
    const bool paused = IsEffectivelyPaused();
    if (m_battleTimersEnabled && inGame && m_gameState == GAME_STATE__SETUP_BATTLE && cutsceneIdle && !paused) {
        if (m_placementTimeLeft > 0.0f) {
            m_placementTimeLeft -= dt;
        } else {
            PlaceRemainingCharacters();
        }
    }

    // 5. Turn time-out (the poison, burn and regen steps don't count); it holds while paused and once the
    // battle is decided (no turn may end behind the result).
    if (m_battleTimersEnabled && inGame && m_gameState == GAME_STATE__BATTLE && cutsceneIdle && !paused &&
        !m_battleWon && !m_battleLost &&
        m_turnState != TURN_STATE__POISON && m_turnState != TURN_STATE__BURN && m_turnState != TURN_STATE__REGEN) {
        if (m_autoEndTurnDelay > 0.0f) {
            m_autoEndTurnDelay -= dt;
        }
        if (m_turnTimeLeft > 0.0f) {
            m_turnTimeLeft -= dt;
        } else {
            // Out of time: a player's turn ends unless a walk or an action is still under way.
            Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
            if (current && current->m_team == 0 && m_turnState != TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER &&
                m_turnState != TURN_STATE__CHARGED_ATTACK && m_turnState != TURN_STATE__DO_ACTION &&
                m_autoEndTurnDelay <= 0.0f) {
                bool ended = false;
                EndTurn(current, ended, false, true);
                m_autoEndTurnDelay = 2.0f;
            }
        }
    }

    // 6. Key-repeat timers.
    if (m_navRepeatTimer > 0.0f) {
        m_navRepeatTimer -= dt;
    }
    if (m_stepRepeatTimer > 0.0f) {
        m_stepRepeatTimer -= dt;
    }

    // 7. End of battle: the delay before EndBattle, then the way back once the flyover is queued.
    if (m_endBattleTimer < m_endBattleDelay) {
        m_endBattleTimer += dt;
    }
    if (m_flyoverQueued && !IsScenePlaying()) {
        ReturnToMainMenuAfterBattle();
    }

    // 8. Results fade, held while the current character still acts or moves.
    const Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    const bool busy = current && (current->IsActionRunning() || current->m_moving);
    if (!busy && m_resultsFadeTimer < m_resultsFadeDuration) {
        m_resultsFadeTimer += dt;
    }

    // 9. Background colour tween (the alphas stay).
    BackgroundColourTween& bg = m_backgroundColourTween;
    if (bg.active) {
        if (bg.elapsed < bg.duration) {
            bg.elapsed += dt;
            const EasingFunction ease = bg.easing ? bg.easing : LinearTween;
            for (int i = 0; i < 4; ++i) {
                for (int c = 0; c < 3; ++c) {
                    m_backgroundColours[i][c] = ease(bg.elapsed, bg.from[i][c], bg.to[i][c] - bg.from[i][c], bg.duration);
                }
            }
        } else {
            bg.active = false;
        }
    }

    // 10. Screen fade.
    StepScreenFade(m_screenFade, dt);
    // 11. Screen transition.
    StepScreenTransition(m_screenTransition, dt);
    // 12. Letterbox.
    StepLetterbox(m_letterbox, dt);
    // 13. Banner: its delay, then its show time.
    StepGuiBanner(m_banner, dt);

    // 14. Hit pause: the game time step of the world updates.
    const HitPauseFrame pause = StepHitPause(m_hitPause, dt);
    m_timeScaledDt = pause.timeScaledDt;
    if (pause.startZoomIn) {
        StartTween(-m_hitPause.zoomAmount, m_hitPause.ramp, EaseInOutQuad);
    }
    if (pause.startShake) {
        StartCameraShake(m_hitPause.hold, 0.0175f, 0.075f);
    }
    if (pause.startZoomOut) {
        StartTween(m_hitPause.zoomAmount, m_hitPause.ramp, EaseInOutQuad);
    }

    // 15. Token refresh: runs down only once a login has brought a refresh token, and stops just
    // below 0 until the online pass refreshes and restarts it.
    if (m_tokenRefreshCountdown >= 0.0f && !m_refreshToken.empty()) {
        m_tokenRefreshCountdown -= dt;
    }

    // 15b. The next version check after one that got no answer; the online pass sends it at 0.
    if (m_versionRetryCountdown > 0.0f) {
        m_versionRetryCountdown = std::max(0.0f, m_versionRetryCountdown - dt);
    }

    // 16. Debug highlight timers.
    for (float& timer : m_debugHighlightTimers) {
        if (timer >= 0.0f) {
            timer -= dt;
        }
    }
}

void TeskGame::ReturnToMainMenuAfterBattle()
{
    // Once only: the battle's loot must not be handed out again on the next frame.
    m_flyoverQueued = false;
    if (m_battleWon && !m_multiplayerMatch && m_tileManager && m_itemManager) {
        const int tier = m_tileManager->m_mapTier;
        for (int i = 0; i < m_tileManager->CountMapLootItems(m_mapName, tier); ++i) {
            const Equipment* loot = m_tileManager->GetMapLootItem(m_mapName, i, tier);
            if (loot) {
                m_itemManager->AddToInventory(loot->equipmentId, loot->quantity);
            }
        }
        if (m_mapProgression) {
            m_mapProgression->Set(m_mapName, true, 1);
        }
    }
    // A won match's item rewards, those the catalogue knows, once.
    if (m_battleWon && m_multiplayerMatch && m_itemManager) {
        const size_t count =
            std::min(m_matchItemRewardIds.size(), static_cast<size_t>(std::max(m_matchItemRewardCount, 0)));
        for (size_t i = 0; i < count; ++i) {
            if (m_itemManager->FindEquipmentById(m_matchItemRewardIds[i])) {
                m_itemManager->AddToInventory(m_matchItemRewardIds[i], 1);
            }
        }
        m_matchItemRewardCount = 0;
    }

    m_battleWon = false;
    m_battleLost = false;
    m_battleQuit = false;
    if (m_actionQueue) {
        m_actionQueue->Clear();
    }
    m_firingChargedAction = nullptr;
    if (m_objectManager) {
        m_objectManager->Clear();
    }
    if (m_tileManager) {
        m_tileManager->ClearTiles();
        m_tileManager->ClearRegion();
    }
    if (m_characterManager) {
        m_characterManager->ClearCharacters();
        for (Player* p : m_characterManager->m_partyRoster) {
            p->ResetForBattle();
        }
        for (Player* p : m_characterManager->m_opponentRoster) {
            p->ResetForBattle();
        }
    }
    // A battle left while someone talks (quit from the pause menu) takes the dialog, its black bars and
    // its panels along.
    if (m_dialogBox) {
        m_dialogBox->Stop();
    }
    m_letterbox = Letterbox();
    if (m_itemMenuFade.visible) {
        SetItemMenuPanelVisible(false);
    }
    if (m_classChangeFade.visible) {
        SetClassChangePanelVisible(false);
    }
    PlayExplorationMusic();

    m_menuCursor = 0;
    SetCameraMode(CAMERA_MODE__FOLLOW_SELECTED_TILE);
    m_gameMode = GAME_MODE__FRONT_END;
    m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    if (!m_screenFade.active) {
        m_screenFade.active = true;
        m_screenFade.rising = false;
        m_screenFade.elapsed = 0.0f;
        m_screenFade.duration = 0.75f;
        m_screenFade.value = 1.0f;
        m_screenFade.easing = EaseOutQuad;
    }
    if (m_multiplayerMatch && m_draftArena) {
        m_menuCursor = -1;
        if (m_characterManager) {
            m_characterManager->ClearPartyRoster();
            m_characterManager->ClearAllEquipment();
            m_characterManager->ClearCharacters();
            m_characterManager->ClearOpponentRoster();
        }
        SetMainMenuPanelVisible(true, false);
        SetPanelFade(m_loadingFade, true, 1.0f);
        // The draft's party is gone: the account's party is loaded again.
        RequestAccountCharacters();
        RequestOwnedKobits();
    } else {
        SetMainMenuPanelVisible(true, false);
        BuildGuiPage(GUI_PAGE__MAIN_MENU);
        RequestGetEquipment();
    }
    m_directStart = false;
    RefreshWorldView();
}

void TeskGame::StartFrameTimers()
{
    m_previousCounter = m_counterSource();
    m_currentCounter = m_counterSource();
    m_counterFrequency = platform::PerformanceFrequency();
    m_dt = 0.0f;
    m_timeScaledDt = 0.0f;
    m_worldHold = WorldHold {true, 0.0f, 0.0f};
    m_mouseControls = true;
    m_enemyOutlines = false;
    m_windowWidth = m_windowManager->m_windowWidth;
    m_windowHeight = m_windowManager->m_windowHeight;
}
