// The placement screen, the won and lost screens with the loot reveal, the action banner, and the
// map-name, objectives and battle timer HUD texts around the screen's edges.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "characters/LumexBuddyRecord.h"
#include "gui/screens/BattleHudLayout.h"
#include "items/Equipment.h"
#include "items/ItemManager.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "skills/Skill.h"
#include "world/TileManager.h"

#include <algorithm>
#include <string>

namespace {

// Each colour helper fixes the RGB and takes only the alpha, so a whole screen fades by passing
// one alpha to every call. Brown and beige are used together as the text and shadow colours on the
// result and ready panels.
GuiColour EndRgb(float r, float g, float b, float a) { return MakeGuiColour(r, g, b, a); }
GuiColour EndWhite(float a) { return EndRgb(1.0f, 1.0f, 1.0f, a); }
GuiColour EndBlack(float a) { return EndRgb(0.0f, 0.0f, 0.0f, a); }
GuiColour EndBrown(float a) { return EndRgb(0.506f, 0.322f, 0.251f, a); }
GuiColour EndBeige(float a) { return EndRgb(0.878f, 0.737f, 0.651f, a); }

// The skill of the best pending queued action with an actor (scores above -1, the first of equals).
const Skill* BestPendingActionSkill(const ActionQueue* queue)
{
    // Without a queue there is no skill, and the banner text stays empty.
    if (!queue) {
        return nullptr;
    }
    const QueuedAction* best = nullptr;
    for (const auto& action : queue->actions) {
        // Done actions, actions without an actor and scores of -1 or lower never compete, so an
        // all-skipped queue yields no skill.
        if (action->done || !action->actor || action->score <= -1) {
            continue;
        }
        // The strict comparison keeps the earlier of equal scores. For example, with scores 0.5,
        // 0.8, 0.8 the first 0.8 wins.
        if (!best || action->score > best->score) {
            best = action.get();
        }
    }
    // The result is null when nothing qualified, which leaves the banner blank.
    return best ? best->skill : nullptr;
}

} // namespace

// ---- placement ----

void TeskGame::RenderPlacementScreen()
{
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    // This single fade alpha drives every element of the placement screen.
    const float a = m_placementFade.alpha;

    // 4. The character being placed, else the one shown last: it stays while the screen fades out.
    Player* placing = m_characterManager ? m_characterManager->m_placingCharacter : nullptr;
    // The remembered character is updated before the alpha check. Once placing ends and the
    // pointer is null, the last placed character stays on the panel while the screen fades out.
    if (placing) {
        m_placementPanelCharacter = placing;
    }
    // Because the test is !(a > 0), a NaN alpha hides the screen just as zero or a negative alpha
    // does.
    if (!(a > 0.0f)) {
        return;
    }
    // 1.
    m_guiOrigin = glm::vec2(0.0f, 0.0f);

    // 2.-3.
    DrawShadowedText("memo", 45.0f, 3.0f, EndWhite(a), EndBlack(a), W / 2.0f, H - 55.0f, "KOBIT PLACEMENT", true,
                     false);
    char placed[64];
    // The two counts fit well inside the 64-byte buffer, and snprintf would truncate rather than
    // overrun.
    std::snprintf(placed, sizeof(placed), "Placed Kobits: %i of %i", m_placedCount, m_placementCount);
    DrawShadowedText("memo", 25.0f, 2.0f, EndRgb(1.0f, 1.0f, 0.0f, a), EndBlack(a), W / 2.0f, H - 90.0f, placed, true,
                     false);
    if (m_placementPanelCharacter) {
        RenderCharacterPanel(m_placementPanelCharacter, W / 2.0f - 225.0f, 102.0f, a);
    }

    // 5. The ready marks of both players, in a match only.
    if (!IsMultiplayerMatch()) {
        // Single-player placement ends here, so the ready box only exists in a multiplayer match.
        return;
    }
    DrawGuiImage(W - 345.0f, 75.0f, 320.0f, 190.0f, a, m_placementReadyBackground);
    DrawShadowedText("memo", 26.0f, 2.0f, EndBrown(a), EndBeige(a), W - 185.0f, H - 120.0f, "READY STATUS", true,
                     false);
    // The own row is labelled with the match user id, and the second row is always the fixed word
    // "Opponent".
    DrawShadowedText("memo", 24.0f, 2.0f, EndBrown(a), EndBeige(a), W - 320.0f, H - 160.0f, m_matchUserId.c_str(),
                     false, false);
    // Images take y from the top while text takes it from the bottom. That is why the check at y
    // 130 lines up with the name drawn at H - 160.
    DrawGuiImage(W - 120.0f, 130.0f, 34.0f, 30.0f, a, m_readyToPlay ? m_mapCompletedCheck : m_mapCompletedUncheck);
    DrawShadowedText("memo", 24.0f, 2.0f, EndBrown(a), EndBeige(a), W - 320.0f, H - 200.0f, "Opponent", false, false);
    DrawGuiImage(W - 120.0f, 170.0f, 34.0f, 30.0f, a, m_opponentReady ? m_mapCompletedCheck : m_mapCompletedUncheck);
}

