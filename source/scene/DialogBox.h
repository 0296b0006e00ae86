#pragma once
// The dialog box: a speech bubble with the speaker's portrait, name and text, revealed letter by letter
// with a typing sound while the camera turns to the speaker. Each line names its speaker by a code (a
// fixed role, a random or numbered friend or enemy) or by a character's nameId. Main thread only.

#include "battle/BattleRandom.h"
#include "scene/DialogFile.h"

#include <string>
#include <vector>

class CharacterManager;
class DialogBoxHost;
class Player;

namespace DialogSpeakerCode {
constexpr const char* kSameAsPrevious = "SAME_AS_PREVIOUS";
constexpr const char* kInteractionCharacter = "INTERACTION_CHARACTER";
constexpr const char* kRandomFriend = "RANDOM_FRIEND";
constexpr const char* kRandomEnemy = "RANDOM_ENEMY";
constexpr const char* kFriendPrefix = "FRIEND_";   // FRIEND_1 to FRIEND_6
constexpr const char* kEnemyPrefix = "ENEMY_";     // ENEMY_1 to ENEMY_6
} // namespace DialogSpeakerCode

class DialogBox {
public:
    // random is the battle's random source (none: RandomUInt32); nothing is owned.
    DialogBox(DialogBoxHost* owner, CharacterManager* characters, const BattleRandomSource* random);

    // The two bubble backgrounds, the name underline and the two skip-button frames.
    void LoadImages();
    void ReleaseImages();
    // Deletes every line; line 0, not finished. Running, the cached speakers and the bubble stay.
    void Clear();
    // Clears the box and ends a running dialog at once, without its closing steps (no zoom back, no panel):
    // for a battle left while it talks.
    void Stop();
    // Loads "media/" + name. A missing, damaged or unsafely named file prints
    // "[ERROR] Cannot import dialog from file: <path>" and leaves the box empty.
    bool Import(const std::string& name);
    // The speaker of the current line; null when the code names no character. Resolving it may draw a
    // random friend or enemy; ShowCurrentLine does it once per line into m_speaker, which the bubble shows.
    Player* GetSpeaker();
    void ShowCurrentLine();
    // The player's confirm, and the automatic step from a closed bubble to the next line.
    void Advance();
    void Update(float dt);
    void Render();
    // The box's part of starting a loaded dialog: first line, running, timers 0, bubble open, shown.
    void Start();

    bool HasLines() const { return !m_lines.empty(); }
    bool IsFinished() const { return m_finished; }
    bool IsRunning() const { return m_running; }
    bool IsRevealing() const { return m_revealing; }

    DialogBoxHost* m_owner = nullptr;
    CharacterManager* m_characters = nullptr;
    const BattleRandomSource* m_random = nullptr;

    std::vector<DialogLine> m_lines;
    int m_currentLine = 0;
    bool m_finished = false;
    bool m_running = false;
    // One cache per code: a random enemy line must never name the friend picked before.
    Player* m_randomFriend = nullptr;
    Player* m_randomEnemy = nullptr;
    Player* m_previousSpeaker = nullptr;
    Player* m_speaker = nullptr;   // the current line's, resolved when the line is shown
    // A character about to be deleted leaves every speaker slot.
    void ForgetCharacter(const Player* character);
    int m_mode = 0;
    float m_zoomAmount = 5.0f;
    bool m_zoomedIn = false;   // the first line's zoom ran, so the end zooms back by as much
    bool m_revealing = false;
    float m_revealed = 0.0f;
    float m_revealDuration = 0.0f;
    float m_typeSoundTimer = 0.0f;
    float m_lineBreakPause = 0.0f;
    int m_lineBreaksReached = 0;
    float m_sinceAdvance = 0.0f;
    float m_advanceCooldown = 0.5f;
    bool m_bubbleOpen = false;
    bool m_lastLinePanelShown = false;   // the mode's panel opened for this dialog
    int m_leftBackgroundImage = 0;
    int m_rightBackgroundImage = 0;
    int m_nameUnderlineImage = 0;
    int m_skipFrames[2] = {0, 0};
    int m_skipFrame = 0;
    float m_skipFrameTimer = 0.0f;

private:
    const DialogLine* CurrentLine() const;
    // The reveal waits a moment at each line break the revealed text has reached.
    void PauseAtRevealedLineBreaks();
    Player* PickRandom(int team, Player*& cache);
    float RandomFraction() const;
};
