// The battle log: six past battles per page, each page fetched on a worker thread. The worker only
// posts its answer; the update takes it and keeps it only when it answers the newest request.
#include "game/TeskGame.h"
#include "game/screens/GuiColumnClip.h"

#include "gui/GuiEnums.h"
#include "world/TileManager.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The page size is used both for the page count and for the row cap.
constexpr int kBattlesPerPage = 6;

GuiColour HistoryDark(float a) { return MakeGuiColour(0.506f, 0.322f, 0.251f, a); }
GuiColour HistoryLight(float a) { return MakeGuiColour(0.878f, 0.737f, 0.651f, a); }

// A string member of a battle, empty when absent or not a string.
const char* HistoryString(const rapidjson::Value& battle, const char* key)
{
    const auto it = battle.FindMember(key);
    // The returned pointer lives in the document's storage, so it stays valid only while the
    // document is held. RenderBattleHistory keeps its own reference for that reason.
    return it != battle.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

} // namespace

void TeskGame::StartBattleHistoryFetch()
{
    // Each fetch gets a fresh id, and answers carrying an older id are dropped later. Resetting
    // the document makes the page show "LOADING ..." until an answer is accepted.
    const int request = ++m_battleHistoryRequest;
    m_battleHistory.reset();
    // No answer yet: the page loses its detail and paging buttons until one is accepted.
    RemoveGuiPage(GUI_PAGE__BATTLE_HISTORY);
    BuildGuiPage(GUI_PAGE__BATTLE_HISTORY);
    // The page number is read once here and handed to the worker along with the request id.
    m_battleHistoryFetcher.Start(request, m_battleHistoryPage.load(), m_battleHistoryFetch);
}

void TeskGame::AcceptBattleHistoryAnswers()
{
    // Several answers may be waiting. Only ones matching the newest id are kept, and if more than
    // one matches, the last one taken wins.
    for (BattleHistoryFetcher::Answer& answer : m_battleHistoryFetcher.TakeAnswers()) {
        if (answer.request != m_battleHistoryRequest.load()) {
            continue;   // a newer fetch has started since
        }
        m_battleHistory = std::move(answer.document);
        // A panel that has faded out meanwhile gets no buttons back.
        if (std::find(m_openGuiPages.begin(), m_openGuiPages.end(), GUI_PAGE__BATTLE_HISTORY) !=
            m_openGuiPages.end()) {
            RemoveGuiPage(GUI_PAGE__BATTLE_HISTORY);
            BuildGuiPage(GUI_PAGE__BATTLE_HISTORY);
        }
    }
}

