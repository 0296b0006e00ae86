// The battle log: fetches on worker threads, of which only the newest request's answer is shown,
// and the screen's loading, error and page states on the recording canvas.
#include "ScreenTestSupport.h"

#include "gui/GuiEnums.h"
#include "gui/screens/BattleHistoryFetcher.h"

#include <GLFW/glfw3.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using Document = rapidjson::Document;

// Returns the document even when parsing fails. The failure test expects the screen to show its
// error text for such a document.
std::shared_ptr<Document> ParseHistory(const std::string& json)
{
    auto document = std::make_shared<Document>();
    document->Parse(json.c_str());
    return document;
}

// A page answer naming its one battle.
std::string PageJson(const std::string& battleName, int total)
{
    // Builds a one-battle page. battleName is pasted into the JSON unescaped, so callers pass
    // names without quotes or backslashes.
    return "{\"totalCount\": " + std::to_string(total) + ", \"battleHistory\": [{\"battleName\": \"" + battleName +
           "\", \"battleWon\": true, \"mapName\": \"map2\", \"kobits\": [{\"class\": 1}]}]}";
}

// A fetch whose calls each wait until the test releases their page (or 5 s pass), then answer with
// the text the test set for that page.
class GatedFetch {
public:
    // The lambda captures this, so the GatedFetch must outlive every fetch that was handed it.
    // Settle is what waits for those workers before the fixture member or the loop-local gated in
    // the overlap test goes away.
    BattleHistoryFetcher::FetchFunction Function()
    {
        return [this](int page) {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Each call records its page in call order, whether or not that page is ever released,
            // so Pages() shows exactly which pages the screen asked for.
            m_pages.push_back(page);
            // The predicate reads the map, so a Release made before this wait is still seen, and
            // spurious wakeups are ignored.
            m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_released.count(page) != 0; });
            const auto it = m_released.find(page);
            // A page still unreleased after the 5 s wait answers with a null document.
            return it != m_released.end() ? ParseHistory(it->second) : nullptr;
        };
    }
    // Pages are released independently. The overlap test releases page 2 before page 1 to finish
    // fetches out of order.
    void Release(int page, const std::string& json)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The text stays in the map, so any later fetch of the same page answers at once. The
        // page-button test's second fetch of page 0 gets "first" without a new Release.
        m_released[page] = json;
        // notify_all is used because several workers may be blocked at once, each on its own page.
        m_changed.notify_all();
    }
    std::vector<int> Pages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pages;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_pages;
    // Page number to the JSON text released for it, guarded by m_mutex together with m_pages.
    std::map<int, std::string> m_released;
};

struct BattleHistoryScreen : ScreenFixture {
    GatedFetch fetch;

    BattleHistoryScreen()
    {
        game.m_gameMode = GAME_MODE__GAME;
        game.SetGameState(GAME_STATE__EXPLORATION);
        game.m_battleHistoryFade.alpha = 1.0f;
        game.m_battleHistoryFetch = fetch.Function();
        // Class c draws image 600 + c, so the row test's class 3 is image 603 and class 19 is 619.
        // Classes 20 and up have no icon.
        for (int c = 0; c < 20; ++c) {
            game.m_classIcons[c][0] = 600 + c;
        }
        // 650 lies outside the icon range, so counting its draws counts rows only.
        game.m_battleHistoryRowBackground = 650;
    }

    // Waits (at most 5 s) until at most running workers are left, then lets the update take the answers.
    void Settle(int running = 0)
    {
        // 500 polls of 10 ms cap the wait at 5 s. running = 1 lets a test continue while one
        // worker is still blocked on an unreleased page.
        for (int i = 0; i < 500 && game.m_battleHistoryFetcher.RunningCount() > running; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        game.AcceptBattleHistoryAnswers();
    }

    void Render()
    {
        NewFrame();
        game.RenderBattleHistory();
    }
};

} // namespace