// ---- battle end ----

namespace {

// Step 8 of the won screen, and the lost screen's last step: the battle's elapsed time.
void DrawBattleEndTime(TeskGame& game, float c)
{
    // Both end screens share this helper, and it uses their alpha c so the time fades with the
    // screen.
    const float W = static_cast<float>(game.m_windowWidth);
    const float H = static_cast<float>(game.m_windowHeight);
    const float m = game.m_hudMargin;
    // The HUD margin moves the icon and the time text together. The icon is drawn at 28 - m from
    // the top, and the text at H - 70 - m from the bottom.
    game.DrawGuiImage(W / 2.0f - 16.0f, 28.0f - m, 32.0f, 32.0f, c, game.m_timerIcon);
    const std::string time = BattleTimeText(game.m_battleClock);
    game.DrawShadowedText("memo", 35.0f, 2.0f, EndWhite(c), EndBlack(c), W / 2.0f, H - 70.0f - m, time.c_str(), true,
                          false);
}

} // namespace

void TeskGame::RenderBattleWonScreen()
{
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);

    // 1. A scene sequence hides the screen, except while it closes.
    if (IsScenePlaying() && !m_resultsClosing) {
        return;
    }
    // Every element below is drawn at this alpha or at a smaller one taken from it.
    const float c = EndScreenAlpha(m_resultsFadeTimer, m_resultsFadeDuration, m_resultsClosing);

    // 2.-4.
    DrawGuiImage(W / 2.0f - 260.0f, 125.0f, 520.0f, 888.0f, c, m_endMatchWinBackground);
    DrawShadowedText("memo", 45.0f, 2.0f, EndWhite(c), EndBlack(c), W / 2.0f, H - 201.0f, "BATTLE WON", true, false);
    DrawShadowedText("memo", 45.0f, 2.0f, EndBrown(c), EndBeige(c), W / 2.0f, H - 786.0f, "REWARDS", true, false);

    // 5. The party's rows, without gaps for the computer's and team 1's characters.
    if (m_characterManager) {
        // The counter k only advances for drawn rows, so skipped characters leave no gap. For
        // example, with a player, an AI character and another player, the rows land at 225 and
        // 400.
        int k = 0;
        for (const Player* p : m_characterManager->m_characters) {
            if (p->m_team == 1 || p->IsAIControlled()) {
                continue;
            }
            const float row = 175.0f * static_cast<float>(k);
            RenderCharacterPanel(p, W / 2.0f - 225.0f, 225.0f + row, c);
            const std::string gain = ExperienceGainText(p->m_rewardExperience, static_cast<int>(p->m_progress.m_level));
            // An empty gain text means no experience box or label is drawn for that character.
            if (!gain.empty()) {
                // The box counts up per character but is capped by the screen alpha, so it never
                // outshines a fading screen.
                const float w = std::min(RewardCountUpProgress(p->m_rewardTimer, p->m_rewardDuration), c);
                DrawGuiImage(W / 2.0f + 205.0f, 257.0f + row, 144.0f, 80.0f, w, m_endMatchExpBox);
                DrawShadowedText("memo", 24.0f, 1.0f, EndBrown(w), EndBeige(w), W / 2.0f + 269.0f, H - 301.0f - row,
                                 gain.c_str(), false, false);
                DrawShadowedText("memo", 24.0f, 1.0f, EndBrown(w), EndBeige(w), W / 2.0f + 277.0f, H - 329.0f - row,
                                 "Experience", true, false);
            }
            ++k;
        }
    }

    // 6. The loot, row by row, then the token row.
    if (m_rewardsPanel.armed) {
        const bool match = IsMultiplayerMatch();
        const int tier = m_tileManager ? m_tileManager->m_mapTier : 0;
        int n = 0;
        if (match) {
            // Rows past the ids the match sent would stay empty anyway.
            n = std::clamp(m_matchItemRewardCount, 0, static_cast<int>(m_matchItemRewardIds.size()));
        } else if (m_tileManager) {
            n = std::max(m_tileManager->CountMapLootItems(m_mapName, tier), 0);
        }
        if (n == 0) {
            // With no loot rows, the panel counts as revealed at once. The token row is still
            // drawn, because the loop runs once when n is 0.
            m_rewardsPanel.revealed = true;
        }
        // The loop runs one past the loot: index n is the token row. For example, with n = 2,
        // indices 0 and 1 draw items and index 2 draws the tokens.
        for (int i = 0; i <= n; ++i) {
            const LootRowReveal reveal = GetLootRowReveal(i, m_rewardsPanel.timer);
            // Any finished row sets the flag, and nothing here clears it again.
            if (reveal.finished) {
                m_rewardsPanel.revealed = true;
            }
            // Each row fades in by its own reveal progress but never beyond the screen alpha.
            const float rowAlpha = std::min(reveal.reveal, c);
            if (i < n) {
                const Equipment* item = nullptr;
                if (match) {
                    // An id with no known equipment, or a missing item manager, leaves that row
                    // blank.
                    item = m_itemManager ? m_itemManager->FindEquipmentById(m_matchItemRewardIds[i]) : nullptr;
                } else {
                    item = m_tileManager->GetMapLootItem(m_mapName, i, tier);
                }
                if (item) {
                    // Rarity above 3 is passed as a separate flag alongside the rarity itself.
                    // Item rows step 55 pixels down from 789.
                    RenderItemCard(item->displayName, item->displayDescription, 0, false, item->imageId, false, false,
                                   false, item->rarity, item->rarity > 3, W / 2.0f - 205.0f,
                                   789.0f + 55.0f * static_cast<float>(i), rowAlpha);
                }
                // The continue keeps item indices from falling through to the token drawing.
                continue;
            }
            float tokens = 0.0f;
            if (match) {
                tokens = m_matchTokenReward;
            } else if (const MapInfo* info = m_tileManager ? m_tileManager->FindMapInfo(m_mapName) : nullptr) {
                // The map's token reward is scaled by the tier. For example, a reward of 5 at tier
                // 3 gives 15. Without a tile manager the tier is 0, and so is the reward.
                tokens = static_cast<float>(info->tokenReward) * static_cast<float>(tier);
            }
            DrawGuiImage(W / 2.0f - 148.0f, 959.0f, 38.0f, 38.0f, rowAlpha, m_lumexTokenIcon);
            char text[64];
            // Three decimals are always shown, so 15 appears as "15.000 LUMEX TOKENS".
            std::snprintf(text, sizeof(text), "%.3f LUMEX TOKENS", static_cast<double>(tokens));
            DrawShadowedText("memo", 30.0f, 2.0f, EndBrown(rowAlpha), EndBeige(rowAlpha), W / 2.0f - 102.0f,
                             H - 993.0f, text, false, false);
        }
    }

    // 7.-8.
    DrawGuiImage(W / 2.0f + 190.0f, 955.0f, 40.0f, 40.0f, c, m_skipButtonAnimation.CurrentImage());
    DrawBattleEndTime(*this, c);
}

