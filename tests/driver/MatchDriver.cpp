#include "MatchDriver.h"

#include "core/BattleMapInGame.h"
#include "core/InGameInput.h"

#include "Networking/LoginStatus.h"
#include "Networking/MessageHandler.h"
#include "Networking/ReplySlots.h"
#include "battle/Player.h"
#include "core/GameEnums.h"
#include "core/Random.h"
#include "core/WindowManager.h"
#include "game/TeskGame.h"
#include "gui/GuiEnums.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"
#include "platform/Platform.h"
#include "gui/RecordingGuiCanvas.h"
#include "render/FloatingTextManager.h"
#include "render/QbtModel.h"
#include "skills/Skill.h"
#include "skills/SkillDatabase.h"
#include "world/Tile.h"
#include "world/MapProgression.h"
#include "world/TileManager.h"
#include "support/WindowPixels.h"

#include "notifications.pb.h"

#include <GLFW/glfw3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <deque>
#include <functional>
#include <iomanip>
#include <iostream>
#include <limits>
#include <memory>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <tuple>

namespace matchdriver {

namespace {

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

bool IsWholeNumber(const std::string& text, int low, int high)
{
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const int value = std::stoi(text);
    return value >= low && value <= high;
}

int ArrowKey(const std::string& direction)
{
    if (direction == "up") {
        return GLFW_KEY_UP;
    }
    if (direction == "down") {
        return GLFW_KEY_DOWN;
    }
    if (direction == "left") {
        return GLFW_KEY_LEFT;
    }
    if (direction == "right") {
        return GLFW_KEY_RIGHT;
    }
    return 0;
}

std::string Fixed(float value, int decimals)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(decimals) << value;
    return out.str();
}

} // namespace

bool ParseTurn(const std::vector<std::string>& words, std::vector<TurnAction>& actions, std::string& error)
{
    actions.clear();
    for (size_t i = 0; i < words.size(); ++i) {
        TurnAction action;
        action.verb = words[i];
        if (action.verb == "move" || action.verb == "attack" || action.verb == "defend" || action.verb == "kill" ||
            action.verb == "timeout") {
            actions.push_back(action);
            continue;
        }
        if (action.verb == "skill") {
            if (i + 1 >= words.size()) {
                error = "skill needs an id";
                return false;
            }
            action.argument = words[++i];
            if (i + 1 < words.size() && words[i + 1] == "rig") {
                action.rig = true;
                ++i;
            }
            actions.push_back(action);
            continue;
        }
        if (action.verb == "unequip") {
            if (i + 1 >= words.size() || !IsWholeNumber(words[i + 1], 0, 6)) {
                error = "unequip needs a slot from 0 to 6";
                return false;
            }
            action.argument = words[++i];
            actions.push_back(action);
            continue;
        }
        if (action.verb == "end") {
            if (i + 1 < words.size() && ArrowKey(words[i + 1]) != 0) {
                action.argument = words[++i];
            }
            actions.push_back(action);
            continue;
        }
        error = "unknown turn action '" + action.verb + "'";
        return false;
    }
    if (actions.empty()) {
        error = "a turn needs at least one action";
        return false;
    }
    return true;
}

bool ParseScript(const std::string& text, std::vector<Command>& commands, std::string& error)
{
    commands.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::vector<std::string> words = Words(line);
        if (words.empty()) {
            continue;
        }
        Command command;
        command.verb = words[0];
        command.words.assign(words.begin() + 1, words.end());
        std::string problem;
        if (command.verb == "tune-charge") {
            if (command.words.size() != 2 || !IsWholeNumber(command.words[1], 0, 9)) {
                problem = "tune-charge needs a skill id and 0 to 9 turns";
            }
        } else if (command.verb == "tune-enable") {
            if (command.words.size() != 1) {
                problem = "tune-enable needs a skill id";
            }
        } else if (command.verb == "place" || command.verb == "ready" || command.verb == "quit" || command.verb == "play") {
            if (!command.words.empty()) {
                problem = command.verb + " takes nothing more";
            }
        } else if (command.verb == "turn") {
            std::vector<TurnAction> actions;
            ParseTurn(command.words, actions, problem);
        } else {
            problem = "unknown command '" + command.verb + "'";
        }
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        commands.push_back(std::move(command));
    }
    return true;
}

char FacingLetter(const Player& character)
{
    glm::vec3 facing = character.m_facing;
    if (character.m_turning) {
        // Where the turn under way will end: heading in degrees from +z, toward +x.
        const float radians = character.m_turnToAngle * 3.14159265f / 180.0f;
        facing = glm::vec3(std::sin(radians), 0.0f, std::cos(radians));
    }
    if (std::fabs(facing.x) > std::fabs(facing.z)) {
        return facing.x > 0.0f ? 'E' : 'W';
    }
    return facing.z > 0.0f ? 'S' : 'N';
}

std::string SnapshotLine(const TeskGame& game)
{
    const CharacterManager* characters = game.m_characterManager;
    std::ostringstream out;
    const Player* current = characters ? characters->m_currentCharacter : nullptr;
    out << "current=" << (current ? current->m_kobitIndex : -1) << " penalties=" << Fixed(game.m_ownTimePenalty, 3)
        << "," << Fixed(game.m_opponentTimePenalty, 3) << " |";
    if (!characters || !game.m_tileManager) {
        return out.str();
    }
    std::vector<const Player*> sorted(characters->m_characters.begin(), characters->m_characters.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const Player* a, const Player* b) { return a->m_kobitIndex < b->m_kobitIndex; });
    for (const Player* p : sorted) {
        int32_t x = 0;
        int32_t y = 0;
        game.m_tileManager->NodeToGrid(p->m_currentNode, x, y);
        float mp = p->m_progress.m_mp;
        if (p->m_mpEaseActive) {
            // The MP an ease under way ends at.
            mp = std::clamp(p->m_mpEaseStart + p->m_mpEaseChange, 0.0f, std::max(p->GetMaxMP(), 0.0f));
        }
        std::vector<int32_t> statuses = p->m_statusEffects;
        std::sort(statuses.begin(), statuses.end());
        out << " " << p->m_kobitIndex << ":" << x << "," << y << "," << FacingLetter(*p)
            << ",hp=" << Fixed(p->m_progress.m_hp, 2) << ",mp=" << Fixed(mp, 2) << ",st=";
        for (size_t i = 0; i < statuses.size(); ++i) {
            out << (i ? "." : "") << statuses[i];
        }
        out << ",ts=" << p->m_turnScore << (p->m_knockedOut ? ",ko" : "") << (p->m_removed ? ",out" : "")
            << (p->m_charmed ? ",charmed" : "") << " ;";
    }
    return out.str();
}

namespace {

// The display's one pointer, taken in turn by the drivers that share it (flock on a shared file).
class PointerLock {
public:
    explicit PointerLock(std::string path) : m_path(std::move(path)) {}
    PointerLock(const PointerLock&) = delete;
    PointerLock& operator=(const PointerLock&) = delete;
    ~PointerLock()
    {
        Release();
        if (m_fd >= 0) {
            close(m_fd);
        }
    }

    bool TryAcquire()
    {
        if (m_held) {
            return true;
        }
        if (m_path.empty()) {
            return m_held = true;
        }
        if (m_fd < 0) {
            m_fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (m_fd < 0) {
                std::cerr << "cannot open the pointer lock " << m_path << std::endl;
                return m_held = true;   // no one to share with that could be reached either
            }
        }
        m_held = flock(m_fd, LOCK_EX | LOCK_NB) == 0;
        return m_held;
    }

    void Release()
    {
        if (m_held && m_fd >= 0) {
            flock(m_fd, LOCK_UN);
        }
        m_held = false;
    }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_held = false;
};

bool DriverPageOpen(const TeskGame& game, int page)
{
    return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
}

// What CheckShown hides to read a GUI image back: the image, put back afterwards.
std::function<std::function<void()>()> HideImage(int& image)
{
    return [&image] {
        const int kept = image;
        image = -1;
        return std::function<void()>([&image, kept] { image = kept; });
    };
}

// Draws a frame now, for a read-back or a screenshot. (The loop's own frames are drawn too, one per
// stepsPerDrawnFrame steps: the roster stage, for one, shows its characters only after frames drawn.)
void DrawFrame(TeskGame& game)
{
    game.Render();
}

// A drawing layer that draws through the game's own and keeps a record of every call: what a screen drew,
// read from the frame itself. Built with `draw` false it only records: the frame has no GUI on it, and the
// fonts still measure as the game's own, so the screens lay out alike.
class TeeGuiCanvas : public GuiCanvas {
public:
    explicit TeeGuiCanvas(GuiCanvas& real, bool draw = true) : m_real(real), m_out(draw ? real : m_dropped) {}

    void BeginFrame(float width, float height) override
    {
        m_record.BeginFrame(width, height);
        m_out.BeginFrame(width, height);
    }
    void EndFrame() override { m_out.EndFrame(); }
    bool HasFont(const char* font) const override { return m_real.HasFont(font); }
    float LineHeight(const char* font, float size) const override { return m_real.LineHeight(font, size); }
    float TextAdvance(const char* font, float size, const char* begin, const char* end) const override
    {
        return m_real.TextAdvance(font, size, begin, end);
    }
    void Text(const char* font, float size, const GuiColour& colour, float x, float y, const char* begin,
              const char* end, GuiTextAlign align) override
    {
        m_record.Text(font, size, colour, x, y, begin, end, align);
        m_out.Text(font, size, colour, x, y, begin, end, align);
    }
    void Image(int image, float x, float y, float w, float h, float alpha) override
    {
        m_record.Image(image, x, y, w, h, alpha);
        m_out.Image(image, x, y, w, h, alpha);
    }
    void FillRect(float x, float y, float w, float h, const GuiColour& colour) override
    {
        m_record.FillRect(x, y, w, h, colour);
        m_out.FillRect(x, y, w, h, colour);
    }
    void FillConvexPolygon(const float* xy, int count, const GuiColour& colour) override
    {
        m_record.FillConvexPolygon(xy, count, colour);
        m_out.FillConvexPolygon(xy, count, colour);
    }
    void StrokePolyline(const float* xy, int count, float width, const GuiColour& colour) override
    {
        m_record.StrokePolyline(xy, count, width, colour);
        m_out.StrokePolyline(xy, count, width, colour);
    }
    void Scissor(float x, float y, float w, float h) override
    {
        m_record.Scissor(x, y, w, h);
        m_out.Scissor(x, y, w, h);
    }
    void ResetScissor() override
    {
        m_record.ResetScissor();
        m_out.ResetScissor();
    }

    const std::vector<GuiDrawCall>& Calls() const { return m_record.m_calls; }

private:
    GuiCanvas& m_real;
    RecordingGuiCanvas m_dropped;   // what is not drawn
    GuiCanvas& m_out;
    RecordingGuiCanvas m_record;
};

// The GUI calls of one frame drawn now, as drawn.
std::vector<GuiDrawCall> DrawnGuiCalls(TeskGame& game)
{
    if (!game.m_guiCanvas) {
        DrawFrame(game);
        return {};
    }
    GuiCanvas* real = game.m_guiCanvas;
    TeeGuiCanvas tee(*real);
    game.m_guiCanvas = &tee;
    DrawFrame(game);
    game.m_guiCanvas = real;
    return tee.Calls();
}

// One frame drawn now without the GUI, the grid's selectors and highlights still on it (the game's hidden
// GUI takes those along).
void DrawFrameWithoutGui(TeskGame& game)
{
    if (!game.m_guiCanvas) {
        DrawFrame(game);
        return;
    }
    GuiCanvas* real = game.m_guiCanvas;
    TeeGuiCanvas none(*real, false);
    game.m_guiCanvas = &none;
    DrawFrame(game);
    game.m_guiCanvas = real;
}

// The reward rows the won screen's panel drew: each item card's picture (412 x 50 at W/2 - 205, one row
// every 55 pixels from 789 down) with the name written on it (at 86, 23 into the card), in row order.
std::vector<std::string> DrawnRewardRows(const TeskGame& game, const std::vector<GuiDrawCall>& calls)
{
    const float x = static_cast<float>(game.m_windowWidth) / 2.0f - 205.0f;
    std::vector<std::string> rows;
    for (int i = 0;; ++i) {
        const float y = 789.0f + 55.0f * static_cast<float>(i);
        const auto card = std::find_if(calls.begin(), calls.end(), [&](const GuiDrawCall& c) {
            return c.kind == GUI_DRAW_KIND__IMAGE && c.image > 0 && std::fabs(c.x - x) < 0.5f &&
                   std::fabs(c.y - y) < 0.5f && std::fabs(c.w - 412.0f) < 0.5f && std::fabs(c.h - 50.0f) < 0.5f;
        });
        if (card == calls.end()) {
            return rows;
        }
        std::string name;
        for (auto c = card; c != calls.end() && name.empty(); ++c) {
            if (c->kind == GUI_DRAW_KIND__TEXT && std::fabs(c->x - (x + 86.0f)) <= 2.0f &&
                std::fabs(c->y - (y + 23.0f)) <= 2.0f) {
                name = c->text;
            }
        }
        rows.push_back(name.empty() ? "(no name)" : name);
    }
}

// Every equipment id of the inventory, sorted, comma-separated.
std::string InventoryIds(const TeskGame& game)
{
    std::vector<std::string> ids;
    if (game.m_itemManager) {
        for (const Equipment* e : game.m_itemManager->m_inventory) {
            if (e && std::find(ids.begin(), ids.end(), e->equipmentId) == ids.end()) {
                ids.push_back(e->equipmentId);
            }
        }
    }
    std::sort(ids.begin(), ids.end());
    std::string text;
    for (const std::string& id : ids) {
        text += (text.empty() ? "" : ",") + id;
    }
    return text;
}

// Characters' collection indices, sorted, comma-separated.
std::string IndexList(const std::vector<Player*>& characters)
{
    std::vector<int> sorted;
    for (const Player* p : characters) {
        sorted.push_back(p->m_kobitIndex);
    }
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    for (const int index : sorted) {
        text += (text.empty() ? "" : ",") + std::to_string(index);
    }
    return text;
}

} // namespace

