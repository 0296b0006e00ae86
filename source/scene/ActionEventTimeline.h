#pragma once
// A small battle cutscene player: a list of steps (wait, dialog, walk a character to a point, fade a
// character in or out) played in order, each either holding the next back until it ends or letting it
// start at the same time. While it plays the game is in GameState Action event Timeline; when every
// step has ended the list is emptied and the game returns to Battle. Main thread only.

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CharacterManager;
class Player;

enum ActionEventType {
    ACTION_EVENT__WAIT = 0,
    ACTION_EVENT__DIALOG = 1,
    ACTION_EVENT__MOVE_CHARACTER = 2,
    ACTION_EVENT__FADE_CHARACTER = 3,
};

// One step of the timeline.
struct ActionEvent {
    bool m_started = false;
    bool m_finished = false;
    float m_duration = 0.0f;   // seconds of a wait or a fade
    float m_delay = 0.0f;      // seconds the step waits after starting before it acts
    float m_elapsed = 0.0f;    // seconds the step has acted
    bool m_waitForEnd = false; // the next step starts when this one ends, else together with it
    bool m_fadeIn = false;     // a fade goes from invisible to visible, else the reverse
    glm::vec3 m_destination {0.0f};   // where a walker goes (x and z)
    glm::vec3 m_lastOffset {0.0f};    // walker to destination in the previous frame (y 0)
    std::string m_dialogFile;         // dialog name without extension
    std::string m_characterNameId;
    ActionEventType m_type = ACTION_EVENT__WAIT;
};

class ActionEventTimeline {
public:
    // characters: the game's character manager pointer, read at each lookup (the manager is made after
    // the timeline; null: no character is found). setGameState: the game's state change (Action event
    // Timeline while playing, Battle at the end). startDialog: imports the named dialog and starts it,
    // false when it holds no lines to show (none: every dialog step has nothing to show).
    ActionEventTimeline(CharacterManager* const* characters, std::function<void(int)> setGameState,
                        std::function<bool(const std::string&)> startDialog = {});
    ~ActionEventTimeline();
    ActionEventTimeline(const ActionEventTimeline&) = delete;
    ActionEventTimeline& operator=(const ActionEventTimeline&) = delete;

    // Appends a step with the event's fields; its started, finished, elapsed and last offset start
    // cleared. Refused with a warning line while the timeline plays: a step added behind a chain that
    // has already run past the end would never start.
    bool AddEvent(const ActionEvent& event);
    // Starts playing when idle with at least one step: the start line, GameState Action event
    // Timeline, then the first steps (after the state, so a dialog step's own state change holds).
    bool Play();
    // Starts the step at the current index and, while the started step does not wait for its end,
    // the following ones.
    void StartEvent();
    // Advances the started steps; ends the timeline once every step has started and ended.
    void Update(float dt);
    // Deletes every step.
    void Clear();

    int GetEventCount() const { return static_cast<int>(m_events.size()); }
    const ActionEvent* GetEvent(int index) const;

    bool m_running = false;
    int m_currentEvent = 0;
    bool m_dialogDone = false;   // set by the battle flow when a dialog a step started has ended
    std::vector<std::unique_ptr<ActionEvent>> m_events;

private:
    Player* FindCharacter(const ActionEvent& event) const;
    // One frame of a started step past its delay; true when the step ends in it.
    bool AdvanceEvent(ActionEvent& event, float dt);
    bool AdvanceMove(ActionEvent& event, Player& character);

    CharacterManager* const* m_characters;
    std::function<void(int)> m_setGameState;
    std::function<bool(const std::string&)> m_startDialog;
};