TEST_F(BattleHistoryScreen, StartShowsLoadingAndTakesThePageButtonsAway)
{
    game.BuildGuiPage(GUI_PAGE__BATTLE_HISTORY);
    game.AddGuiButton("BATTLE_HISTORY_NEXT_PAGE", 0, 0, 10, 10, 1, 1, 1, 1, &game.m_battleHistoryFade.alpha, -1,
                      GUI_PAGE__BATTLE_HISTORY, GUI_BUTTON_ACTION__BATTLE_HISTORY_NEXT_PAGE);
    // An earlier answer is put in place so the test can show that starting a fetch drops it.
    game.m_battleHistory = ParseHistory(PageJson("old", 3));
    game.StartBattleHistoryFetch();
    EXPECT_EQ(game.m_battleHistory, nullptr);
    // The page buttons go away when the fetch starts, not when its answer arrives.
    EXPECT_EQ(game.FindGuiButton("BATTLE_HISTORY_NEXT_PAGE"), nullptr);
    Render();
    EXPECT_TRUE(HasText("LOADING ..."));
    EXPECT_TRUE(HasText("BATTLE LOG"));
    EXPECT_FALSE(HasText("old"));
    fetch.Release(0, PageJson("new", 3));
    Settle();
    Render();
    EXPECT_FALSE(HasText("LOADING ..."));
    EXPECT_TRUE(HasText("new"));
}

TEST_F(BattleHistoryScreen, OnlyTheNewestOfOverlappingFetchesShowsInEitherOrder)
{
    for (bool olderFirst : {true, false}) {
        SCOPED_TRACE(olderFirst);
        GatedFetch gated;
        game.m_battleHistoryFetch = gated.Function();
        // The older fetch asks for page 1, the newer for page 2.
        const int first = game.m_battleHistoryRequest.load();
        game.m_battleHistoryPage = 1;
        game.StartBattleHistoryFetch();
        game.m_battleHistoryPage = 2;
        game.StartBattleHistoryFetch();
        EXPECT_EQ(game.m_battleHistoryRequest.load(), first + 2);
        if (olderFirst) {
            gated.Release(1, PageJson("older", 7));
            // The older answer has been accepted, yet the screen still loads because that answer
            // is stale.
            Settle(1);   // only the older one has answered; the newer still runs
            Render();
            EXPECT_TRUE(HasText("LOADING ..."));
            gated.Release(2, PageJson("newer", 7));
        } else {
            gated.Release(2, PageJson("newer", 7));
            // Polls until the newer answer is on screen, so the older release below certainly
            // comes after it.
            for (int i = 0; i < 500 && !game.m_battleHistory; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                game.AcceptBattleHistoryAnswers();
            }
            // This late, older answer must not replace the newer page already shown.
            gated.Release(1, PageJson("older", 7));
        }
        Settle();
        Render();
        EXPECT_TRUE(HasText("newer"));
        EXPECT_FALSE(HasText("older"));
        EXPECT_FALSE(HasText("LOADING ..."));
    }
}