std::string ResultText(const TeskGame& game, const std::string& user, int turns, int frames)
{
    const std::string opponent = game.m_opponentUserId.empty() ? "opponent" : game.m_opponentUserId;
    std::ostringstream out;
    out << "winner " << (game.m_battleWon ? user : opponent) << "\nturns " << turns << "\nframes " << frames << "\n";
    // The opponent's characters carry its own indices here (this client adds 10000 to them).
    std::vector<std::tuple<std::string, int32_t, const Player*>> rows;
    if (game.m_characterManager) {
        for (const Player* p : game.m_characterManager->m_characters) {
            const bool own = p->m_kobitIndex < 10000;
            rows.emplace_back(own ? user : opponent, own ? p->m_kobitIndex : p->m_kobitIndex - 10000, p);
        }
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (const auto& [owner, index, p] : rows) {
        out << owner << " " << index << " hp=" << Fixed(p->m_progress.m_hp, 2) << " ko=" << (p->m_knockedOut ? 1 : 0)
            << "\n";
    }
    return out.str();
}

struct MatchDriver::State {
    DriverSettings settings;
    std::vector<Command> commands;
    size_t next = 0;
    std::ofstream results;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();

    gametest::Press press;
    gametest::ArrowWalk walk;
    int stage = 0;
    int stageFrames = 0;
    gametest::Cell target {-1, -1};

    // Set-up.
    bool selectorChecked = false;
    int walkAllowedFrame = -1;
    bool opponentPlacementChecked = false;
    int placedBefore = 0;

    // Battle.
    int turnEnds = 0;
    int snapshotNumber = 0;
    int turnStartedAt = -1;
    bool inTurn = false;
    std::vector<TurnAction> actions;
    size_t actionIndex = 0;
    int actionFrames = 0;
    int noActionFrames = 0;
    bool rigged = false;
    bool battleScreenshot = false;

    // A newcomer's gestures, each called once a frame until it returns true, and its way to the match.
    std::unique_ptr<PointerLock> pointer;
    std::deque<std::function<bool(TeskGame&)>> gestures;
    double gestureStartSim = -1.0;   // the game time at which the gesture in front began to be tried
    // Set by a gesture that ends with an undrawn game step of its own: the next one follows at once, as a
    // frame drawn between would show nothing that is read.
    bool gestureStepped = false;
    int frontStep = 0;
    gametest::Click tileClick;
    int quitWait = 0;
    int quitLinger = 0;
    // Set when the run is over: the exit code it ends with.
    int finishCode = -1;

    // Single player: the battle's way, turn by turn, and its end.
    bool seeded = false;
    int dialogFrames = 0;
    const Player* turnActor = nullptr;
    int spTurns = 0;
    bool attackTried = false;
    bool moveTried = false;
    int decisions = 0;
    enum class Awaiting { kNothing, kAttackTiles, kMoveTiles } awaiting = Awaiting::kNothing;
    bool singleDone = false;

    double simSeconds = 0.0;
    double turnStartSim = 0.0;
    bool verdictWritten = false;
    bool resultWritten = false;   // the match's result file

    // Single player's end: the verdict's game time, the end screen, the loot and the way back.
    int seedFrame = -1;
    bool won = false;
    int endScreenFrame = -1;
    bool lootRevealed = false;
    std::string battleMap;
    double verdictStepSim = -1.0;   // game time after the step that decided the battle
    double endStepSim = -1.0;       // and after the one that ended it
    bool repliesUnwaited = false;

    // A newcomer's match played by decisions (play): its end screen, the way back and QUIT.
    int playEndFrame = -1;
    bool playRewardsClicked = false;
    bool playQuitClicked = false;
    std::vector<std::string> playRewardIds;
    bool queueChecked = false;
    bool damageSeen = false;
    bool readyMarkPending = false;

    // Checks along a newcomer's match road: set-up, loading bars, the roster's weapon.
    bool setupWritten = false;
    bool loadingBarsChecked = false;
    std::vector<const Player*> opponentPlacedSeen;
    int rosterKobit = -1;
    std::string rosterWeapon;
    int rosterTab = 0;
    int rosterTabClicks = 0;
    int rosterFrames = 0;
    bool searchPopupChecked = false;
    // The get_equipment replies the game has taken (one asked at the end of the last step, then gone), and
    // the inventory's: its reply asks for the equipment (see WatchEquipmentReplies).
    bool equipmentAsked = false;
    bool inventoryAsked = false;
    int equipmentReplies = 0;
    int equipmentRepliesAtEnd = -1;
    int playMenuFrames = 0;

    // Timing and end.
    int joinFrame = -1;
    std::chrono::steady_clock::time_point joinTime;
    int endFrame = -1;

    void Line(const std::string& text)
    {
        results << text << std::endl;
        std::cout << "[driver " << settings.user << "] " << text << std::endl;
    }
    void Screenshot(TeskGame& game, const std::string& name)
    {
        if (settings.screenshotDir.empty()) {
            return;
        }
        DrawFrame(game);
        glReadBuffer(GL_BACK);
        const std::string path = settings.screenshotDir + "/" + name + "-" + settings.user + ".png";
        if (gametest::SaveFrameScreenshot(path, game.m_windowWidth, game.m_windowHeight)) {
            Line("screenshot " + path);
        }
    }

    // Whether the player may give input now: nothing plays, the camera and the current character rest.
    static bool Resting(const TeskGame& game)
    {
        const Player* current = game.m_characterManager ? game.m_characterManager->m_currentCharacter : nullptr;
        return !game.IsCutscenePlaying() && !game.IsCameraMoving() && game.m_navRepeatTimer <= 0.0f &&
               !(current && (current->m_pathActive || current->m_turning || current->IsActionRunning()));
    }

    // The computer's side acts in an undecided battle and no gesture of the player waits.
    bool ComputerPlaying(const TeskGame& game) const
    {
        const Player* current = game.m_characterManager ? game.m_characterManager->m_currentCharacter : nullptr;
        return game.m_gameState == GAME_STATE__BATTLE && !game.m_battleWon && !game.m_battleLost && current &&
               !current->IsOnPlayerSide() && gestures.empty();
    }

    // The own side's action plays out in an undecided battle (a walk, an attack, the camera after it): the
    // player can give no input until it rests, and no gesture waits.
    bool OwnActionPlaying(const TeskGame& game) const
    {
        const Player* current = game.m_characterManager ? game.m_characterManager->m_currentCharacter : nullptr;
        return game.m_gameState == GAME_STATE__BATTLE && !game.m_battleWon && !game.m_battleLost && current &&
               current->IsOnPlayerSide() && gestures.empty() && !Resting(game);
    }

    // The enemies of the character's side still standing.
    static std::vector<Player*> Enemies(const TeskGame& game, const Player& of)
    {
        std::vector<Player*> out;
        for (Player* p : game.m_characterManager->m_characters) {
            if (p->IsOnPlayerSide() != of.IsOnPlayerSide() && !p->m_knockedOut && !p->m_removed) {
                out.push_back(p);
            }
        }
        return out;
    }

    // The free tile of the movement highlight nearest the enemies, when nearer than where the character
    // stands; (-1, -1) when none is.
    static gametest::Cell NearerMovementTile(const TeskGame& game, const Player& current,
                                             const std::vector<Player*>& enemies)
    {
        auto distanceToEnemies = [&](const gametest::Cell& cell) {
            int best = std::numeric_limits<int>::max();
            for (const Player* e : enemies) {
                best = std::min(best, gametest::Distance(cell, CellOf(game, *e)));
            }
            return best;
        };
        int best = distanceToEnemies(CellOf(game, current));
        gametest::Cell nearer {-1, -1};
        for (const Tile* tile : game.m_tileManager->m_movementTiles) {
            const gametest::Cell cell {tile->gridCoords[0], tile->gridCoords[1]};
            if (game.m_characterManager->GetCharacterOnTile(tile)) {
                continue;
            }
            const int d = distanceToEnemies(cell);
            if (d < best) {
                best = d;
                nearer = cell;
            }
        }
        return nearer;
    }

    static gametest::Cell CellOf(const TeskGame& game, const Player& p)
    {
        int32_t x = 0;
        int32_t y = 0;
        game.m_tileManager->NodeToGrid(p.m_currentNode, x, y);
        return {x, y};
    }

    // Presses and releases keys one frame each; true while a key is still held.
    bool Pressing(TeskGame& game)
    {
        if (press.down) {
            press.Step(game);
            return true;
        }
        return false;
    }
    void PressKey(TeskGame& game, int key)
    {
        press = gametest::Press {key};
        press.Step(game);
    }

    bool Newcomer() const { return !settings.password.empty(); }
    void Fail(TeskGame& game, const std::string& why)
    {
        Line("failed: " + why);
        Screenshot(game, "failed");
        finishCode = 5;
    }
    void QueueClick(const std::string& name);
    static std::string DrawnAt(TeskGame& game, const std::string& name);
    // What each control read back as drawn at its first click, by its name and hit box: the turn menu's
    // buttons are clicked dozens of times in one place, and each reading costs three drawn frames.
    std::map<std::string, std::string> drawnReadings;
    void QueueType(const std::string& text);
    void QueueTileClick(const gametest::Cell& cell);
    void QueueClickAway();
    void QueueScreenshot(const std::string& name);
    void QueueRightClick();
    bool SinglePlayerStep(TeskGame& game, int frame);
    void SinglePlayerBattleStep(TeskGame& game);
    void TurnLine(const TeskGame& game);
    void SinglePlayerPlacedLines(TeskGame& game);
    void SeedBattle(TeskGame& game, int frame);
    bool SinglePlayerEndStep(TeskGame& game, int frame);
    void CheckEndScreen(TeskGame& game);
    void WriteSinglePlayerResult(const TeskGame& game, int frame);
    void AwaitReplies(TeskGame& game);
    void WatchBattleEnd(const TeskGame& game);
    bool RunGestures(TeskGame& game);
    void FrontEndStep(TeskGame& game);
    bool NewcomerSetupStep(TeskGame& game);
    bool QuitStep(TeskGame& game);
    bool Playing(size_t at) const { return at < commands.size() && commands[at].verb == "play"; }
    bool Playing() const { return Playing(next); }
    bool PlayStep(TeskGame& game, int frame);
    void CheckShown(TeskGame& game, const std::string& name, float x, float y, float w, float h,
                    const std::function<std::function<void()>()>& hide);
    void AfterGameStep(TeskGame& game);
    void UndrawnStep(TeskGame& game);
    static std::vector<unsigned char> ReadRect(const TeskGame& game, float x, float y, float w, float h);
    void OpponentPlacedLine(TeskGame& game, Player* p);
    std::string CharacterShown(TeskGame& game, Player* p, const gametest::Cell& cell, float rise = 0.0f);
    void CheckLobbyPages(TeskGame& game);
    void WatchEquipmentReplies(const TeskGame& game);
    void CheckLoginForm(TeskGame& game);
    void QueueConfirmReadBack(int marks);
    void WriteSetup(const TeskGame& game);
    void CheckOpponentPlacements(TeskGame& game);
    void CheckLoadingBars(TeskGame& game);
    bool RosterStep(TeskGame& game);
    void WeaponKeptLine(const TeskGame& game);

    void Setup(TeskGame& game);
    void CheckOpponentPlacement(TeskGame& game);
    void CheckSelector(TeskGame& game, int frame);
    bool SetupStep(TeskGame& game, int frame);
    void BattleStep(TeskGame& game);
    // One frame of the action; true once it is done.
    bool ActionStep(TeskGame& game, Player& current, const TurnAction& action);
    bool WalkAndConfirm(TeskGame& game);
};

MatchDriver::MatchDriver(DriverSettings settings, std::vector<Command> commands)
    : m_state(std::make_unique<State>())
{
    m_state->settings = std::move(settings);
    m_state->commands = std::move(commands);
    m_state->pointer = std::make_unique<PointerLock>(m_state->settings.pointerLock);
    m_state->results.open(m_state->settings.resultsPath, std::ios::out | std::ios::trunc);
}

MatchDriver::~MatchDriver() = default;

void MatchDriver::State::Setup(TeskGame& game)
{
    // Fixed 25 ms steps of game time, whatever the wall clock does.
    game.m_previousCounter = 0;
    game.m_counterSource = [&game, frameMs = settings.frameMs, now = int64_t(0)]() mutable {
        now += game.m_counterFrequency * frameMs / 1000;
        return now;
    };
    game.m_worldHold.active = false;
    if (!Newcomer()) {
        game.m_username = settings.user;
        game.m_accessToken = settings.token;
        game.m_mouseControls = false;
    }
    for (const Command& command : commands) {
        Skill* skill = nullptr;
        if ((command.verb == "tune-charge" || command.verb == "tune-enable") && game.m_skillDatabase) {
            skill = game.m_skillDatabase->FindSkill(command.words[0]);
        }
        if (skill && command.verb == "tune-charge") {
            skill->m_chargeTurns = std::stoi(command.words[1]);
        } else if (skill) {
            skill->m_disabled = false;
        }
    }
    // The end of every turn and the start of the battle are what the results follow.
    using N = Lumex::Notification;
    auto endTurn = game.m_matchNotificationHandlers[N::kEndTurnCharacter];
    game.m_matchNotificationHandlers[N::kEndTurnCharacter] = [this, &game, endTurn](const N& n) {
        const Player* before = game.m_characterManager->m_currentCharacter;
        endTurn(n);
        if (game.m_characterManager->m_currentCharacter != before) {
            ++turnEnds;
            Line("turn " + std::to_string(++snapshotNumber) + " " + SnapshotLine(game));
        }
    };
    auto battleStarted = game.m_matchNotificationHandlers[N::kBattleStarted];
    game.m_matchNotificationHandlers[N::kBattleStarted] = [this, battleStarted](const N& n) {
        battleStarted(n);
        if (joinFrame >= 0) {
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - joinTime).count();
            Line("timing join-to-battle frames=" + std::to_string(stageFrames) + " wall=" + Fixed(static_cast<float>(wall), 2));
        }
    };
    // What the lobby's matchmaking button does (a newcomer clicks its way there); then this run's clocks.
    if (!Newcomer()) {
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__START_MATCH_MAKING);
    }
    game.m_turnTimeReset = settings.turnSeconds;
    game.m_turnTimeLeft = settings.turnSeconds;
    game.m_placementTimeReset = settings.placementSeconds;
    game.m_placementTimeLeft = settings.placementSeconds;
}

