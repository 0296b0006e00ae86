#pragma once
// A scripted player of one match: the whole program runs (RunProgram) and, after each frame, the driver
// plays its script through the game's operations and the window callbacks of tests/core/InGameInput.h
// (arrow walks to cells, Enter, Backspace), and writes what both clients must agree on.
//
// A newcomer (DriverSettings::password set) acts only through the window's callbacks with the game's own
// mouse controls: it types its account into the login form, marks three recruits and confirms them,
// clicks MULTIPLAYER, EXTREME ARENA and SEARCH, places by clicks on the start tiles and clicks the ready
// button. Every control it clicks must lie inside the window.
//
// Script (one command a line, '#' starts a comment):
//   tune-charge SKILL TURNS   the skill waits TURNS turns before it fires (applied at the start)
//   tune-enable SKILL         the skill may be chosen though the game keeps it locked (at the start)
//   place                     the next character onto the side's first free start tile (arrows, Enter)
//   ready                     the placement screen's ready button
//   play                      (a newcomer) the battle by decisions as single player plays it, then the
//                             end screen clicked through to the main menu and its QUIT
//   quit                      once the battle has started and its opening has played: the parties
//                             written (battle ...) and, 120 frames later, the program left with 0
//   turn ACTION...            one own turn (a character the player controls, a charmed one included):
//     move                    toward the nearest enemy, onto the reachable tile nearest it
//     attack                  a plain attack on an enemy in reach (none in reach: nothing)
//     skill ID [rig]          the primary list's skill on an enemy in reach, else on the first tile it
//                             reaches; with rig the dice all come up 0 for it (a sure hit and effect)
//     defend                  the action menu's defend
//     unequip SLOT            the equipment slot (0 right hand ... 6 accessory) emptied
//     kill                    the debug menu's hit of 500 on every enemy
//     end [up|down|left|right]  WAIT, the facing by that arrow, Enter
//     timeout                 nothing: the turn clock ends the turn
//
// Single player (DriverSettings::singlePlayer, a newcomer): after the recruits it clicks BATTLE SELECT and
// map2's row, seeds the game's random source when the placement screen opens (srand, and a generator of
// its own for the battle's source), places by clicks, clicks the intro dialog through and plays the
// battle's own turns through the turn menu and tile clicks (attack an enemy in reach, else move toward the
// nearest and look again, else wait), clicks the end screen and a win's loot through and ends once back
// at the main menu; with the script's quit it ends after six turns instead. Each reply the game waits for
// is in before its next step, so a run's steps do not follow the servers' speed. Its lines:
//   front map-selector
//   placement placed=<n> of <n>
//   placed-shown <kobit> shown=<0|1> changed=<pixels> of <pixels> dx=<pixels>
//                                                       (each placed character read back at its tile)
//   sp-turn <n> actor=<team>:<index> seconds=<game seconds the turn lasted> hp=<each character's, in
//           the battle list's order>
//   sp-verdict won|lost                                 (the battle decided)
//   sp-end won|lost after=<game seconds from the step that decided it to the one that ended it>
//   shown won-background | lost-background changed=<pixels> of <pixels>   (the end screen's two
//           backgrounds, each read back with and without that one image)
//   sp-owned-before <equipment id,...>                  (the inventory once the battle is decided)
//   sp-loot-row <n> <name>                              (each row the rewards panel drew, by its name)
//   sp-loot-revealed rows=<n>                           (a win's loot shown whole)
//   sp-owned-after <equipment id,...>                   (the inventory back at the main menu)
//   sp-progression <map> completed=<0|1> rating=<n>     (-1: none kept)
//   sp-main-menu
//   sp-wait after <n> tries | right-clicked
//   sp-quit turns=<n>
// Its result file (DriverSettings::resultPath, written when the battle ends) names the winner (the account
// or "computer"), the turns, the frames drawn since the placement opened, then every character in the
// battle's list as <user|computer> <place on its side> kobit=<index> hp=<hp> ko=<0|1>.
//
// A match played (play) writes the sp-turn and sp-verdict lines too, then:
//   play-end won|lost tokens=<reward> items=<n>         (the end screen, once the match has ended)
//   play-reward-row <n> <name>                          (each reward row the won screen's panel drew)
//   play-reward <equipment id> owned=<0|1>              (back at the main menu, each reward item)
//   play-main-menu
//   shown <control> changed=<pixels> of <pixels>        (read back: the frame, then drawn with the
//           control hidden) for ready-mark, turn-queue, won-background and lost-background (both, on
//           either screen)
//   damage-text <text>                                  (the first "DMG" text seen in the battle)
//
// Checks along a newcomer's match road:
//   shown login-form | draft-arena-card | extreme-arena-card | search-popup | loading-bar-own |
//         loading-bar-opponent | ready-box changed=<pixels> of <pixels>   (the bars: their background)
//   loading-bar-own fill=<drawn width> pending=<n> total=<n> complete=<0|1>   (the middle piece's drawn
//   loading-bar-opponent fill=<drawn width> progress=<0..1>                    width, and the progress)
//   recruit-confirm marks=<n> at=<x>,<y> as-disabled=<pixels> as-normal=<pixels>
//           (the confirm button read back against itself drawn disabled and drawn normal)
//   recruit-marked <id> <id> <id>                       (the options marked, in order)
//   roster-recruits <index>,<index>,<index>             (the roster's recruits at the main menu)
//   main-menu-cursor <row>                              (the main menu's cursor as it opened)
//   party <index,...>                                   (the account's party at the main menu)
//   equipment-reply <n> loading-panel=shown|hidden      (each get_equipment reply taken, and the loading
//                                                        panel after it)
//   setup map=<map> second-team=<0|1> own=<index,...> opponent=<index,...>   (the rosters at the placement)
//   opponent-placed ...                                 (every opponent character, as below)
//   roster-stage <kobit> <x>,<y> shown=<0|1> changed=<pixels> of <pixels> dx=<pixels>
//                                                       (each stage character read back at its middle)
//   roster-equip kobit=<n> weapon=<id> right=<id|none> model=<0|1>   (--roster-equip, see below)
//   roster-left                                         (the right click that leaves the roster)
//   play-weapon kobit=<n> right=<id|none>               (back at the main menu after the match)
//   play-party <index,...>                              (the party then, once the equipment asked for
//                                                        again is in)
// DriverSettings::rosterEquip: before MULTIPLAYER the newcomer clicks PARTY ROSTER, the first stage
// character whose right hand takes a weapon the account holds, EQUIP, the first slot, the first listed
// weapon (its tab first if needed), then right clicks back to the main menu.
//
// Results (one line each, appended as they happen):
//   placed <kobit> <x>,<y>
//   selector <x>,<y> shown=<0|1> changed=<pixels>
//   opponent-placed <kobit> <x>,<y> shown=<0|1> changed=<pixels> of <pixels> dx=<pixels>
//   timing join-to-battle frames=<n> wall=<seconds>
//   turn <n> current=<kobit> penalties=<own>,<opponent> | <kobit>:<x>,<y>,<N|E|S|W>,hp=..,mp=..,st=..,ts=.. ; ...
//   end won|lost
//   front login-refused status=<login status> user-kept=<0|1>   (a first try with --first-password)
//   front login | front recruits | front main-menu recruits=<n> owned=<n> start=<0|1> |
//   front arena | front search | front paired          (a newcomer's way to the match)
//   clicked <control> drawn=<pixels> of <pixels> by=image|gui   (each control clicked, read back at its
//           hit box without its pictures, or without the GUI for one the screen draws itself)
//   clicked tile <x>,<y>
//   battle own=<n> opponent=<n>                         (quit: the characters of each side on the map)
//
// Result (DriverSettings::resultPath), written whole at the match's end, the same on both clients but
// for the frames:
//   winner <user>
//   turns <n>                  the turns that ended (as the turn lines count them)
//   frames <n>                 the drawn frames of this client
//   <user> <index> hp=<hp> ko=<0|1>   every character, by its owner and its own index, sorted

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class TeskGame;
class Player;