void TeskGame::RenderBattleLostScreen()
{
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    if (IsScenePlaying() && !m_resultsClosing) {
        return;
    }
    // The lost screen uses the same fade rule as the won screen, but draws only a shorter
    // 200-pixel panel, two lines of text and the time.
    const float c = EndScreenAlpha(m_resultsFadeTimer, m_resultsFadeDuration, m_resultsClosing);
    DrawGuiImage(W / 2.0f - 260.0f, 125.0f, 520.0f, 200.0f, c, m_endMatchLoseBackground);
    DrawShadowedText("memo", 45.0f, 2.0f, EndWhite(c), EndBlack(c), W / 2.0f, H - 201.0f, "BATTLE LOST", true, false);
    DrawShadowedText("memo", 35.0f, 2.0f, EndBrown(c), EndBeige(c), W / 2.0f, H - 291.0f, "Please Try again!", true,
                     false);
    DrawBattleEndTime(*this, c);
}

// ---- action banner ----

void TeskGame::RenderActionBanner(float x, float y, float alpha)
{
    const float H = static_cast<float>(m_windowHeight);
    DrawGuiImage(x, y, 272.0f, 74.0f, alpha, m_actionTitleBackground);
    std::string text;
    // For a skill picked from the menu, the selected skill's name is shown. Without a selection,
    // the best pending queued action's skill is used instead. Outside the menu, the text comes
    // from the turn state.
    if (m_skillFromMenu) {
        const Skill* skill = m_selectedSkill ? m_selectedSkill : BestPendingActionSkill(m_actionQueue);
        if (skill) {
            text = skill->m_name;
        }
    } else {
        text = ActionBannerStateText(m_turnState, m_interactionInRange);
    }
    // The text is centred at 136, half the 272-pixel banner width. It sits 44 pixels below the
    // banner's top, and its y is written as H - y because text is placed from the bottom.
    DrawShadowedText("memo", 34.0f, 2.0f, EndWhite(alpha), EndBlack(alpha), x + 136.0f, H - y - 44.0f, text.c_str(),
                     true, false);
}