void MatchDriver::State::CheckSelector(TeskGame& game, int frame)
{
    TileManager& tiles = *game.m_tileManager;
    const gametest::Cell cell {tiles.m_opponentCursorGridX, tiles.m_opponentCursorGridY};
    const int farX = cell.first < tiles.m_gridTilesX / 2 ? tiles.m_gridTilesX - 1 : 0;
    const int farY = cell.second < tiles.m_gridTilesY / 2 ? tiles.m_gridTilesY - 1 : 0;
    // This client's own selector goes off to the far corner for the whole read, unknown to the server. Both
    // cursors start at the battle focus, and the opponent's may be there or have come by this client's
    // when it first rests; the own selector, drawn first at the same height, hides the opponent's on a
    // shared cell whenever that one's pulse is the smaller.
    const int own[4] = {tiles.m_cursorGridX, tiles.m_cursorGridY, tiles.m_hoverGridX, tiles.m_hoverGridY};
    const auto placeOwn = [&tiles](int x, int y, int hoverX, int hoverY) {
        tiles.m_cursorGridX = x;
        tiles.m_cursorGridY = y;
        tiles.m_hoverGridX = hoverX;
        tiles.m_hoverGridY = hoverY;
        tiles.m_cachedCursorTile = nullptr;
        tiles.m_cachedHoverTile = nullptr;
    };
    placeOwn(farX, farY, farX, farY);
    // The opponent's cursor drawn (its cell's highlight and the selector model over it), then the same
    // frame without the model, and with the whole cursor moved off to the far corner too. All without
    // the GUI: in the small window the set-up panels lie over the cursor's first cell and, once they have
    // faded in, hide it whatever it does.
    const glm::vec3 at = gametest::CellOnScreen(game, cell.first, cell.second);
    DrawFrameWithoutGui(game);
    const std::vector<unsigned char> shown = gametest::ReadBackBlock(at);
    std::unique_ptr<QbtModel> model = std::move(tiles.m_team2SelectorModel);
    DrawFrameWithoutGui(game);
    const std::vector<unsigned char> noModel = gametest::ReadBackBlock(at);
    tiles.m_team2SelectorModel = std::move(model);
    tiles.SetOpponentCursorGridPosition(farX, farY);
    DrawFrameWithoutGui(game);
    const std::vector<unsigned char> hidden = gametest::ReadBackBlock(at);
    tiles.SetOpponentCursorGridPosition(cell.first, cell.second);
    const int changed = gametest::ChangedPixels(shown, hidden);
    const int modelChanged = gametest::ChangedPixels(shown, noModel);
    const bool drawn = changed > 20 && modelChanged > 20;
    Line("selector " + std::to_string(cell.first) + "," + std::to_string(cell.second) + " shown=" +
         (drawn ? "1" : "0") + " changed=" + std::to_string(changed) + " model=" + std::to_string(modelChanged));
    if (!drawn && !settings.screenshotDir.empty()) {
        // The frames with and without the cursor kept for a look; the one without is still on the back buffer.
        const std::string prefix = settings.screenshotDir + "/selector-";
        gametest::SaveFrameScreenshot(prefix + "moved-" + settings.user + ".png", game.m_windowWidth, game.m_windowHeight);
        DrawFrameWithoutGui(game);
        gametest::SaveFrameScreenshot(prefix + settings.user + ".png", game.m_windowWidth, game.m_windowHeight);
        Line("screenshot " + prefix + settings.user + ".png");
    }
    placeOwn(own[0], own[1], own[2], own[3]);
    selectorChecked = true;
    // The opponent reads this client's cursor back too: it keeps still a while longer.
    walkAllowedFrame = frame + 40;
}

void MatchDriver::State::CheckOpponentPlacement(TeskGame& game)
{
    for (Player* p : game.m_characterManager->m_characters) {
        if (p->m_team != 1 || p->m_kobitIndex < 10000) {
            continue;
        }
        Screenshot(game, "placement");
        OpponentPlacedLine(game, p);
        opponentPlacementChecked = true;
        return;
    }
}

// An opponent's character read back at its cell.
void MatchDriver::State::OpponentPlacedLine(TeskGame& game, Player* p)
{
    const gametest::Cell cell = CellOf(game, *p);
    Line("opponent-placed " + std::to_string(p->m_kobitIndex) + " " + std::to_string(cell.first) + "," +
         std::to_string(cell.second) + " " + CharacterShown(game, p, cell));
}

// A character read back at its cell: the pixels of the 96 x 64 block round its projected position (its
// tile's top, or with a rise that far above its feet) that change between the frame with it and the same
// frame without it in the battle list (the GUI hidden, the opponent's selector, likely on the same cell,
// moved off for both), as "shown=0|1 changed=N of 6144 dx=D": D is how far their mean column lies from the
// block's middle, so a character drawn a cell away shows; shown=1 when a twenty-fourth of the square of
// the cell's width on screen changed and D is within a fifth of that width.
std::string MatchDriver::State::CharacterShown(TeskGame& game, Player* p, const gametest::Cell& cell, float rise)
{
    TileManager& tiles = *game.m_tileManager;
    const gametest::Cell cursor {tiles.m_opponentCursorGridX, tiles.m_opponentCursorGridY};
    // The map without the GUI: the placement panels cover much of a small window.
    const bool hideGui = game.m_hideGui;
    game.m_hideGui = true;
    tiles.SetOpponentCursorGridPosition(cell.first < tiles.m_gridTilesX / 2 ? tiles.m_gridTilesX - 1 : 0,
                                        cell.second < tiles.m_gridTilesY / 2 ? tiles.m_gridTilesY - 1 : 0);
    DrawFrame(game);
    // The tile's top, or that far above the character's feet.
    const glm::vec3 at = rise > 0.0f ? WorldToScreen(p->m_position + glm::vec3(0.0f, rise, 0.0f), *game.m_camera,
                                                     game.m_windowWidth, game.m_windowHeight, game.m_perspective)
                                     : gametest::CellOnScreen(game, cell.first, cell.second);
    const std::vector<unsigned char> shown = gametest::ReadBackBlock(at);
    std::vector<Player*>& list = game.m_characterManager->m_characters;
    const auto place = std::find(list.begin(), list.end(), p);
    const ptrdiff_t index = place - list.begin();
    list.erase(place);
    DrawFrame(game);
    const std::vector<unsigned char> hidden = gametest::ReadBackBlock(at);
    list.insert(list.begin() + index, p);
    tiles.SetOpponentCursorGridPosition(cursor.first, cursor.second);
    game.m_hideGui = hideGui;
    // The changed pixels' count and their mean column against the block's middle.
    int changed = 0;
    double columns = 0.0;
    for (size_t i = 0; i + 3 < shown.size(); i += 4) {
        if (std::abs(shown[i] - hidden[i]) + std::abs(shown[i + 1] - hidden[i + 1]) +
                std::abs(shown[i + 2] - hidden[i + 2]) > 30) {
            ++changed;
            columns += static_cast<double>((i / 4) % 96);
        }
    }
    const double dx = changed > 0 ? columns / changed - 47.5 : 0.0;
    // The cell's width on screen (its tile's top against its neighbour's): a character covers some
    // sixteenth of a square of it whatever the window's size (35 to 41 pixels in a 256 window).
    // (A stage holds only some tiles: the first neighbour that has one.)
    double cellWidth = 0.0;
    const glm::vec3 a = gametest::CellOnScreen(game, cell.first, cell.second);
    for (const auto& [ox, oy] : {std::pair {1, 0}, std::pair {-1, 0}, std::pair {0, 1}, std::pair {0, -1}}) {
        if (tiles.GetTileAt(cell.first + ox, cell.second + oy)) {
            const glm::vec3 b = gametest::CellOnScreen(game, cell.first + ox, cell.second + oy);
            cellWidth = std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
            break;
        }
    }
    // Drawn there: a twenty-fourth of that square at least, and centred within a fifth of the cell.
    const bool there = cellWidth > 0.0 && changed * 24.0 >= cellWidth * cellWidth && std::fabs(dx) <= cellWidth / 5.0;
    return std::string("shown=") + (there ? "1" : "0") + " changed=" + std::to_string(changed) + " of " +
           std::to_string(shown.size() / 4) + " dx=" + Fixed(static_cast<float>(dx), 1);
}

// How much of a control's hit box changes without its drawing: "drawn=N of M by=image" (its pictures hidden)
// or "by=gui" (a control without pictures: the whole GUI hidden).
std::string MatchDriver::State::DrawnAt(TeskGame& game, const std::string& name)
{
    GuiButton* b = game.FindGuiButton(name);
    if (!b) {
        return "drawn=0 of 0 by=none";
    }
    const int x = static_cast<int>(game.m_guiOrigin.x + b->x);
    const int y = static_cast<int>(game.m_guiOrigin.y + b->y);
    const int w = std::max(1, static_cast<int>(b->w));
    const int h = std::max(1, static_cast<int>(b->h));
    // Drawing sets the screens' GUI origin: the click goes where the pointer was put, with the origin it had.
    const glm::vec2 origin = game.m_guiOrigin;
    DrawFrame(game);
    const std::vector<unsigned char> shown = testsupport::WindowRect(x, y, w, h, game.m_windowHeight);
    std::array<int*, 4> images {&b->imageNormal, &b->imageHover, &b->imagePressed, &b->imageDisabled};
    const bool pictured = std::any_of(images.begin(), images.end(), [](const int* i) { return *i > 0; });
    std::array<int, 4> kept {};
    const bool hideGui = game.m_hideGui;
    for (size_t i = 0; i < images.size(); ++i) {
        kept[i] = *images[i];
        *images[i] = pictured ? -1 : kept[i];
    }
    game.m_hideGui = pictured ? hideGui : true;
    DrawFrame(game);
    const std::vector<unsigned char> hidden = testsupport::WindowRect(x, y, w, h, game.m_windowHeight);
    for (size_t i = 0; i < images.size(); ++i) {
        *images[i] = kept[i];
    }
    game.m_hideGui = hideGui;
    // The screens keep their controls and hover from the frame last drawn: one drawn whole again, so the
    // click meets the screen as the player sees it, not the frame without its GUI.
    DrawFrame(game);
    game.m_guiOrigin = origin;
    return "drawn=" + std::to_string(gametest::ChangedPixels(shown, hidden)) + " of " + std::to_string(w * h) +
           " by=" + (pictured ? "image" : "gui");
}

// The pointer onto the middle of a control (which must lie inside the window), then, once the game has
// read it there, the button down and up; the pointer is kept one game step more for the action's updates.
// The steps between are taken undrawn: a click costs one drawn frame.
void MatchDriver::State::QueueClick(const std::string& name)
{
    auto middle = [](const TeskGame& game, const GuiButton& b) {
        return glm::vec2(game.m_guiOrigin.x + b.x + b.w / 2.0f, game.m_guiOrigin.y + b.y + b.h / 2.0f);
    };
    auto point = [middle, name](TeskGame& game) {
        const GuiButton* b = game.FindGuiButton(name);
        GLFWwindow* w = game.m_windowManager->m_window;
        const glm::vec2 at = middle(game, *b);
        glfwFocusWindow(w);
        glfwSetCursorPos(w, at.x, at.y);
    };
    gestures.push_back([this, name, middle, point](TeskGame& game) {
        if (!pointer->TryAcquire()) {
            return false;
        }
        const GuiButton* b = game.FindGuiButton(name);
        if (!b) {
            return false;
        }
        const glm::vec2 lo(game.m_guiOrigin.x + b->x, game.m_guiOrigin.y + b->y);
        if (lo.x < 0.0f || lo.y < 0.0f || lo.x + b->w > static_cast<float>(game.m_windowWidth) ||
            lo.y + b->h > static_cast<float>(game.m_windowHeight)) {
            Fail(game, name + " lies outside the " + std::to_string(game.m_windowWidth) + " x " +
                           std::to_string(game.m_windowHeight) + " window at x " + Fixed(lo.x, 0) + "-" +
                           Fixed(lo.x + b->w, 0) + ", y " + Fixed(lo.y, 0) + "-" + Fixed(lo.y + b->h, 0));
            return true;
        }
        point(game);
        // The game reads the pointer at the end of a step.
        UndrawnStep(game);
        gestureStepped = true;
        return true;
    });
    gestures.push_back([this, name, middle, point](TeskGame& game) {
        const GuiButton* b = game.FindGuiButton(name);
        if (!b) {
            return false;
        }
        const glm::vec2 at = middle(game, *b);
        const WindowManager& window = *game.m_windowManager;
        if (std::fabs(static_cast<float>(window.m_cursorX) - at.x) > 1.0f ||
            std::fabs(static_cast<float>(window.m_cursorY) - at.y) > 1.0f) {
            point(game);   // not read there yet (or the window had lost the focus)
            return false;
        }
        if (game.m_mouseControls && b->state == GUI_ELEMENT_STATE__NORMAL) {
            // Read there at the end of the last step; the next one hovers the control under it. That step
            // is taken here undrawn: the frame between would show only the hover to come.
            UndrawnStep(game);
            b = game.FindGuiButton(name);
            if (!b || b->state == GUI_ELEMENT_STATE__NORMAL) {
                return false;
            }
        }
        // The control as drawn where the click goes: the frame against the same frame without the button's
        // pictures, or, for a control the screen draws itself (no pictures), without the GUI. Read at the
        // first click on each control and hit box; a later click there repeats that reading, marked so.
        const std::string box = name + " " + Fixed(game.m_guiOrigin.x + b->x, 0) + "," +
                                Fixed(game.m_guiOrigin.y + b->y, 0) + " " + Fixed(b->w, 0) + "x" + Fixed(b->h, 0);
        const auto known = drawnReadings.find(box);
        const std::string drawn = known != drawnReadings.end() ? known->second + " (read at its first click)"
                                                               : drawnReadings[box] = DrawnAt(game, name);
        gametest::LeftButton(game, GLFW_PRESS);
        gametest::LeftButton(game, GLFW_RELEASE);
        Line("clicked " + name + " " + drawn);
        UndrawnStep(game);
        pointer->Release();
        return true;
    });
}

// Typed characters through the window's character callback.
void MatchDriver::State::QueueType(const std::string& text)
{
    gestures.push_back([text](TeskGame& game) {
        GLFWwindow* w = game.m_windowManager->m_window;
        const GLFWcharfun typed = glfwSetCharCallback(w, nullptr);
        glfwSetCharCallback(w, typed);
        for (const char c : text) {
            typed(w, static_cast<unsigned int>(static_cast<unsigned char>(c)));
        }
        return true;
    });
}

// The most game steps a tile click takes undrawn in one frame while the game has yet to hover the tile.
constexpr int kUndrawnPointingSteps = 8;