namespace matchdriver {

struct Command {
    std::string verb;                // tune-charge, place, ready, turn
    std::vector<std::string> words;  // the rest of the line
};

// Parses a script; false with a message naming the line when a line is not a command.
bool ParseScript(const std::string& text, std::vector<Command>& commands, std::string& error);

// One action of a turn.
struct TurnAction {
    std::string verb;
    std::string argument;
    bool rig = false;
};
bool ParseTurn(const std::vector<std::string>& words, std::vector<TurnAction>& actions, std::string& error);

struct DriverSettings {
    std::string user;
    std::string token;
    std::string resultsPath;
    std::string screenshotDir;       // empty: no screenshots
    float turnSeconds = 45.0f;
    float placementSeconds = 60.0f;
    int frameMs = 25;
    // Frames of the game's own steps (match, online, update) per drawn frame while no key is held: the
    // software renderer costs far more than a frame's logic.
    int stepsPerDrawnFrame = 10;
    int maxFrames = 40000;
    double wallSeconds = 280.0;
    // Non-empty: the match's result is written there at its end.
    std::string resultPath;
    // Non-empty: a newcomer with this password (see above); the token is the one its login gets.
    std::string password;
    // A file every driver on one display locks while it moves the pointer and clicks: the display has
    // one pointer, and the game reads it (not its events) every update. Empty: no other driver.
    std::string pointerLock;
    // Non-empty: a newcomer's first login try types this password; once refused, its own.
    std::string firstPassword;
    // Non-empty: the tokens the client held are written there back at the main menu after a match
    // played (play), for a test to make sure no output holds them.
    std::string secretsPath;
    // A newcomer's battle against the computer on map2 instead of a match (see above).
    bool singlePlayer = false;
    // What srand and the battle source's generator get when the placement screen opens (single player).
    unsigned seed = 1;
    // A newcomer's first weapon put in a right hand on the party roster before the match (see above).
    bool rosterEquip = false;
};

// The world-axis facing of a character (where a turn under way will end): N (-z), E (+x), S (+z), W (-x).
char FacingLetter(const Player& character);
// What both clients must agree on after a turn, as the results line gives it (without "turn <n> ").
std::string SnapshotLine(const TeskGame& game);
// The result file's text (see above): user is this client's own account.
std::string ResultText(const TeskGame& game, const std::string& user, int turns, int frames);

class MatchDriver {
public:
    MatchDriver(DriverSettings settings, std::vector<Command> commands);
    ~MatchDriver();

    // Called after each frame by the program loop.
    void Step(TeskGame& game, int frame);
    // 0 after the match ended (or quit); 3 when the frame limit, 4 when the wall-clock limit was reached;
    // 5 when a newcomer's control lay outside the window or a gesture never took.
    int ExitCode() const { return m_exitCode; }

    struct State;

private:
    void Act(TeskGame& game, int frame);
    std::unique_ptr<State> m_state;
    int m_exitCode = 3;
};

} // namespace matchdriver