// ---- map name, objectives and timer HUD ----

namespace {

// The map's display name, or "[No Map Name]" for a map without information.
std::string HudMapName(const TileManager* tiles, const std::string& mapName)
{
    // A missing tile manager is treated the same as a map without information.
    const MapInfo* info = tiles ? tiles->FindMapInfo(mapName) : nullptr;
    return info ? info->displayName : std::string("[No Map Name]");
}

// Objectives outside 0 to 3 return null, and the caller then draws no objective line.
const char* BattleObjectiveText(int objective)
{
    switch (objective) {
    case 0:
        return "Defeat all enemies";
    case 1:
        return "Defeat XXX";
    case 2:
        return "Survive X turns";
    case 3:
        return "Reach X map point";
    default:
        return nullptr;
    }
}

} // namespace

void TeskGame::RenderMapNameHud()
{
    // The map name only shows during exploration in game mode, with no scene playing and map
    // details switched on.
    if (m_gameMode != GAME_MODE__GAME || m_gameState != GAME_STATE__EXPLORATION || IsScenePlaying() || !m_mapDetails) {
        return;
    }
    const float a = m_battleHudFade.alpha;
    // The x position is the window's right edge less the HUD margin. The two lines sit 35 and 71
    // pixels below the top, less the margin.
    const float x = static_cast<float>(m_windowWidth) - m_hudMargin;
    const float y1 = static_cast<float>(m_windowHeight) - 35.0f - m_hudMargin;
    const float y2 = static_cast<float>(m_windowHeight) - 71.0f - m_hudMargin;
    const std::string map = HudMapName(m_tileManager, m_mapName);
    // A drop shadow 2 pixels left and down.
    DrawText("memo", 35.0f, EndBlack(a), x - 2.0f, y1 - 2.0f, map.c_str(), false, true);
    DrawText("memo", 35.0f, EndWhite(a), x, y1, map.c_str(), false, true);
    // The region line needs the tile manager, but the map name falls back to "[No Map Name]"
    // without it.
    if (m_tileManager) {
        const char* region = m_tileManager->m_regionName.c_str();
        DrawText("memo", 22.0f, EndBlack(a), x - 2.0f, y2 - 2.0f, region, false, true);
        DrawText("memo", 22.0f, EndWhite(a), x, y2, region, false, true);
    }
}

void TeskGame::RenderObjectivesHud()
{
    // This HUD depends only on map details, not on the game mode, state or scene checks that the
    // map-name HUD applies.
    if (!m_mapDetails) {
        return;
    }
    const float a = m_battleHudFade.alpha;
    const float x = static_cast<float>(m_windowWidth) - m_hudMargin;
    const float y1 = static_cast<float>(m_windowHeight) - 35.0f - m_hudMargin;
    const float y2 = static_cast<float>(m_windowHeight) - 71.0f - m_hudMargin;
    const std::string map = HudMapName(m_tileManager, m_mapName);
    DrawShadowedText("memo", 35.0f, 2.0f, EndWhite(a), EndBlack(a), x, y1, map.c_str(), false, true);
    if (const char* objective = BattleObjectiveText(m_battleObjective)) {
        DrawShadowedText("memo", 22.0f, 2.0f, EndWhite(a), EndBlack(a), x, y2, objective, false, true);
    }
}