// The pointer onto a tile until the game hovers it, the button down, then up (tests/core/InGameInput.h);
// the pointer is kept one frame more. The press and the release each get a drawn step of their own: a
// collection character placed by the press is carried to its tile by the update after a drawing.
void MatchDriver::State::QueueTileClick(const gametest::Cell& cell)
{
    gestures.push_back([this, cell](TeskGame& game) {
        if (!pointer->TryAcquire()) {
            return false;
        }
        // While the game has yet to hover the tile (the pointer read at the end of a step, the camera still
        // moving) its steps are taken here undrawn, a few a frame: nothing is read back before the click.
        for (int undrawn = 0; !tileClick.Step(game, cell); ++undrawn) {
            if (undrawn == kUndrawnPointingSteps || tileClick.phase != gametest::Click::kPointing) {
                return false;
            }
            UndrawnStep(game);
        }
        tileClick = gametest::Click {};
        Line("clicked tile " + std::to_string(cell.first) + "," + std::to_string(cell.second));
        return true;
    });
    gestures.push_back([this](TeskGame&) {
        pointer->Release();
        return true;
    });
}

// A left click where no control lies (the dialog's way on with mouse controls): the pointer onto the
// first of a few places the game does not count as its GUI, the button down, a step, then up.
void MatchDriver::State::QueueClickAway()
{
    auto spot = std::make_shared<int>(0);
    auto point = [spot](TeskGame& game) {
        static const float kSpots[3][2] = {{0.5f, 0.33f}, {0.5f, 0.12f}, {0.25f, 0.33f}};
        GLFWwindow* w = game.m_windowManager->m_window;
        glfwFocusWindow(w);
        glfwSetCursorPos(w, std::floor(kSpots[*spot % 3][0] * static_cast<float>(game.m_windowWidth)),
                         std::floor(kSpots[*spot % 3][1] * static_cast<float>(game.m_windowHeight)));
    };
    gestures.push_back([this, point](TeskGame& game) {
        if (!pointer->TryAcquire()) {
            return false;
        }
        point(game);
        UndrawnStep(game);   // read at the end of the step
        gestureStepped = true;
        return true;
    });
    gestures.push_back([this, spot, point](TeskGame& game) {
        double x = 0.0;
        double y = 0.0;
        glfwGetCursorPos(game.m_windowManager->m_window, &x, &y);
        const WindowManager& window = *game.m_windowManager;
        if (window.m_cursorX != static_cast<int>(std::floor(x)) || window.m_cursorY != static_cast<int>(std::floor(y))) {
            point(game);   // not read there yet
            return false;
        }
        if (game.IsCursorOverGui()) {
            ++*spot;
            point(game);
            return false;
        }
        // Down, a step, up, a step: undrawn, nothing is read between.
        gametest::LeftButton(game, GLFW_PRESS);
        UndrawnStep(game);
        gametest::LeftButton(game, GLFW_RELEASE);
        UndrawnStep(game);
        pointer->Release();
        return true;
    });
}

void MatchDriver::State::QueueScreenshot(const std::string& name)
{
    gestures.push_back([this, name](TeskGame& game) {
        Screenshot(game, name);
        return true;
    });
}

// How long a gesture may wait to take: what 1200 frames of 16 steps used to give it.
constexpr double kGestureSeconds = 480.0;

// True while gestures wait; one that does not take within kGestureSeconds of game time fails the run.
bool MatchDriver::State::RunGestures(TeskGame& game)
{
    if (gestures.empty()) {
        return false;
    }
    if (gestureStartSim < 0.0) {
        gestureStartSim = simSeconds;
    }
    gestureStepped = false;
    while (gestures.front()(game)) {
        gestures.pop_front();
        gestureStartSim = -1.0;
        if (!gestureStepped || gestures.empty()) {
            return true;
        }
        gestureStepped = false;
        gestureStartSim = simSeconds;
    }
    if (simSeconds - gestureStartSim > kGestureSeconds) {
        pointer->Release();
        gestures.clear();
        gestureStartSim = -1.0;
        Fail(game, "a gesture did not take within " + Fixed(static_cast<float>(kGestureSeconds), 0) + " s of game time");
    }
    return true;
}

// A newcomer's way from the login form to the search for a match, one screen at a time.
void MatchDriver::State::FrontEndStep(TeskGame& game)
{
    switch (frontStep) {
    case 0: // the login form, once the version is accepted and the panel has faded in
        if (game.m_versionAccepted && DriverPageOpen(game, GUI_PAGE__LOGIN) && game.m_loginFade.alpha >= 1.0f &&
            game.FindGuiButton("LOGIN_LOGIN")) {
            if (!settings.singlePlayer) {
                CheckLoginForm(game);
            }
            Screenshot(game, "1-login");
            QueueClick("LOGIN_USERNAME");
            QueueType(settings.user);
            QueueClick("LOGIN_PASSWORD");
            QueueType(settings.firstPassword.empty() ? settings.password : settings.firstPassword);
            QueueClick("LOGIN_LOGIN");
            if (!settings.firstPassword.empty()) {
                frontStep = 20;
                break;
            }
            Line("front login");
            ++frontStep;
        }
        break;
    case 20: // the first try refused: the form given back with its message and the typed name
        if (game.m_loginStatus != LOGIN_STATUS__NONE && !game.m_loginInProgress && game.FindGuiButton("LOGIN_LOGIN")) {
            Line("front login-refused status=" + std::to_string(game.m_loginStatus) + " user-kept=" +
                 (game.m_username == settings.user ? "1" : "0"));
            Screenshot(game, "1-login-refused");
            QueueClick("LOGIN_PASSWORD");
            // The refused password erased key by key, then the right one typed.
            gestures.push_back([](TeskGame& g) {
                if (g.m_password.empty()) {
                    return true;
                }
                gametest::Key(g, GLFW_KEY_BACKSPACE, GLFW_PRESS);
                gametest::Key(g, GLFW_KEY_BACKSPACE, GLFW_RELEASE);
                return false;
            });
            QueueType(settings.password);
            QueueClick("LOGIN_LOGIN");
            Line("front login");
            frontStep = 1;
        }
        break;
    case 1: // the recruitment page with its six options: three marked, then confirmed
        if (game.m_recruitOptionCount == 6 && game.m_recruitmentFade.alpha >= 1.0f &&
            game.FindGuiButton("RECRUITMENT_SELECT_CHARACTER5")) {
            // In a match the confirm button is read back before the first mark and after each.
            const bool readBack = !settings.singlePlayer;
            if (readBack) {
                QueueConfirmReadBack(0);
            }
            std::string marked;
            int marks = 0;
            for (int i : {0, 2, 4}) {
                QueueClick("RECRUITMENT_SELECT_CHARACTER" + std::to_string(i));
                if (readBack) {
                    QueueConfirmReadBack(++marks);
                }
                marked += " " + game.m_recruitOptionKobitId[i];
            }
            Line("recruit-marked" + marked);
            QueueScreenshot("2-recruitment");
            QueueClick("RECRUITMENT_CONFIG_CONFIRM");
            Line("front recruits");
            ++frontStep;
        }
        break;
    case 2: // the main menu, the party loaded
        if (!game.m_loadingFade.visible && game.m_mainMenuFade.alpha >= 1.0f &&
            game.FindGuiButton("MAIN_MENU_MULTIPLAYER") && game.m_characterManager) {
            int recruits = 0;
            int owned = 0;
            for (const Player* p : game.m_characterManager->m_partyRoster) {
                (p->m_isRecruit ? recruits : owned) += 1;
            }
            Line("front main-menu recruits=" + std::to_string(recruits) + " owned=" + std::to_string(owned) +
                 " start=" + (game.FindGuiButton("MAIN_MENU_START") ? "1" : "0"));
            Screenshot(game, "3-main-menu");
            if (settings.singlePlayer) {
                QueueClick("MAIN_MENU_BATTLESTART");
                frontStep = 10;
                break;
            }
            {
                std::vector<Player*> recruited;
                for (Player* p : game.m_characterManager->m_partyRoster) {
                    if (p->m_isRecruit) {
                        recruited.push_back(p);
                    }
                }
                Line("roster-recruits " + IndexList(recruited));
                // The main menu as it opened (its cursor row), and the account's party.
                Line("main-menu-cursor " + std::to_string(game.m_menuCursor));
                Line("party " + IndexList(game.m_characterManager->m_partyRoster));
            }
            if (settings.rosterEquip) {
                QueueClick("MAIN_MENU_PARTYROSTER");   // RosterStep, then MULTIPLAYER
                frontStep = 30;
                break;
            }
            QueueClick("MAIN_MENU_MULTIPLAYER");
            ++frontStep;
        }
        break;
    case 10: // the map selector, faded in: map2 is its first row
        if (DriverPageOpen(game, GUI_PAGE__MAP_SELECTOR) && game.m_mapSelectorFade.alpha >= 1.0f &&
            game.FindGuiButton("MAP_SELECTOR_MAP1")) {
            Line("front map-selector");
            Screenshot(game, "4-map-selector");
            QueueClick("MAP_SELECTOR_MAP1");
            ++frontStep;
        }
        break;
    case 3: // the arena choice, its panel at rest: both arenas' cards read back
        if (DriverPageOpen(game, GUI_PAGE__MULTIPLAYER_ARENA_SELECT) && game.m_lobbyFade.alpha >= 1.0f &&
            game.m_lobbyFade.timer >= game.m_lobbyFade.duration && game.FindGuiButton("EXTREME_ARENA_SELECT")) {
            const float W = static_cast<float>(game.m_windowWidth);
            const float H = static_cast<float>(game.m_windowHeight);
            const std::array<std::tuple<const char*, int*, float>, 2> cards {
                std::tuple {"draft-arena-card", &game.m_multiplayerDraftArena, W / 2.0f - 350.0f},
                std::tuple {"extreme-arena-card", &game.m_multiplayerExtremeArena, W / 2.0f + 10.0f}};
            for (const auto& [name, image, x] : cards) {
                CheckShown(game, name, x, H / 2.0f - 240.0f, 340.0f, 480.0f, HideImage(*image));
            }
            Line("front arena");
            Screenshot(game, "4-arena");
            QueueClick("EXTREME_ARENA_SELECT");
            ++frontStep;
        }
        break;
    case 4: // the extreme arena's lobby
        if (DriverPageOpen(game, GUI_PAGE__MULTIPLAYER_LOBBY) && game.FindGuiButton("MULTIPLAYER_SEARCH")) {
            QueueScreenshot("5-lobby");
            QueueClick("MULTIPLAYER_SEARCH");
            ++frontStep;
        }
        break;
    case 5: // searching
        if (DriverPageOpen(game, GUI_PAGE__MULTIPLAYER_SEARCH)) {
            Line("front search");
            Screenshot(game, "6-search");
            ++frontStep;
        }
        break;
    default:
        break;
    }
}

// A newcomer's set-up: each character by a click on the side's first free start tile, then the ready
// button. True while it acts.
bool MatchDriver::State::NewcomerSetupStep(TeskGame& game)
{
    if (game.m_gameState != GAME_STATE__SETUP_BATTLE || !game.m_matchStarted || game.IsCutscenePlaying()) {
        return false;
    }
    if (frontStep < 7) {
        frontStep = 7;
        Line("front paired");
        WriteSetup(game);
    }
    if (next >= commands.size() || !Resting(game)) {
        return false;
    }
    const Command& command = commands[next];
    if (command.verb == "tune-charge" || command.verb == "tune-enable") {
        ++next;
        return false;
    }
    if (command.verb == "ready") {
        if (game.m_placedCount == game.m_placementCount && game.m_placementTimeLeft > 0.0f && !game.m_readyToPlay &&
            game.FindGuiButton("PLACE_CHARACTER_READY")) {
            // The ready box, drawn again without its background.
            CheckShown(game, "ready-box", static_cast<float>(game.m_windowWidth) - 345.0f, 75.0f, 320.0f, 190.0f,
                       HideImage(game.m_placementReadyBackground));
            QueueScreenshot("7-placed");
            QueueClick("PLACE_CHARACTER_READY");
            // The own ready mark is read back after the game step that makes this side ready (AfterGameStep).
            readyMarkPending = Playing(next + 1);
            Line("ready");
            ++next;
            return true;
        }
        return false;
    }
    if (command.verb != "place") {
        return false;
    }
    TileManager& tiles = *game.m_tileManager;
    const std::vector<Tile*>& spawns =
        game.GetLocalPlacementSide() == 2 ? tiles.m_team2PlacementTiles : tiles.m_team1PlacementTiles;
    if (stage == 0) {
        if (!game.m_characterManager->m_placingCharacter || spawns.empty()) {
            return false;
        }
        target = {spawns.front()->gridCoords[0], spawns.front()->gridCoords[1]};
        placedBefore = game.m_placedCount;
        QueueTileClick(target);
        stage = 1;
        return true;
    }
    if (game.m_placedCount > placedBefore) {
        const Player* placed = game.m_placedCharacters.empty() ? nullptr : game.m_placedCharacters.back();
        Line("placed " + std::to_string(placed ? placed->m_kobitIndex : -1) + " " + std::to_string(target.first) +
             "," + std::to_string(target.second));
        ++next;
    } else {
        Line("placement refused at " + std::to_string(target.first) + "," + std::to_string(target.second));
    }
    stage = 0;
    return false;
}

// quit: once the battle has begun and its opening has played (or 400 frames have passed), the parties
// on the map are written and, 120 frames later, the run ends.
bool MatchDriver::State::QuitStep(TeskGame& game)
{
    if (quitLinger > 0) {
        // The other client, slower through its dialog, still sees this one in the battle a while.
        if (++quitLinger > 120) {
            finishCode = 0;
        }
        return true;
    }
    if (game.m_gameState != GAME_STATE__BATTLE || next >= commands.size() || commands[next].verb != "quit") {
        return false;
    }
    if ((game.IsCutscenePlaying() || game.IsCameraMoving()) && ++quitWait < 400) {
        return true;
    }
    int own = 0;
    int opponent = 0;
    for (const Player* p : game.m_characterManager->m_characters) {
        if (!p->m_removed) {
            (p->IsOnPlayerSide() ? own : opponent) += 1;
        }
    }
    Line("battle own=" + std::to_string(own) + " opponent=" + std::to_string(opponent));
    Screenshot(game, "8-battle");
    ++next;
    quitLinger = 1;
    return true;
}

bool MatchDriver::State::WalkAndConfirm(TeskGame& game)
{
    // Stage 10: the cursor onto the target, then Enter (stage 11 until it is up again). The placement
    // walks it there with the arrows; in battle the cursor is set as the game's own cursor operation
    // sets it (the camera follows), since the arrows' grid steps turn with the camera's angle.
    if (stage != 10) {
        return true;
    }
    if (game.m_gameState == GAME_STATE__BATTLE) {
        if (!Resting(game)) {
            return false;
        }
        if (gametest::CursorCell(game) != target) {
            game.MoveCursor(target.first, target.second);
            return false;
        }
        PressKey(game, GLFW_KEY_ENTER);
        stage = 11;
        return false;
    }
    if (walk.Step(game, target, Resting(game))) {
        PressKey(game, GLFW_KEY_ENTER);
        stage = 11;
    } else if (walk.presses > 200) {
        Line("stuck walking to " + std::to_string(target.first) + "," + std::to_string(target.second));
        stage = 21;
        return true;
    }
    return false;
}