// Pages are six battles each. A totalCount of 7 gives two pages, 6 gives one, and 13 on page index
// 2 reads "Page 3 of 3". A missing or negative count reads as 0 pages.
TEST_F(BattleHistoryScreen, PageLineCountsPagesOfSix)
{
    const struct {
        const char* json;
        int page;
        const char* line;
    } cases[] = {
        {"{\"totalCount\": 7}", 0, "Page 1 of 2"},
        {"{\"totalCount\": 6}", 0, "Page 1 of 1"},
        {"{\"totalCount\": 13}", 2, "Page 3 of 3"},
        {"{\"battleHistory\": []}", 0, "Page 1 of 0"},
        {"{\"totalCount\": -4}", 0, "Page 1 of 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        game.m_battleHistory = ParseHistory(c.json);
        game.m_battleHistoryPage = c.page;
        Render();
        EXPECT_TRUE(HasText(c.line));
    }
}

TEST_F(BattleHistoryScreen, FailedFetchesShowTheErrorText)
{
    // A fetch that answers nothing, one that answers text that is no JSON object, and no fetch at all.
    const std::function<void()> failures[] = {
        [&] {
            game.StartBattleHistoryFetch();
            fetch.Release(0, "");   // parse error: no value
        },
        [&] {
            game.m_battleHistoryFetch = [](int) { return ParseHistory("[1, 2]"); };
            game.StartBattleHistoryFetch();
        },
        [&] {
            // An exception thrown inside the worker has to end in the error text, not escape the
            // thread.
            game.m_battleHistoryFetch = [](int) -> std::shared_ptr<Document> { throw std::runtime_error("down"); };
            game.StartBattleHistoryFetch();
        },
        [&] {
            game.m_battleHistoryFetch = nullptr;
            game.StartBattleHistoryFetch();
        },
    };
    // Settle in each round lets that failure's worker finish before the next case starts.
    for (size_t i = 0; i < std::size(failures); ++i) {
        SCOPED_TRACE(i);
        failures[i]();
        Settle();
        Render();
        EXPECT_TRUE(HasText("Error occured while fetching battle history."));
        EXPECT_TRUE(HasText("Please try again later."));
        EXPECT_FALSE(HasText("LOADING ..."));
    }
}

TEST_F(BattleHistoryScreen, RowsShowClassesOutcomeAndMapAndStopAtSix)
{
    std::string battles;
    // Eight well-formed battles B0 to B7 follow the first, malformed one, giving nine entries in
    // all.
    for (int i = 0; i < 8; ++i) {
        battles += std::string(i ? "," : "") + "{\"battleName\": \"B" + std::to_string(i) + "\", \"mapName\": \"m\"}";
    }
    // The first battle has a string battleWon, a numeric mapName, an out-of-range class 25 and a
    // kobit that is a bare number, all of which the row drawing must tolerate.
    game.m_battleHistory = ParseHistory(
        "{\"totalCount\": 8, \"battleHistory\": [{\"battleName\": \"%s%d\", \"battleWon\": \"yes\", \"mapName\": 5, "
        "\"kobits\": [{\"class\": 3}, {\"class\": 25}, {\"class\": 19}, 7]}, " +
        battles + "]}");
    Render();
    // Server texts are drawn as they are, never as formats.
    EXPECT_TRUE(HasText("%s%d"));
    // "battleWon" that is no boolean reads as a defeat.
    EXPECT_EQ(std::count_if(canvas.m_calls.begin(), canvas.m_calls.end(),
                            [](const GuiDrawCall& c) { return c.text == "Victory"; }),
              0);
    // The 720-pixel panel is centred in 1280, so its left edge is 280. Class icons step 42 pixels
    // apart from l + 150: class 3 takes slot 0, class 25 leaves slot 1 empty, and class 19 lands
    // at slot 2, l + 234.
    const float l = (1280.0f - 720.0f) / 2.0f;
    const GuiDrawCall* squire = ImageCall(603);
    const GuiDrawCall* pirate = ImageCall(619);
    ASSERT_NE(squire, nullptr);
    ASSERT_NE(pirate, nullptr);
    EXPECT_FLOAT_EQ(squire->x, l + 150.0f);
    EXPECT_FLOAT_EQ(pirate->x, l + 150.0f + 84.0f);   // the out-of-range class keeps its place empty
    EXPECT_TRUE(HasText("B4"));
    // Rows are the first battle, then B0 to B4. B5 is the seventh entry.
    EXPECT_FALSE(HasText("B5"));   // the seventh battle: six rows only
    EXPECT_EQ(ImageCalls(game.m_battleHistoryRowBackground).size(), 6u);
}

TEST_F(BattleHistoryScreen, QKeyShowsTheFirstPageWithAFreshFetchAndHidesAgain)
{
    // Alpha 0 with page 3 set shows that opening the log resets the page and fetches it anew.
    game.m_battleHistoryFade.alpha = 0.0f;
    game.m_battleHistoryPage = 3;
    game.OnKeyPress(GLFW_KEY_Q, 0);
    EXPECT_TRUE(game.m_battleHistoryFade.visible);
    EXPECT_EQ(game.m_battleHistoryPage.load(), 0);
    EXPECT_EQ(game.m_battleHistoryRequest.load(), 1);
    // Pressed again before the fade has moved: nothing more.
    game.OnKeyPress(GLFW_KEY_Q, 0);
    EXPECT_EQ(game.m_battleHistoryRequest.load(), 1);
    fetch.Release(0, PageJson("first", 2));
    Settle();
    EXPECT_EQ(fetch.Pages(), std::vector<int>({0}));
    // With the fade fully in, Q hides the panel without fetching.
    game.m_battleHistoryFade.alpha = 1.0f;
    game.OnKeyPress(GLFW_KEY_Q, 0);
    EXPECT_FALSE(game.m_battleHistoryFade.visible);
    EXPECT_EQ(game.m_battleHistoryRequest.load(), 1);
}

TEST_F(BattleHistoryScreen, ClickedPageButtonsFetchTheNeighbouringPage)
{
    game.BuildGuiPage(GUI_PAGE__BATTLE_HISTORY);
    game.StartBattleHistoryFetch();
    fetch.Release(0, PageJson("first", 7));
    Settle();
    // Seven battles make two pages, so page 0 offers next but no previous.
    ASSERT_NE(game.FindGuiButton("BATTLE_HISTORY_NEXT_PAGE"), nullptr);
    EXPECT_EQ(game.FindGuiButton("BATTLE_HISTORY_PREVIOUS_PAGE"), nullptr);

    const auto click = [&](const std::string& name) {
        const GuiButton* b = game.FindGuiButton(name);
        ASSERT_NE(b, nullptr) << name;
        // Button coordinates are relative to the GUI origin, so the cursor is placed at the
        // button's centre in window pixels.
        MoveCursor(static_cast<int>(game.m_guiOrigin.x + b->x + b->w / 2),
                   static_cast<int>(game.m_guiOrigin.y + b->y + b->h / 2));
        // A press and a release at the same point make one click.
        game.OnMouseButton(0, 1, 0);
        game.OnMouseButton(0, 0, 0);
    };
    click("BATTLE_HISTORY_NEXT_PAGE");
    EXPECT_EQ(game.m_battleHistoryPage, 1);
    fetch.Release(1, PageJson("second", 7));
    Settle();
    Render();
    EXPECT_TRUE(HasText("Page 2 of 2"));
    EXPECT_TRUE(HasText("second"));
    // On the last page the next button is removed.
    EXPECT_EQ(game.FindGuiButton("BATTLE_HISTORY_NEXT_PAGE"), nullptr);

    click("BATTLE_HISTORY_PREVIOUS_PAGE");
    EXPECT_EQ(game.m_battleHistoryPage, 0);
    // This page 0 fetch answers immediately because page 0's text is still released from the first
    // fetch.
    Settle();
    EXPECT_EQ(fetch.Pages(), (std::vector<int> {0, 1, 0}));
    Render();
    EXPECT_TRUE(HasText("Page 1 of 2"));
    EXPECT_TRUE(HasText("first"));
}

TEST_F(BattleHistoryScreen, AnswerAfterThePanelClosedBringsNoButtonsBack)
{
    game.StartBattleHistoryFetch();
    // Removing the page stands in for the panel closing while the fetch runs.
    game.RemoveGuiPage(GUI_PAGE__BATTLE_HISTORY);   // the fade-out ended meanwhile
    fetch.Release(0, PageJson("late", 12));
    Settle();
    // The late answer is still taken as data, but it must not reopen the panel's page and its
    // buttons.
    ASSERT_NE(game.m_battleHistory, nullptr);
    EXPECT_EQ(std::count(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), GUI_PAGE__BATTLE_HISTORY), 0);
}

TEST(BattleHistoryFetcher, DestructionWaitsForRunningWorkers)
{
    std::atomic<bool> finished {false};
    std::atomic<bool> release {false};
    {
        BattleHistoryFetcher fetcher;
        fetcher.Start(1, 0, [&](int) {
            // The worker keeps polling for up to 1 s (500 × 2 ms) until released.
            for (int i = 0; i < 500 && !release; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            finished = true;
            return std::make_shared<Document>();
        });
        EXPECT_EQ(fetcher.RunningCount(), 1);
        // release is set just before the fetcher's scope ends. finished can only be true after the
        // scope if the destructor waited for the worker.
        release = true;
    }
    EXPECT_TRUE(finished);
}