void TeskGame::RenderBattleTimerHud()
{
    const bool battle = m_gameState == GAME_STATE__BATTLE;
    // Only the battle state and the battle setup state show timers.
    if (!battle && m_gameState != GAME_STATE__SETUP_BATTLE) {
        return;
    }
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    const float m = m_hudMargin;
    const float a = m_battleHudFade.alpha;
    const Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;

    // 1. The countdown: of the placement at the left edge, of the turn at the centre.
    if (!battle) {
        const std::string text = TimerCountdownText(m_placementTimeLeft);
        DrawShadowedText("memo", 40.0f, 2.0f, EndWhite(a), EndBlack(a), m + 36.0f, H - 40.0f - m, text.c_str(), false,
                         false);
    } else if (m_turnTimeLeft <= 0.0f) {
        DrawShadowedText("memo", 34.0f, 2.0f, EndWhite(a), EndBlack(a), W / 2.0f, H - 32.0f - m,
                         "Waiting for opponent...", true, false);
    } else {
        const std::string text = TimerCountdownText(m_turnTimeLeft);
        DrawShadowedText("memo", 40.0f, 2.0f, EndWhite(a), EndBlack(a), W / 2.0f, H - 40.0f - m, text.c_str(), true,
                         false);
    }

    // 2.-3. The bar: of the turn under the centre countdown, of the placement beside the clock icon.
    const auto drawBar = [&](float left, float top, const TimerBarFill& fill) {
        // The bar is two 8-pixel end caps around a stretched middle. For example, a middle of 100
        // puts the caps at left and at left + 108, 116 pixels wide in all.
        const float w = static_cast<float>(fill.middle);
        DrawGuiImage(left, top, 8.0f, 18.0f, a, fill.red ? m_loadingBarProgressLeftRed : m_loadingBarProgressLeft);
        DrawGuiImage(left + 8.0f, top, w, 18.0f, a, fill.red ? m_loadingBarProgressMiddleRed : m_loadingBarProgressMiddle);
        DrawGuiImage(left + 8.0f + w, top, 8.0f, 18.0f, a,
                     fill.red ? m_loadingBarProgressRightRed : m_loadingBarProgressRight);
    };
    if (!battle) {
        // During setup the clock icon and bar sit at the top-left, and the function returns before
        // the player panel.
        DrawGuiImage(m, 28.0f - m, 32.0f, 32.0f, a, m_timerIcon);
        DrawGuiImage(20.0f, 60.0f, 328.0f, 38.0f, a, m_loadingBarBackground);
        drawBar(30.0f, 70.0f, GetTimerBarFill(m_placementTimeLeft, m_placementTimeReset));
        return;
    }
    DrawGuiImage(W / 2.0f - 164.0f, 54.0f, 328.0f, 38.0f, a, m_loadingBarBackground);
    // The penalty shortens the full time the bar is measured against. For example, a reset of 60
    // with a penalty of 10 measures the bar against 50. Team 0 uses its own penalty, and any other
    // case, including no current character, uses the opponent's.
    const float penalty = current && current->m_team == 0 ? m_ownTimePenalty : m_opponentTimePenalty;
    drawBar(W / 2.0f - 154.0f, 64.0f, GetTimerBarFill(m_turnTimeLeft, m_turnTimeReset - penalty));

    // 4. The player panel: both names, the one whose turn it is standing out, and both teams' icons.
    DrawGuiImage(10.0f, H - 210.0f, 240.0f, 190.0f, a, m_playerPanelBackground);
    const GuiColour highlight = EndRgb(0.647f, 0.164f, 0.121f, a);
    const GuiColour plain = EndBrown(a);
    // It counts as the own turn only when the match user is the logged-in user and the current
    // character is on team 0. In every other case the opponent's name is highlighted.
    const bool ownTurn = m_matchUserId == m_username && current && current->m_team == 0;
    const std::string own = MatchPlayerName(m_matchUserId, false);
    const std::string opponent = MatchPlayerName(m_opponentUserId, m_opponentLeft);
    DrawShadowedText("memo", 30.0f, 2.0f, ownTurn ? highlight : plain, EndBeige(a), 32.0f, 170.0f, own.c_str(), false,
                     false);
    DrawShadowedText("memo", 30.0f, 2.0f, ownTurn ? plain : highlight, EndBeige(a), 32.0f, 88.0f, opponent.c_str(),
                     false, false);
    if (!m_characterManager) {
        return;
    }
    int own_j = 0;
    int opponent_j = 0;
    for (const Player* p : m_characterManager->m_characters) {
        // Only teams 0 and 1 get icons, and each team counts its own column index.
        if (p->m_team != 0 && p->m_team != 1) {
            continue;
        }
        int& j = p->m_team == 0 ? own_j : opponent_j;
        const LumexBuddyRecord* record = p->GetLumexBuddyRecord();
        // The icon depends on the class, the knocked-out state and whether a buddy exists. The
        // buddy record's race is used when there is one, and 0 otherwise.
        const int icon = GetTimerHudClassIcon(*this, p->m_class, p->m_knockedOut, p->m_lumexBuddy != nullptr,
                                              record ? record->m_race : 0);
        // Icons step 78 pixels to the right. The team 0 row at H - 172 lines up with the own name,
        // drawn as text at 170 from the bottom.
        DrawGuiImage(35.0f + 78.0f * static_cast<float>(j), H - (p->m_team == 0 ? 172.0f : 89.0f), 38.0f, 54.0f, a,
                     icon);
        ++j;
    }
}