bool MatchDriver::State::SetupStep(TeskGame& game, int frame)
{
    if (game.m_gameState != GAME_STATE__SETUP_BATTLE || !game.m_matchStarted || game.IsCutscenePlaying()) {
        return false;
    }
    if (!selectorChecked && Resting(game) && game.NoRevealRunning()) {
        CheckSelector(game, frame);
        return true;
    }
    if (!opponentPlacementChecked) {
        CheckOpponentPlacement(game);
    }
    if (frame < walkAllowedFrame || next >= commands.size()) {
        return false;
    }
    const Command& command = commands[next];
    if (command.verb == "tune-charge" || command.verb == "tune-enable") {
        ++next;
        return false;
    }
    if (command.verb == "ready") {
        if (game.m_placedCount == game.m_placementCount && game.m_placementTimeLeft > 0.0f && !game.m_readyToPlay) {
            game.RunGuiButtonAction(GUI_BUTTON_ACTION__CHARACTER_PLACEMENT_READY);
            Line("ready");
            ++next;
        }
        return false;
    }
    if (command.verb != "place") {
        return false;
    }
    TileManager& tiles = *game.m_tileManager;
    const std::vector<Tile*>& spawns =
        game.GetLocalPlacementSide() == 2 ? tiles.m_team2PlacementTiles : tiles.m_team1PlacementTiles;
    switch (stage) {
    case 0:
        if (!game.m_characterManager->m_placingCharacter || spawns.empty() || !Resting(game)) {
            return false;
        }
        target = {spawns.front()->gridCoords[0], spawns.front()->gridCoords[1]};
        placedBefore = game.m_placedCount;
        stage = 10;
        return false;
    case 10:
        if (WalkAndConfirm(game) && stage != 11) {
            stage = 0;   // stuck: tried again from the start
            walk.presses = 0;
            walk.stuck.clear();
        }
        return false;
    case 11:
        return false;   // the release comes first
    default:
        if (game.m_placedCount > placedBefore) {
            const Player* placed = game.m_placedCharacters.empty() ? nullptr : game.m_placedCharacters.back();
            Line("placed " + std::to_string(placed ? placed->m_kobitIndex : -1) + " " + std::to_string(target.first) +
                 "," + std::to_string(target.second));
            ++next;
            walk.presses = 0;
            walk.stuck.clear();
        } else {
            Line("placement refused at " + std::to_string(target.first) + "," + std::to_string(target.second));
        }
        stage = 0;
        return false;
    }
}

bool MatchDriver::State::ActionStep(TeskGame& game, Player& current, const TurnAction& action)
{
    const int turnState = game.m_turnState;
    const bool menu = turnState == TURN_STATE__MENU_SELECT && Resting(game);
    TileManager& tiles = *game.m_tileManager;
    CharacterManager& characters = *game.m_characterManager;
    auto settledAfterAction = [&] {
        return (turnState == TURN_STATE__MENU_SELECT || turnState == TURN_STATE__SET_DIRECTION) && Resting(game) &&
               !game.m_actionInProgress;
    };

    if (action.verb == "timeout") {
        return true;
    }
    if (action.verb == "kill") {
        if (!menu) {
            return false;
        }
        game.RunDebugMenuEntry(1);
        return true;
    }
    if (action.verb == "defend") {
        if (stage == 0) {
            if (!menu) {
                return false;
            }
            if (!current.m_canAct) {
                return true;
            }
            game.TurnMenuAction();
            game.ActionMenuDefend();
            stage = 1;
            return false;
        }
        return settledAfterAction();
    }
    if (action.verb == "unequip") {
        switch (stage) {
        case 0:
            if (!menu) {
                return false;
            }
            if (!current.m_canEquip) {
                return true;
            }
            game.TurnMenuEquip();
            game.m_menuCursor = std::stoi(action.argument);
            game.EquipmentSelectSlot();
            game.m_menuCursor = 0;
            game.m_listScrollOffset = 0;
            game.EquipmentChangeSelectEquipment();
            stage = 1;
            return false;
        default:
            // Back out of the equipment menus with the cancel key.
            if (game.m_equipMenuFade.visible || game.m_equipChangeFade.visible) {
                if (Resting(game)) {
                    PressKey(game, GLFW_KEY_BACKSPACE);
                }
                return false;
            }
            return settledAfterAction();
        }
    }
    if (action.verb == "end") {
        switch (stage) {
        case 0:
            if (turnState == TURN_STATE__MENU_SELECT && Resting(game)) {
                game.TurnMenuWait();
                stage = 1;
            } else if (turnState == TURN_STATE__SET_DIRECTION && Resting(game)) {
                stage = 1;
            }
            return false;
        case 1:
            if (turnState != TURN_STATE__SET_DIRECTION || game.m_turnMenuFade.alpha > 0.0f || !Resting(game)) {
                return false;
            }
            if (!action.argument.empty()) {
                PressKey(game, ArrowKey(action.argument));
                stage = 2;
                return false;
            }
            stage = 3;
            return false;
        case 2:
            if (!Resting(game)) {
                return false;
            }
            stage = 3;
            return false;
        case 3:
            PressKey(game, GLFW_KEY_ENTER);
            stage = 4;
            return false;
        default:
            return true;
        }
    }

    // move, attack and skill: choose, walk the cursor, confirm, wait for the result.
    switch (stage) {
    case 0: {
        if (!menu) {
            return false;
        }
        const std::vector<Player*> enemies = Enemies(game, current);
        if (enemies.empty()) {
            return true;
        }
        if (action.verb == "move") {
            if (!current.CanMove()) {
                return true;
            }
            game.TurnMenuMove();
            if (game.m_turnState != TURN_STATE__MOVEMENT) {
                return true;
            }
            target = NearerMovementTile(game, current, enemies);
            if (target.first < 0) {
                PressKey(game, GLFW_KEY_BACKSPACE);   // already as near as it gets
                stage = 20;
                return false;
            }
            stage = 10;
            return false;
        }
        if (!current.m_canAct) {
            return true;
        }
        if (action.verb == "attack") {
            current.m_selectedSkill = nullptr;
            current.UpdateAttackType();
            current.CalculateAttackTiles();
        } else {
            // The row of the skill among those the character has learned in its primary list.
            const std::string category = current.GetPrimarySkillCategory();
            int row = -1;
            const int count = game.m_skillDatabase->CountCategorySkills(category, &current);
            for (int r = 0; r < count; ++r) {
                const Skill* skill = game.m_skillDatabase->GetCategorySkillAt(category, r, &current);
                if (skill && skill->m_id == action.argument) {
                    row = r;
                }
            }
            if (row < 0) {
                Line("no skill " + action.argument + " for " + std::to_string(current.m_kobitIndex));
                return true;
            }
            game.TurnMenuAction();
            game.ActionMenuSkill1();
            game.m_listScrollOffset = 0;
            game.m_menuCursor = row;
            game.SkillMenuSelectSkill();
            if (game.m_turnState != TURN_STATE__ATTACK) {
                Line("skill " + action.argument + " refused");
                stage = 21;
                return false;
            }
        }
        target = {-1, -1};
        for (const Tile* tile : tiles.m_attackTiles) {
            const Player* standing = characters.GetCharacterOnTile(tile);
            if (standing && !standing->m_knockedOut &&
                std::find(enemies.begin(), enemies.end(), standing) != enemies.end()) {
                target = {tile->gridCoords[0], tile->gridCoords[1]};
                break;
            }
        }
        if (target.first < 0 && action.verb == "skill") {
            for (const Tile* tile : tiles.m_attackTiles) {
                if (tile != current.m_tile) {
                    target = {tile->gridCoords[0], tile->gridCoords[1]};
                    break;
                }
            }
        }
        if (target.first < 0) {
            if (action.verb == "attack") {
                tiles.m_attackTiles.clear();   // only looked at: the menu never opened
                return true;
            }
            stage = 21;
            return false;
        }
        if (action.verb == "attack") {
            game.TurnMenuAction();
            game.ActionMenuAttack();
            if (game.m_turnState != TURN_STATE__ATTACK) {
                return true;
            }
        }
        stage = 10;
        return false;
    }
    case 10:
        WalkAndConfirm(game);
        if (stage == 11 && action.rig) {
            // Every die of this action comes up 0: the hit and the effect land.
            rigged = true;
            game.m_battleRandom = [left = 64]() mutable { return left-- > 0 ? 0u : RandomUInt32(); };
        }
        return false;
    case 11:
        press.Step(game);   // Enter up
        stage = 12;
        return false;
    case 12:
        // A question (a charged skill's target) is answered with its first choice.
        if (game.m_popupFade.visible && Resting(game)) {
            PressKey(game, GLFW_KEY_ENTER);
            return false;
        }
        if (game.m_turnState == TURN_STATE__MOVEMENT || game.m_turnState == TURN_STATE__ATTACK) {
            return false;
        }
        stage = 13;
        return false;
    case 13:
        if (!settledAfterAction()) {
            return false;
        }
        if (rigged) {
            rigged = false;
            game.m_battleRandom = RandomUInt32;
        }
        return true;
    case 20:
        return menu;
    default:
        // Back out of the action and skill menus.
        if (turnState != TURN_STATE__MENU_SELECT || game.m_actionMenuFade.visible || game.m_skillMenuFade.visible) {
            if (Resting(game)) {
                PressKey(game, GLFW_KEY_BACKSPACE);
            }
            return false;
        }
        return Resting(game);
    }
}