void TeskGame::RenderBattleHistory()
{
    // The frame keeps its own reference: an answer accepted meanwhile can't free what is drawn.
    const std::shared_ptr<rapidjson::Document> result = m_battleHistory;
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    const float A = m_battleHistoryFade.alpha;
    if (A <= 0.0f) {
        return;   // hidden: nothing would be seen
    }
    // The panel is an 800 by 800 square centred in the window.
    const float L = (W - 800.0f) / 2.0f;
    const float T = (H - 800.0f) / 2.0f;

    DrawGuiImage(L, T, 800.0f, 800.0f, A, m_battleHistoryBackground);
    DrawShadowedText("memo", 45.0f, 3.0f, MakeGuiColour(1.0f, 1.0f, 1.0f, A), MakeGuiColour(0.0f, 0.0f, 0.0f, A),
                     W / 2.0f, H / 2.0f + 325.0f, "BATTLE LOG", true, false);

    const GuiColour defeat = MakeGuiColour(0.713f, 0.184f, 0.066f, A);
    const GuiColour defeatShadow = MakeGuiColour(1.0f, 0.318f, 0.038f, A);
    if (!result) {
        DrawShadowedText("memo", 36.0f, 1.0f, HistoryDark(A), HistoryLight(A), W / 2.0f, H / 2.0f - 58.0f,
                         "LOADING ...", true, false);
        return;
    }
    // A document that is not a JSON object shows the error lines instead of rows.
    if (!result->IsObject()) {
        DrawShadowedText("memo", 36.0f, 1.0f, defeat, defeatShadow, W / 2.0f, H / 2.0f - 40.0f,
                         "Error occured while fetching battle history.", true, false);
        DrawShadowedText("memo", 36.0f, 1.0f, defeat, defeatShadow, W / 2.0f, H / 2.0f - 76.0f,
                         "Please try again later.", true, false);
        return;
    }

    long long total = 0;
    const auto totalIt = result->FindMember("totalCount");
    if (totalIt != result->MemberEnd() && totalIt->value.IsUint64()) {
        // The count is capped at 2^40 so the page arithmetic stays well within long long. For
        // example, 13 battles give (13 + 5) / 6 = 3 pages. The page index is zero-based, hence the
        // + 1.
        total = static_cast<long long>(std::min<uint64_t>(totalIt->value.GetUint64(), 1ull << 40));
    }
    char line[96];
    std::snprintf(line, sizeof(line), "Page %lld of %lld", static_cast<long long>(m_battleHistoryPage.load()) + 1,
                  (total + kBattlesPerPage - 1) / kBattlesPerPage);
    DrawShadowedText("memo", 36.0f, 1.0f, HistoryDark(A), HistoryLight(A), W / 2.0f, H / 2.0f - 356.0f, line, true,
                     false);

    const auto battlesIt = result->FindMember("battleHistory");
    if (battlesIt == result->MemberEnd() || !battlesIt->value.IsArray()) {
        return;
    }
    const rapidjson::Value& battles = battlesIt->value;
    const float l = (W - 720.0f) / 2.0f;
    // The panel has room for six rows.
    const int rows = static_cast<int>(std::min<rapidjson::SizeType>(battles.Size(), kBattlesPerPage));
    for (int i = 0; i < rows; ++i) {
        const rapidjson::Value& battle = battles[static_cast<rapidjson::SizeType>(i)];
        // Rows step 100 pixels down from 112 below the panel's top.
        const float h = T + 112.0f + 100.0f * static_cast<float>(i);
        DrawGuiImage(l, h, 720.0f, 74.0f, A, m_battleHistoryRowBackground);
        // A row that is not an object still gets its background, so the rows keep their places.
        if (!battle.IsObject()) {
            continue;
        }
        {
            // The battle's name runs to the class icons.
            const char* battleName = HistoryString(battle, "battleName");
            const GuiColumnClip clip(m_guiCanvas, "memo", 24.0f, battleName, l + 28.0f, l + 146.0f, H);
            DrawShadowedText("memo", 24.0f, 1.0f, HistoryDark(A), HistoryLight(A), l + 28.0f, H - h - 49.0f,
                             battleName, false, false);
        }
        const auto kobitsIt = battle.FindMember("kobits");
        if (kobitsIt != battle.MemberEnd() && kobitsIt->value.IsArray()) {
            int k = 0;
            for (const rapidjson::Value& kobit : kobitsIt->value.GetArray()) {
                // A missing or non-integer class stays -1. Only classes 0 to 19 get an icon, but k
                // still advances, leaving a gap for each skipped entry.
                int cls = -1;
                if (kobit.IsObject()) {
                    const auto classIt = kobit.FindMember("class");
                    if (classIt != kobit.MemberEnd() && classIt->value.IsInt()) {
                        cls = classIt->value.GetInt();
                    }
                }
                if (cls >= 0 && cls < 20) {
                    DrawGuiImage(l + 150.0f + 42.0f * static_cast<float>(k), h - 8.0f, 38.0f, 54.0f, A,
                                 m_classIcons[cls][0]);
                }
                ++k;
            }
        }
        const auto wonIt = battle.FindMember("battleWon");
        // A missing or non-boolean battleWon value is shown as a defeat.
        const bool won = wonIt != battle.MemberEnd() && wonIt->value.IsBool() && wonIt->value.GetBool();
        if (won) {
            DrawShadowedText("memo", 42.0f, 1.0f, MakeGuiColour(0.439f, 0.792f, 0.474f, A),
                             MakeGuiColour(0.761f, 1.0f, 0.82f, A), l + 296.0f, H - h - 58.0f, "Victory", false,
                             false);
        } else {
            DrawShadowedText("memo", 42.0f, 1.0f, defeat, defeatShadow, l + 296.0f, H - h - 58.0f, "Defeat", false,
                             false);
        }
        const char* mapName = HistoryString(battle, "mapName");
        const MapInfo* info = m_tileManager ? m_tileManager->FindMapInfo(mapName) : nullptr;
        // An unknown map name passes image 0 to the draw.
        DrawGuiImage(l + 390.0f, h - 24.0f, 64.0f, 78.0f, A, info ? info->selectImage : 0);
        // The map's name runs to the row's details button.
        const GuiColumnClip clip(m_guiCanvas, "memo", 24.0f, mapName, l + 476.0f, W / 2.0f + 188.0f, H);
        DrawShadowedText("memo", 24.0f, 1.0f, HistoryDark(A), HistoryLight(A), l + 476.0f, H - h - 49.0f, mapName,
                         false, false);
    }
}