// A right click (the game's way back): the button down, an undrawn step, then up.
void MatchDriver::State::QueueRightClick()
{
    gestures.push_back([this](TeskGame& game) {
        GLFWwindow* w = game.m_windowManager->m_window;
        const GLFWmousebuttonfun callback = glfwSetMouseButtonCallback(w, nullptr);
        glfwSetMouseButtonCallback(w, callback);
        callback(w, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
        UndrawnStep(game);
        callback(w, GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);
        Line("right-clicked");
        return true;
    });
}

// A newcomer's battle against the computer: the placement, the intro dialog and the battle's turns. True
// while it acts (or the run is over).
bool MatchDriver::State::SinglePlayerStep(TeskGame& game, int frame)
{
    if (singleDone || SinglePlayerEndStep(game, frame)) {
        return true;
    }
    if (game.m_gameMode != GAME_MODE__GAME || !game.m_characterManager || !game.m_tileManager) {
        return false;
    }
    CharacterManager& characters = *game.m_characterManager;
    TileManager& tiles = *game.m_tileManager;
    if (game.m_gameState == GAME_STATE__SETUP_BATTLE) {
        if (!characters.m_placingCharacter || tiles.m_team1PlacementTiles.empty() || game.IsCutscenePlaying() ||
            game.IsCameraMoving()) {
            return false;
        }
        if (!seeded) {
            SeedBattle(game, frame);
            Line("placement placed=" + std::to_string(game.m_placedCount) + " of " + std::to_string(game.m_placementCount));
            Screenshot(game, "5-placement");
        }
        if (!Resting(game)) {
            return false;
        }
        if (stage == 0) {
            target = {tiles.m_team1PlacementTiles.front()->gridCoords[0], tiles.m_team1PlacementTiles.front()->gridCoords[1]};
            placedBefore = game.m_placedCount;
            QueueTileClick(target);
            stage = 1;
            return true;
        }
        if (game.m_placedCount > placedBefore) {
            SinglePlayerPlacedLines(game);
        } else {
            Line("placement refused at " + std::to_string(target.first) + "," + std::to_string(target.second));
        }
        stage = 0;
        return false;
    }
    if (stage != 0 && placedBefore < game.m_placedCount) {
        // The last placement started the battle at once.
        SinglePlayerPlacedLines(game);
        stage = 0;
        placedBefore = game.m_placedCount;
    }
    if (game.m_gameState == GAME_STATE__DIALOG) {
        // Counted from the seed on, not by the frame number (the login's waits shift that): every run
        // clicks the dialog on at the same step, and so draws the same dice after it.
        if (Resting(game) && ++dialogFrames % 8 == 0) {
            QueueClickAway();
        }
        return true;
    }
    if (game.m_gameState == GAME_STATE__BATTLE) {
        SinglePlayerBattleStep(game);
        return true;
    }
    return false;
}

// The character just placed, and its read-back at the tile clicked.
void MatchDriver::State::SinglePlayerPlacedLines(TeskGame& game)
{
    Player* placed = game.m_placedCharacters.empty() ? nullptr : game.m_placedCharacters.back();
    Line("placed " + std::to_string(placed ? placed->m_kobitIndex : -1) + " " + std::to_string(target.first) + "," +
         std::to_string(target.second));
    if (placed) {
        Line("placed-shown " + std::to_string(placed->m_kobitIndex) + " " + CharacterShown(game, placed, target));
    }
}

// With the script's quit a single-player run ends after this many turns (the turn queue's frame taken).
constexpr int kSinglePlayerQuitTurns = 6;

void MatchDriver::State::TurnLine(const TeskGame& game)
{
    std::string hp;
    for (const Player* p : game.m_characterManager->m_characters) {
        hp += (hp.empty() ? "" : ",") + Fixed(p->m_progress.m_hp, 0);
    }
    Line("sp-turn " + std::to_string(++spTurns) + " actor=" + std::to_string(turnActor->m_team) + ":" +
         std::to_string(turnActor->m_kobitIndex) + " seconds=" + Fixed(static_cast<float>(simSeconds - turnStartSim), 2) +
         " hp=" + hp);
}

void MatchDriver::State::SinglePlayerBattleStep(TeskGame& game)
{
    CharacterManager& characters = *game.m_characterManager;
    TileManager& tiles = *game.m_tileManager;
    Player* current = characters.m_currentCharacter;
    const bool decided = game.m_battleWon || game.m_battleLost;
    if (decided) {
        if (!verdictWritten) {
            verdictWritten = true;
            won = game.m_battleWon;
            if (turnActor) {
                TurnLine(game);
            }
            Line(std::string("sp-verdict ") + (won ? "won" : "lost"));
            // What the account held before any loot: the test finds the map's loot among it afterwards.
            battleMap = game.m_mapName;
            Line("sp-owned-before " + InventoryIds(game));
        }
        return;
    }
    if (current != turnActor) {
        if (turnActor) {
            TurnLine(game);
            const bool quit = std::any_of(commands.begin(), commands.end(), [](const Command& c) { return c.verb == "quit"; });
            if (quit && spTurns >= kSinglePlayerQuitTurns) {
                Line("sp-quit turns=" + std::to_string(spTurns));
                singleDone = true;
                finishCode = 0;
                return;
            }
        }
        turnActor = current;
        turnStartSim = simSeconds;
        attackTried = false;
        moveTried = false;
        decisions = 0;
        awaiting = Awaiting::kNothing;
    }
    if (!current || !current->IsOnPlayerSide() || current->IsAIControlled() || !Resting(game)) {
        return;
    }
    const std::vector<Player*> enemies = Enemies(game, *current);
    switch (game.m_turnState) {
    case TURN_STATE__NO_ACTION:
        if (++noActionFrames % 10 == 0) {
            QueueClickAway();   // the turn taken, as a player clicks to begin it
        }
        return;
    case TURN_STATE__SET_DIRECTION:
        if (game.m_turnMenuFade.alpha <= 0.0f) {
            QueueClickAway();   // the facing the pointer gives, and the turn ends
        }
        return;
    case TURN_STATE__MOVEMENT: {
        if (awaiting != Awaiting::kMoveTiles) {
            QueueRightClick();
            return;
        }
        awaiting = Awaiting::kNothing;
        target = NearerMovementTile(game, *current, enemies);
        if (target.first < 0) {
            QueueRightClick();   // already as near as it gets
        } else {
            QueueTileClick(target);
        }
        return;
    }
    case TURN_STATE__ATTACK: {
        if (awaiting != Awaiting::kAttackTiles) {
            QueueRightClick();
            return;
        }
        awaiting = Awaiting::kNothing;
        target = {-1, -1};
        for (const Tile* tile : tiles.m_attackTiles) {
            const Player* standing = characters.GetCharacterOnTile(tile);
            if (standing && std::find(enemies.begin(), enemies.end(), standing) != enemies.end()) {
                target = {tile->gridCoords[0], tile->gridCoords[1]};
                break;
            }
        }
        if (target.first < 0) {
            QueueRightClick();   // nobody in reach
        } else {
            QueueTileClick(target);
        }
        return;
    }
    case TURN_STATE__MENU_SELECT:
        if (game.m_actionMenuFade.visible || game.m_skillMenuFade.visible || game.m_equipMenuFade.visible) {
            awaiting = Awaiting::kNothing;
            QueueRightClick();
            return;
        }
        if (!game.m_turnMenuFade.visible || game.m_turnMenuFade.alpha < 1.0f) {
            return;
        }
        if (!battleScreenshot && spTurns >= 4) {
            battleScreenshot = true;
            Screenshot(game, "7-battle");
        }
        if (++decisions > 8) {
            Line("sp-wait after " + std::to_string(decisions - 1) + " tries");
            QueueClick("TURN_MENU_WAIT");
        } else if (current->CanAct() && !attackTried) {
            attackTried = true;
            awaiting = Awaiting::kAttackTiles;
            QueueClick("TURN_MENU_ACTION");
            QueueClick("ACTION_MENU_ATTACK");
        } else if (current->CanMove() && !moveTried) {
            moveTried = true;
            attackTried = false;   // nearer now: another look for someone in reach
            awaiting = Awaiting::kMoveTiles;
            QueueClick("TURN_MENU_MOVE");
        } else {
            QueueClick("TURN_MENU_WAIT");
        }
        return;
    default:
        return;
    }
}

// The battle's dice from the placement on: srand for the game's own draws and, for the battle's source, a
// generator of this run's own, so that what the effects and the sounds draw from rand() never moves a die.
void MatchDriver::State::SeedBattle(TeskGame& game, int frame)
{
    std::srand(settings.seed);
    game.m_battleRandom = [engine = std::make_shared<std::mt19937>(settings.seed)]() {
        return static_cast<uint32_t>((*engine)());
    };
    seeded = true;
    seedFrame = frame;
}

// Before each of the game's steps: every reply it waits for is in, so each is taken at the same step on
// every run however long the servers took. A reply slower than 20 s ends the waiting for the rest of the run.
void MatchDriver::State::AwaitReplies(TeskGame& game)
{
    if (!settings.singlePlayer || repliesUnwaited) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (const PendingRestResponse* slot : nettest::ReplySlots(game)) {
        while (!slot->IsEmpty() && !slot->IsReady()) {
            if (std::chrono::steady_clock::now() > deadline) {
                repliesUnwaited = true;
                Line("sp-replies not awaited any more: one took over 20 s");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// After each of the game's steps: the game time at which the battle was decided and at which it ended.
void MatchDriver::State::WatchBattleEnd(const TeskGame& game)
{
    if (!settings.singlePlayer) {
        return;
    }
    if (verdictStepSim < 0.0 && (game.m_battleWon || game.m_battleLost)) {
        verdictStepSim = simSeconds;
    }
    if (endStepSim < 0.0 && verdictStepSim >= 0.0 && game.m_gameState == GAME_STATE__END_BATTLE) {
        endStepSim = simSeconds;
    }
}

// A battle against the computer: its characters have no collection index, so every character goes by its
// side and its place in the battle list. The frames are those drawn since the placement opened.
std::string SinglePlayerResultText(const TeskGame& game, const std::string& user, int turns, int frames)
{
    std::ostringstream out;
    out << "winner " << (game.m_battleWon ? user : std::string("computer")) << "\nturns " << turns << "\nframes "
        << frames << "\n";
    std::array<int, 2> places {0, 0};
    for (const Player* p : game.m_characterManager->m_characters) {
        const int side = p->IsOnPlayerSide() ? 0 : 1;
        out << (side == 0 ? user : std::string("computer")) << " " << places[side]++ << " kobit=" << p->m_kobitIndex
            << " hp=" << Fixed(p->m_progress.m_hp, 2) << " ko=" << (p->m_knockedOut ? 1 : 0) << "\n";
    }
    return out.str();
}

void MatchDriver::State::WriteSinglePlayerResult(const TeskGame& game, int frame)
{
    if (settings.resultPath.empty()) {
        return;
    }
    // Written beside and renamed over: a reader never sees half of it.
    const std::string part = settings.resultPath + ".part";
    std::ofstream(part, std::ios::out | std::ios::trunc)
        << SinglePlayerResultText(game, settings.user, spTurns, frame - seedFrame);
    if (std::rename(part.c_str(), settings.resultPath.c_str()) != 0) {
        std::cerr << "cannot write " << settings.resultPath << std::endl;
    }
}

// The end screen's two backgrounds read back one at a time, each the frame with and without that one
// image: the won one over its 520 x 888 rectangle, the lost one over its 520 x 200. The screen shown
// changes its own; the other is not drawn.
void MatchDriver::State::CheckEndScreen(TeskGame& game)
{
    const float W = static_cast<float>(game.m_windowWidth);
    const float below = std::min(888.0f, static_cast<float>(game.m_windowHeight) - 125.0f);
    CheckShown(game, "won-background", W / 2.0f - 260.0f, 125.0f, 520.0f, below, HideImage(game.m_endMatchWinBackground));
    CheckShown(game, "lost-background", W / 2.0f - 260.0f, 125.0f, 520.0f, 200.0f,
               HideImage(game.m_endMatchLoseBackground));
}

// The end: the end screen once EndBattle has come, a click that starts the loot (or, after a loss, closes
// the battle), a click once the loot is revealed, then the main menu with the loot owned. True while it acts.
bool MatchDriver::State::SinglePlayerEndStep(TeskGame& game, int frame)
{
    if (endScreenFrame >= 0 && game.m_gameMode == GAME_MODE__FRONT_END) {
        if (!game.m_mainMenuFade.visible || game.m_mainMenuFade.alpha < 1.0f ||
            !game.FindGuiButton("MAIN_MENU_BATTLESTART")) {
            return true;
        }
        Line("sp-owned-after " + InventoryIds(game));
        const MapProgression* progression = game.m_mapProgression ? game.m_mapProgression->Find(battleMap) : nullptr;
        Line("sp-progression " + battleMap + " completed=" + (progression && progression->completed ? "1" : "0") +
             " rating=" + std::to_string(progression ? progression->rating : -1));
        Line("sp-main-menu");
        Screenshot(game, "11-main-menu");
        singleDone = true;
        finishCode = 0;
        return true;
    }
    if (game.m_gameMode != GAME_MODE__GAME || game.m_gameState != GAME_STATE__END_BATTLE || !verdictWritten) {
        return false;
    }
    if (endScreenFrame < 0) {
        endScreenFrame = frame;
        Line(std::string("sp-end ") + (won ? "won" : "lost") + " after=" +
             Fixed(static_cast<float>(endStepSim - verdictStepSim), 2));
        WriteSinglePlayerResult(game, frame);
        return true;
    }
    // The end screen has faded in (a few seconds of game time): read back, taken, clicked on.
    if (frame - endScreenFrame == 16) {
        CheckEndScreen(game);
        Screenshot(game, won ? "9-won" : "9-lost");
        QueueClickAway();   // a win's first confirm starts the loot; a loss's closes the battle
        return true;
    }
    if (won && frame - endScreenFrame > 16 && !lootRevealed && game.m_rewardsPanel.armed &&
        game.m_rewardsPanel.showDelay <= 0.0f && game.m_rewardsPanel.revealed) {
        lootRevealed = true;
        // The rows as the rewards panel draws them.
        const std::vector<std::string> rows = DrawnRewardRows(game, DrawnGuiCalls(game));
        for (size_t i = 0; i < rows.size(); ++i) {
            Line("sp-loot-row " + std::to_string(i) + " " + rows[i]);
        }
        Line("sp-loot-revealed rows=" + std::to_string(rows.size()));
        Screenshot(game, "10-loot");
        QueueClickAway();   // closes the battle: the camera's flyover, then the main menu
    }
    return true;
}

// play: a newcomer's match by decisions, as the single-player road plays its battle (the intro dialog
// clicked through; an own turn attacks an enemy in reach, else moves toward the nearest and looks again,
// else waits). Once the match has ended and its end screen shows, the screen is clicked through (a win's
// rewards revealed first) to the main menu, the reward items looked up in the inventory, and QUIT
// clicked. True while it acts.
bool MatchDriver::State::PlayStep(TeskGame& game, int frame)
{
    if (playQuitClicked) {
        return true;
    }
    if (game.m_gameMode == GAME_MODE__FRONT_END && playEndFrame >= 0) {
        if (!game.m_mainMenuFade.visible || game.m_mainMenuFade.alpha < 1.0f || !game.FindGuiButton("MAIN_MENU_QUIT")) {
            return true;
        }
        // The equipment the main menu asks for again, its reply taken (at most 400 drawn frames' wait).
        if (equipmentReplies <= equipmentRepliesAtEnd && ++playMenuFrames < 400) {
            return true;
        }
        if (game.m_characterManager) {
            Line("play-party " + IndexList(game.m_characterManager->m_partyRoster));
        }
        for (const std::string& id : playRewardIds) {
            const bool owned = game.m_itemManager && game.m_itemManager->FindInventoryEquipmentById(id) != nullptr;
            Line("play-reward " + id + " owned=" + (owned ? "1" : "0"));
        }
        WeaponKeptLine(game);
        Line("play-main-menu");
        if (!settings.secretsPath.empty()) {
            // What a test looks for in the output, where it must never be.
            std::ofstream(settings.secretsPath, std::ios::out | std::ios::trunc)
                << game.m_accessToken << "\n" << game.m_refreshToken << "\n";
        }
        Screenshot(game, "12-main-menu");
        QueueClick("MAIN_MENU_QUIT");
        playQuitClicked = true;
        std::cout << "[driver " << settings.user << "] finished after " << frame << " drawn frames, "
                  << Fixed(static_cast<float>(std::chrono::duration<double>(lastFrame - started).count()), 1)
                  << " s, cpu " << Fixed(static_cast<float>(platform::ProcessCpuSeconds()), 1) << " s" << std::endl;
        return true;
    }
    if (game.m_gameMode != GAME_MODE__GAME || !game.m_characterManager || !game.m_tileManager) {
        return false;
    }
    if (game.m_gameState == GAME_STATE__END_BATTLE) {
        // The loser's screen may come before the match's end does: the way back waits for it.
        if (endFrame < 0) {
            return true;
        }
        if (playEndFrame < 0) {
            playEndFrame = frame;
            equipmentRepliesAtEnd = equipmentReplies;
            playRewardIds = game.m_matchItemRewardIds;
            Line(std::string("play-end ") + (game.m_battleWon ? "won" : "lost") + " tokens=" +
                 Fixed(game.m_matchTokenReward, 3) + " items=" + std::to_string(playRewardIds.size()));
            return true;
        }
        // The won or lost screen faded in (1.5 s of game time: 6 drawn frames at most).
        if (frame - playEndFrame == 12) {
            CheckEndScreen(game);
            Screenshot(game, game.m_battleWon ? "10-won" : "10-lost");
            QueueClickAway();   // a win's first click starts the rewards; a loss's closes the screen
            return true;
        }
        if (game.m_battleWon && frame - playEndFrame > 12 && !playRewardsClicked && game.m_rewardsPanel.armed &&
            game.m_rewardsPanel.showDelay <= 0.0f && game.m_rewardsPanel.revealed) {
            playRewardsClicked = true;
            // The reward rows as the panel draws them.
            const std::vector<std::string> rows = DrawnRewardRows(game, DrawnGuiCalls(game));
            for (size_t i = 0; i < rows.size(); ++i) {
                Line("play-reward-row " + std::to_string(i) + " " + rows[i]);
            }
            Screenshot(game, "11-rewards");
            QueueClickAway();
        }
        return true;
    }
    if (game.m_gameState == GAME_STATE__DIALOG) {
        if (Resting(game) && ++dialogFrames % 8 == 0) {
            QueueClickAway();
        }
        return true;
    }
    if (game.m_gameState == GAME_STATE__BATTLE) {
        if (!damageSeen && game.m_floatingTextManager) {
            for (const auto& text : game.m_floatingTextManager->GetTexts()) {
                if (!text->expired && text->text.find("DMG") != std::string::npos && text->elapsed > 0.3f) {
                    damageSeen = true;
                    Line("damage-text " + text->text);
                    Screenshot(game, "9-damage");
                    break;
                }
            }
        }
        if (!queueChecked && spTurns >= 4 && game.m_battleHudFade.alpha >= 1.0f && Resting(game)) {
            queueChecked = true;
            // The turn queue's top slot.
            CheckShown(game, "turn-queue", 10.0f, 294.0f, 230.0f, 100.0f, [&game] {
                game.m_turnOrderGui = false;
                return std::function<void()>([&game] { game.m_turnOrderGui = true; });
            });
        }
        SinglePlayerBattleStep(game);
        return true;
    }
    return false;
}

// After each of the game's steps, drawn or not: the own ready mark, once this side is ready, read back
// before the opponent's readiness can start the battle and take the placement screen away.
void MatchDriver::State::AfterGameStep(TeskGame& game)
{
    if (Newcomer() && !settings.singlePlayer) {
        WatchEquipmentReplies(game);
        CheckLobbyPages(game);
        CheckLoadingBars(game);
        CheckOpponentPlacements(game);
    }
    if (!readyMarkPending || !game.m_readyToPlay) {
        return;
    }
    readyMarkPending = false;
    // The check image once ready, the empty box before.
    CheckShown(game, "ready-mark", static_cast<float>(game.m_windowWidth) - 120.0f, 130.0f, 34.0f, 30.0f, [&game] {
        game.m_readyToPlay = false;
        return std::function<void()>([&game] { game.m_readyToPlay = true; });
    });
}

// A control of the screen read back: the frame as it is, then drawn again with the control hidden (hide
// returns what puts it back); the pixels of its rectangle (window pixels, y down) that changed.
void MatchDriver::State::CheckShown(TeskGame& game, const std::string& name, float x, float y, float w, float h,
                                    const std::function<std::function<void()>()>& hide)
{
    DrawFrame(game);
    const std::vector<unsigned char> shown = ReadRect(game, x, y, w, h);
    const std::function<void()> restore = hide();
    DrawFrame(game);
    const std::vector<unsigned char> hidden = ReadRect(game, x, y, w, h);
    restore();
    Line("shown " + name + " changed=" + std::to_string(gametest::ChangedPixels(shown, hidden)) + " of " +
         std::to_string(static_cast<int>(w) * static_cast<int>(h)));
}

// ---- Checks along a newcomer's match road: login, recruitment, roster, set-up ----

// A rectangle of the back buffer (window pixels, y down) as RGBA.
std::vector<unsigned char> MatchDriver::State::ReadRect(const TeskGame& game, float x, float y, float w, float h)
{
    const int width = static_cast<int>(w);
    const int height = static_cast<int>(h);
    std::vector<unsigned char> block(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(static_cast<int>(x), game.m_windowHeight - static_cast<int>(y) - height, width, height, GL_RGBA,
                 GL_UNSIGNED_BYTE, block.data());
    return block;
}

// The login form's panel, drawn again without its background image.
void MatchDriver::State::CheckLoginForm(TeskGame& game)
{
    const float W = static_cast<float>(game.m_windowWidth);
    const float H = static_cast<float>(game.m_windowHeight);
    CheckShown(game, "login-form", W / 2.0f - 187.0f, H / 2.0f - 197.0f, 374.0f, 394.0f,
               HideImage(game.m_loginPanelBackground));
}

// Once the page holds that many marks: the confirm button as drawn, against the same frame with the
// button drawn disabled and drawn normal (0 changed pixels: that is the image it shows). The button is
// judged once it reads the same on two frames running: the game's step after a mark sets its state.
void MatchDriver::State::QueueConfirmReadBack(int marks)
{
    auto previous = std::make_shared<std::vector<unsigned char>>();
    gestures.push_back([this, marks, previous](TeskGame& game) {
        int marked = 0;
        for (int i = 0; i < game.m_recruitOptionCount && i < 12; ++i) {
            marked += game.m_recruitOptionSelected[i] ? 1 : 0;
        }
        GuiButton* b = game.FindGuiButton("RECRUITMENT_CONFIG_CONFIRM");
        if (marked != marks || !b) {
            return false;
        }
        const float x = game.m_guiOrigin.x + b->x;
        const float y = game.m_guiOrigin.y + b->y;
        DrawFrame(game);
        const std::vector<unsigned char> shown = ReadRect(game, x, y, b->w, b->h);
        if (shown != *previous) {
            *previous = shown;
            return false;
        }
        const int state = b->state;
        std::array<int, 2> changed {};
        const std::array<int, 2> forced {GUI_ELEMENT_STATE__DISABLED, GUI_ELEMENT_STATE__NORMAL};
        for (size_t i = 0; i < forced.size(); ++i) {
            b->state = forced[i];
            DrawFrame(game);
            changed[i] = gametest::ChangedPixels(shown, ReadRect(game, x, y, b->w, b->h));
        }
        b->state = state;
        Line("recruit-confirm marks=" + std::to_string(marks) + " at=" + Fixed(x, 0) + "," + Fixed(y, 0) +
             " as-disabled=" + std::to_string(changed[0]) + " as-normal=" + std::to_string(changed[1]));
        return true;
    });
}

// The placement's sides: this client's team and both rosters' indices (the opponent's as this client
// keeps them).
void MatchDriver::State::WriteSetup(const TeskGame& game)
{
    if (setupWritten || !game.m_characterManager) {
        return;
    }
    setupWritten = true;
    Line("setup map=" + game.m_mapName + " second-team=" + (game.m_secondTeam ? "1" : "0") +
         " own=" + IndexList(game.m_characterManager->m_partyRoster) +
         " opponent=" + IndexList(game.m_characterManager->m_opponentRoster));
}

// After each game step of the placement: every opponent character that has come onto the map, read back
// at its cell.
void MatchDriver::State::CheckOpponentPlacements(TeskGame& game)
{
    if (game.m_gameMode != GAME_MODE__GAME || game.m_gameState != GAME_STATE__SETUP_BATTLE || !game.m_matchStarted ||
        !game.m_characterManager || !game.m_tileManager || game.IsCutscenePlaying() || game.IsCameraMoving() ||
        !game.NoRevealRunning()) {
        return;
    }
    const std::vector<Player*> battle = game.m_characterManager->m_characters;
    for (Player* p : battle) {
        if (p->m_kobitIndex >= 10000 &&
            std::find(opponentPlacedSeen.begin(), opponentPlacedSeen.end(), p) == opponentPlacedSeen.end()) {
            opponentPlacedSeen.push_back(p);
            OpponentPlacedLine(game, p);
        }
    }
}

// A get_equipment reply taken in the last step: whether the loading panel went with it.
void MatchDriver::State::WatchEquipmentReplies(const TeskGame& game)
{
    const bool asked = !game.m_getEquipmentResponse.IsEmpty();
    const bool inventory = !game.m_inventoryResponse.IsEmpty();
    // The inventory's reply asks for the equipment, and the same online step takes that reply once it has
    // come: on a busy machine the main thread can lose the processor between the two, and a get_equipment
    // asked and taken within one step never shows as asked. The inventory's reply taken with no equipment
    // asked after it is that reply (only a way in stopped at the inventory asks for none, and the login's
    // lines show that stop).
    const bool askedAndTaken = inventoryAsked && !inventory && !equipmentAsked && !asked;
    inventoryAsked = inventory;
    if ((equipmentAsked && !asked) || askedAndTaken) {
        ++equipmentReplies;
        Line("equipment-reply " + std::to_string(equipmentReplies) +
             " loading-panel=" + (game.m_loadingFade.visible ? "shown" : "hidden"));
    }
    equipmentAsked = asked;
}

// Once searching, the lobby at rest: the search popup, drawn again without its background.
void MatchDriver::State::CheckLobbyPages(TeskGame& game)
{
    const PanelFade& lobby = game.m_lobbyFade;
    if (searchPopupChecked || game.m_gameMode != GAME_MODE__FRONT_END || !game.m_matchmaking || !lobby.visible ||
        lobby.alpha < 1.0f || lobby.timer < lobby.duration) {
        return;
    }
    searchPopupChecked = true;
    const float W = static_cast<float>(game.m_windowWidth);
    const float H = static_cast<float>(game.m_windowHeight);
    CheckShown(game, "search-popup", W / 2.0f - 187.0f, H / 2.0f - 197.0f, 374.0f, 394.0f,
               HideImage(game.m_multiplayerSearchPopupBackground));
}

// While the match loads: both loading bars, each its background (drawn again without it) and the width its
// middle piece is drawn at (the columns that change without it), beside the progress the bar stands for:
// the own roster's pending and total characters (the loading complete or not), the opponent's report.
void MatchDriver::State::CheckLoadingBars(TeskGame& game)
{
    const PanelFade& lobby = game.m_lobbyFade;
    if (loadingBarsChecked || game.m_gameMode != GAME_MODE__FRONT_END || !game.m_matchLoading || !lobby.visible ||
        lobby.alpha < 1.0f || lobby.timer < lobby.duration) {
        return;
    }
    loadingBarsChecked = true;
    const float W = static_cast<float>(game.m_windowWidth);
    const float H = static_cast<float>(game.m_windowHeight);
    const int pending = game.m_characterManager ? game.m_characterManager->GetPendingRosterCount() : 0;
    const int total = game.m_matchLoadTotal;
    const bool complete = game.m_loadingCompleteSent;
    const float progress = game.m_opponentLoadingProgress;
    const struct {
        const char* name;
        float y;
        int pieceHeight;
    } bars[] = {{"loading-bar-own", H / 2.0f - 15.0f, 18}, {"loading-bar-opponent", H / 2.0f + 65.0f, 19}};
    std::array<int, 2> fills {};
    for (size_t b = 0; b < 2; ++b) {
        CheckShown(game, bars[b].name, W / 2.0f - 164.0f, bars[b].y, 328.0f, 38.0f,
                   HideImage(game.m_loadingBarBackground));
        const int x = static_cast<int>(W / 2.0f - 164.0f + 18.0f);
        const int y = static_cast<int>(bars[b].y + 10.0f);
        DrawFrame(game);
        const std::vector<unsigned char> shown = testsupport::WindowRect(x, y, 300, bars[b].pieceHeight, game.m_windowHeight);
        const std::function<void()> restore = HideImage(game.m_loadingBarProgressMiddle)();
        DrawFrame(game);
        const std::vector<unsigned char> hidden = testsupport::WindowRect(x, y, 300, bars[b].pieceHeight, game.m_windowHeight);
        restore();
        fills[b] = testsupport::ChangedColumns(shown, hidden, 300, bars[b].pieceHeight);
    }
    Line("loading-bar-own fill=" + std::to_string(fills[0]) + " pending=" + std::to_string(pending) +
         " total=" + std::to_string(total) + " complete=" + (complete ? "1" : "0"));
    Line("loading-bar-opponent fill=" + std::to_string(fills[1]) + " progress=" + Fixed(progress, 6));
    Screenshot(game, "6-loading");
}

// --roster-equip: from the main menu to the party roster, the first weapon into a right hand, and back by
// right clicks. True while it acts.
bool MatchDriver::State::RosterStep(TeskGame& game)
{
    if (frontStep < 30 || frontStep > 37) {
        return false;
    }
    if (++rosterFrames > 3000) {
        Fail(game, "the party roster did not answer within 3000 frames (step " + std::to_string(frontStep) + ")");
        frontStep = 0;
        return true;
    }
    CharacterManager* characters = game.m_characterManager;
    auto findKobit = [characters](int index) -> Player* {
        for (Player* p : characters->m_partyRoster) {
            if (p->m_kobitIndex == index) {
                return p;
            }
        }
        return nullptr;
    };
    const bool roster = game.m_gameMode == GAME_MODE__PARTY_ROSTER && characters && game.m_tileManager &&
                        game.m_itemManager && !game.IsScenePlaying() && Resting(game) && !game.m_zoomTween.active;
    switch (frontStep) {
    case 30: { // the stage: the first character whose right hand takes a weapon the account holds
        if (!roster || game.m_gameState != GAME_STATE__PARTY_ROSTER_SELECTION) {
            return true;
        }
        Screenshot(game, "3-roster");
        // Every character on the stage read back at its middle (a character stands some 2.4 units tall).
        for (Player* p : std::vector<Player*>(characters->m_characters)) {
            if (!p->m_removed && p->m_tile) {
                const gametest::Cell cell {p->m_tile->gridCoords[0], p->m_tile->gridCoords[1]};
                Line("roster-stage " + std::to_string(p->m_kobitIndex) + " " + std::to_string(cell.first) + "," +
                     std::to_string(cell.second) + " " + CharacterShown(game, p, cell, 1.2f));
            }
        }
        for (const Player* p : characters->m_partyRoster) {
            const int characterClass = p->GetClass();
            if (characterClass < 0 || characterClass >= kClassCount) {
                continue;
            }
            const std::vector<int32_t>& tabs = characters->m_classWeaponClasses[characterClass];
            for (size_t t = 0; t < tabs.size() && rosterKobit < 0; ++t) {
                if (game.m_itemManager->CountInventoryWeapons(EQUIPMENT_TYPE__WEAPON_RIGHT, tabs[t]) > 0) {
                    rosterKobit = p->m_kobitIndex;
                    rosterTab = static_cast<int>(t);
                }
            }
            if (rosterKobit >= 0) {
                break;
            }
        }
        // Its floor tile on the stage.
        TileManager& tiles = *game.m_tileManager;
        target = {-1, -1};
        for (int x = 0; x < tiles.m_gridTilesX && target.first < 0; ++x) {
            for (int y = 0; y < tiles.m_gridTilesY; ++y) {
                const Tile* tile = tiles.GetTileAt(x, y);
                const Player* standing = tile ? characters->GetCharacterOnTile(tile) : nullptr;
                if (standing && standing->m_kobitIndex == rosterKobit) {
                    target = {x, y};
                    break;
                }
            }
        }
        if (rosterKobit < 0 || target.first < 0) {
            Fail(game, "no character on the roster's stage takes a weapon the account holds");
            return true;
        }
        QueueTileClick(target);
        target = {-1, -1};
        frontStep = 31;
        return true;
    }
    case 31: // its menu
        if (!roster || !DriverPageOpen(game, GUI_PAGE__PARTY_ROSTER_MENU) || game.m_turnMenuFade.alpha < 1.0f ||
            !game.FindGuiButton("PARTY_ROSTER_EQUIP")) {
            return true;
        }
        if (!game.m_rosterCharacter || game.m_rosterCharacter->m_kobitIndex != rosterKobit) {
            Fail(game, "the roster's menu opened for another character");
            return true;
        }
        QueueClick("PARTY_ROSTER_EQUIP");
        frontStep = 32;
        return true;
    case 32: // its equipment: the first slot, the right hand
        if (!roster || !DriverPageOpen(game, GUI_PAGE__PARTY_ROSTER_EQUIP_MENU) || game.m_equipMenuFade.alpha < 1.0f ||
            !game.FindGuiButton("PARTY_ROSTER_EQUIP_MENU_1")) {
            return true;
        }
        QueueClick("PARTY_ROSTER_EQUIP_MENU_1");
        frontStep = 33;
        return true;
    case 33: { // the list: the weapon's tab, then its first row that holds a weapon
        if (!roster || !DriverPageOpen(game, GUI_PAGE__PARTY_ROSTER_EQUIP_CHANGE) ||
            game.m_equipChangeFade.alpha < 1.0f) {
            return true;
        }
        if (game.m_listTab != rosterTab) {
            if (++rosterTabClicks > 3) {
                Fail(game, "the equipment list's tab " + std::to_string(rosterTab + 1) + " did not open");
                return true;
            }
            QueueClick("PARTY_ROSTER_EQUI_CHANGE_TAB_" + std::to_string(rosterTab + 1));
            return true;
        }
        const Player* character = game.GetMenuCharacter();
        for (int k = 0; character && game.FindGuiButton("PARTY_ROSTER_EQUIP_CHANGE_" + std::to_string(k + 1)); ++k) {
            if (const Equipment* item = game.GetEquipmentChangeItem(*character, game.m_listScrollOffset + k)) {
                rosterWeapon = item->equipmentId;
                Screenshot(game, "3-roster-weapons");
                QueueClick("PARTY_ROSTER_EQUIP_CHANGE_" + std::to_string(k + 1));
                frontStep = 34;
                return true;
            }
        }
        Fail(game, "the equipment list shows no weapon");
        return true;
    }
    case 34: { // back at the slots: the hand and the model hold the weapon
        if (!roster || game.m_equipChangeFade.visible || !DriverPageOpen(game, GUI_PAGE__PARTY_ROSTER_EQUIP_MENU) ||
            game.m_equipMenuFade.alpha < 1.0f) {
            return true;
        }
        const Player* p = findKobit(rosterKobit);
        const Equipment* right = p ? p->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] : nullptr;
        const bool model = right && p->m_rightWeapon.m_model && p->m_rightWeapon.m_modelName == right->fileName;
        Line("roster-equip kobit=" + std::to_string(rosterKobit) + " weapon=" + rosterWeapon +
             " right=" + (right ? right->equipmentId : "none") + " model=" + (model ? "1" : "0"));
        Screenshot(game, "3-roster-equipped");
        QueueRightClick();
        frontStep = 35;
        return true;
    }
    case 35: // the roster's menu again: a right click to the stage
        if (!roster || game.m_equipMenuFade.visible || !DriverPageOpen(game, GUI_PAGE__PARTY_ROSTER_MENU)) {
            return true;
        }
        QueueRightClick();
        frontStep = 36;
        return true;
    case 36: // the stage: a right click to the main menu (the roster's changes are stored then)
        if (!roster || game.m_gameState != GAME_STATE__PARTY_ROSTER_SELECTION) {
            return true;
        }
        QueueRightClick();
        Line("roster-left");
        frontStep = 37;
        return true;
    default: // the main menu again: on to MULTIPLAYER
        if (game.m_gameMode != GAME_MODE__FRONT_END || game.IsScenePlaying() || game.m_mainMenuFade.alpha < 1.0f ||
            !game.FindGuiButton("MAIN_MENU_MULTIPLAYER")) {
            return true;
        }
        QueueClick("MAIN_MENU_MULTIPLAYER");
        frontStep = 3;
        return true;
    }
}

// Back at the main menu after the match: what the roster's character holds in its right hand.
void MatchDriver::State::WeaponKeptLine(const TeskGame& game)
{
    if (rosterKobit < 0 || !game.m_characterManager) {
        return;
    }
    std::string right = "missing";
    for (const Player* p : game.m_characterManager->m_partyRoster) {
        if (p->m_kobitIndex == rosterKobit) {
            const Equipment* item = p->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT];
            right = item ? item->equipmentId : "none";
        }
    }
    Line("play-weapon kobit=" + std::to_string(rosterKobit) + " right=" + right);
}

void MatchDriver::State::BattleStep(TeskGame& game)
{
    CharacterManager& characters = *game.m_characterManager;
    Player* current = characters.m_currentCharacter;
    if (inTurn && turnEnds != turnStartedAt) {
        inTurn = false;   // the turn ended (its end came, or the clock ran out)
    }
    if (!inTurn) {
        const bool decided = game.m_battleWon || game.m_battleLost;
        // The battle's first turn waits for the player to take it (Enter), as a player would.
        if (game.m_turnState == TURN_STATE__NO_ACTION && current && current->IsOnPlayerSide() &&
            !current->IsAIControlled() && !decided && Resting(game) && ++noActionFrames % 10 == 0) {
            PressKey(game, GLFW_KEY_ENTER);
            return;
        }
        const bool mine = game.m_turnState == TURN_STATE__MENU_SELECT && current && turnEnds != turnStartedAt && !decided;
        if (!mine) {
            return;
        }
        while (next < commands.size() && commands[next].verb != "turn") {
            ++next;
        }
        std::string error;
        if (next < commands.size()) {
            ParseTurn(commands[next].words, actions, error);
            ++next;
        } else {
            actions = {TurnAction {"end", "up", false}};   // the script is done: the turns go by
        }
        inTurn = true;
        turnStartedAt = turnEnds;
        actionIndex = 0;
        stage = 0;
        actionFrames = 0;
        std::string text = "acting " + std::to_string(current->m_kobitIndex) + ":";
        for (const TurnAction& a : actions) {
            text += " " + a.verb + (a.argument.empty() ? "" : " " + a.argument);
        }
        Line(text);
        if (!battleScreenshot && snapshotNumber >= 4) {
            battleScreenshot = true;
            Screenshot(game, "battle");
        }
    }
    if (actionIndex >= actions.size() || !current) {
        return;
    }
    ++actionFrames;
    if (ActionStep(game, *current, actions[actionIndex]) || actionFrames > 1600) {
        if (actionFrames > 1600) {
            Line("stuck at " + actions[actionIndex].verb + " in turn state " + std::to_string(game.m_turnState));
        }
        ++actionIndex;
        stage = 0;
        actionFrames = 0;
        // The arrows keep what they were learnt to do; a fresh walk may press each again.
        walk.presses = 0;
        walk.stuck.clear();
    }
}

void MatchDriver::Step(TeskGame& game, int frame)
{
    State& s = *m_state;
    const double step = s.settings.frameMs / 1000.0;
    s.simSeconds += step;
    s.WatchBattleEnd(game);
    s.AfterGameStep(game);
    Act(game, frame);
    // More of the frame loop's own steps, undrawn, while no key is held and nothing waits to be read back.
    // While the computer plays its turn against the newcomer there is nothing to click or see: four times
    // as many. Chosen from the battle's own state, so every run of one seed steps alike.
    int steps = s.settings.stepsPerDrawnFrame;
    if (s.Newcomer() && !s.gestures.empty()) {
        // A gesture under way waits for the game to read the pointer and its controls: a step a frame, so
        // its frames add no game time of their own (at 16 steps a click cost some 1.5 s of it).
        steps = 1;
    } else if ((s.settings.singlePlayer || s.Newcomer()) && (s.ComputerPlaying(game) || s.OwnActionPlaying(game))) {
        // The other side plays its turn, or the own side's action plays out: nothing to click or read.
        steps *= 4;
    }
    for (int i = 1; i < steps && !s.press.down && !s.walk.press.down && !game.m_quitRequested; ++i) {
        s.UndrawnStep(game);
    }
    s.AwaitReplies(game);
}

// One of the frame loop's own steps without its drawing (the window's events are left to the loop).
void MatchDriver::State::UndrawnStep(TeskGame& game)
{
    AwaitReplies(game);
    game.PollMatchNotifications();
    game.ProcessOnlineResponses();
    game.Update();
    simSeconds += settings.frameMs / 1000.0;
    WatchBattleEnd(game);
    AfterGameStep(game);
}

// The shortest wall time between two frames of a match client while the other side plays its turn.
constexpr int kFollowingFrameMs = 500;

void MatchDriver::Act(TeskGame& game, int frame)
{
    State& s = *m_state;
    if (frame == 0) {
        s.Setup(game);
    }
    // No faster than a frame every frameMs of wall time. In a match, while the other side plays its turn,
    // this side only follows what the server sends: a frame every kFollowingFrameMs leaves the processor
    // to the client that plays (on a small machine two clients drawing flat out halve each other).
    const auto now = std::chrono::steady_clock::now();
    const bool following = !s.settings.singlePlayer && s.ComputerPlaying(game);
    const auto frameLength = std::chrono::milliseconds(following ? std::max(s.settings.frameMs, kFollowingFrameMs)
                                                                 : s.settings.frameMs);
    if (now - s.lastFrame < frameLength) {
        std::this_thread::sleep_for(frameLength - (now - s.lastFrame));
    }
    s.lastFrame = std::chrono::steady_clock::now();
    if (std::chrono::duration<double>(s.lastFrame - s.started).count() > s.settings.wallSeconds) {
        s.Line("wall-clock limit reached");
        m_exitCode = 4;
        game.m_quitRequested = true;
        return;
    }
    if (frame >= s.settings.maxFrames) {
        s.Line("frame limit reached");
        m_exitCode = 3;
        game.m_quitRequested = true;
        return;
    }
    if (frame % 200 == 0) {
        const Player* current = game.m_characterManager ? game.m_characterManager->m_currentCharacter : nullptr;
        std::cout << "[driver " << s.settings.user << "] frame " << frame << " after "
                  << Fixed(static_cast<float>(std::chrono::duration<double>(s.lastFrame - s.started).count()), 1)
                  << " s: mode " << game.m_gameMode << ", state " << game.m_gameState << ", turn state "
                  << game.m_turnState << ", current " << (current ? current->m_kobitIndex : -1) << ", scene "
                  << game.IsCutscenePlaying() << ", camera " << game.IsCameraMoving() << ", turns "
                  << s.turnEnds << ", placing "
                  << (game.m_characterManager && game.m_characterManager->m_placingCharacter ? 1 : 0) << ", start tiles "
                  << (game.m_tileManager ? game.m_tileManager->m_team1PlacementTiles.size() : 0) << std::endl;
    }
    if (s.finishCode >= 0) {
        m_exitCode = s.finishCode;
        game.m_quitRequested = true;
        std::cout << "[driver " << s.settings.user << "] finished after " << frame << " drawn frames, "
                  << Fixed(static_cast<float>(std::chrono::duration<double>(s.lastFrame - s.started).count()), 1)
                  << " s, cpu " << Fixed(static_cast<float>(platform::ProcessCpuSeconds()), 1) << " s" << std::endl;
        return;
    }
    if (!s.Newcomer()) {
        game.m_mouseControls = false;
        if (game.m_gameMode == GAME_MODE__FRONT_END && !game.m_matchStarted) {
            game.m_loginFade.visible = false;   // the version notice would take the keys
        }
    }
    if (s.joinFrame < 0 && game.m_messageHandler.m_status == Networking::NETWORK_STATUS__SETTING_UP_GAME) {
        s.joinFrame = frame;
        s.joinTime = std::chrono::steady_clock::now();
        s.stageFrames = 0;
    }
    if (s.joinFrame >= 0) {
        s.stageFrames = frame - s.joinFrame;
    }

    // The end of the match: its verdict, a last picture, and a while later the way out.
    if (game.m_matchEnded && s.endFrame < 0) {
        s.endFrame = frame;
        s.Line(std::string("end ") + (game.m_battleWon ? "won" : "lost"));
    }
    // The result once the battle has closed (its end screen up), or just before the way out: when the
    // end comes the blow that decided it may still be falling on this side, its target at 0 HP and not
    // yet knocked out.
    if (s.endFrame >= 0 && !s.resultWritten &&
        (game.m_gameState == GAME_STATE__END_BATTLE || frame - s.endFrame >= 150)) {
        s.resultWritten = true;
        if (!s.settings.resultPath.empty()) {
            // Written beside and renamed over: a reader never sees half of it.
            const std::string part = s.settings.resultPath + ".part";
            std::ofstream(part, std::ios::out | std::ios::trunc) << ResultText(game, s.settings.user, s.turnEnds, frame);
            if (std::rename(part.c_str(), s.settings.resultPath.c_str()) != 0) {
                std::cerr << "cannot write " << s.settings.resultPath << std::endl;
            }
        }
    }
    if (s.endFrame >= 0 && !s.Playing()) {
        if (frame - s.endFrame == 160) {
            s.Screenshot(game, "end");
        }
        if (frame - s.endFrame > 170) {
            m_exitCode = 0;
            game.m_quitRequested = true;
            std::cout << "[driver " << s.settings.user << "] finished after " << frame << " drawn frames, "
                      << Fixed(static_cast<float>(std::chrono::duration<double>(s.lastFrame - s.started).count()), 1)
                      << " s, cpu " << Fixed(static_cast<float>(platform::ProcessCpuSeconds()), 1) << " s"
                      << std::endl;
        }
        return;
    }

    if (s.Pressing(game)) {
        if (s.stage == 11) {
            s.stage = 12;
        }
        return;
    }
    if (s.RunGestures(game)) {
        return;
    }
    if (s.settings.singlePlayer && s.SinglePlayerStep(game, frame)) {
        return;
    }
    if (s.Newcomer() && s.Playing() && s.PlayStep(game, frame)) {
        if (s.playQuitClicked) {
            m_exitCode = 0;   // the main menu's QUIT ends the program
        }
        return;
    }
    if (s.Newcomer() && s.RosterStep(game)) {
        return;
    }
    if (s.Newcomer() && game.m_gameMode == GAME_MODE__FRONT_END && !game.m_matchStarted) {
        s.FrontEndStep(game);
        return;
    }
    if (s.QuitStep(game)) {
        return;
    }
    if (s.Newcomer() ? s.NewcomerSetupStep(game) : s.SetupStep(game, frame)) {
        return;
    }
    // The map's intro dialog: each line taken with Enter once it has been written out.
    if (game.m_gameState == GAME_STATE__DIALOG) {
        if (State::Resting(game) && frame % 8 == 0) {
            if (s.Newcomer()) {
                s.QueueClickAway();   // with mouse controls Enter does not confirm
            } else {
                s.PressKey(game, GLFW_KEY_ENTER);
            }
        }
        return;
    }
    if (game.m_gameState == GAME_STATE__BATTLE && game.m_characterManager && game.m_tileManager) {
        s.BattleStep(game);
    }
}

} // namespace matchdriver
