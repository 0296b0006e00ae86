#pragma once
// The scene player: a list of timed events that fire once each when the clock passes their start.
// Transitions between screens and phases (the battle start, the flyovers, the move from the front end
// into a map) are built as such lists. The sequencer only keeps the clock and decides what fires when;
// what an event does is the sink's business (the game object in the game, a recorder in tests).
// Main thread only.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

enum SceneEventType : int32_t {
    SCENE_EVENT__HOLD = 0,
    SCENE_EVENT__CAMERA_MOVE = 1,
    SCENE_EVENT__CAMERA_PAN = 2,
    SCENE_EVENT__CAMERA_ROTATE = 3,
    SCENE_EVENT__SCREEN_FADE_OUT = 6,
    SCENE_EVENT__SCREEN_FADE_IN = 7,
    SCENE_EVENT__WORLD_FADE_IN = 8,
    SCENE_EVENT__WORLD_FADE_OUT = 9,
    SCENE_EVENT__TEAM_BLINK = 10,
    SCENE_EVENT__TEXT_POPUP = 11,
    SCENE_EVENT__BANNER_IN = 12,
    SCENE_EVENT__BANNER_OUT = 13,
    SCENE_EVENT__MUSIC_FADE_OUT = 14,
    SCENE_EVENT__PLACEMENT_MUSIC = 15,
    SCENE_EVENT__BATTLE_MUSIC = 16,
    SCENE_EVENT__PARTY_ROSTER = 17,
    SCENE_EVENT__FRONTEND = 18,
    SCENE_EVENT__BATTLE_MAP = 19,
    SCENE_EVENT__EXPLORATION = 20,
    SCENE_EVENT__START_BATTLE = 21,
    SCENE_EVENT__GRID_CURSOR = 22,
    SCENE_EVENT__BACKGROUND_COLOURS = 23,
    SCENE_EVENT__KOBIT_MODEL = 24,
};

struct SceneEvent {
    bool m_fired = false;
    float m_start = 0.0f;      // clock time at which it fires
    float m_duration = 0.0f;   // length of the effect
    float m_value = 0.0f;      // hold after the effect; the event runs until start + duration + value
    bool m_flagA = false;
    bool m_flagB = false;
    int32_t m_type = SCENE_EVENT__HOLD;   // a value without an effect only counts towards the end
    glm::vec3 m_position {0.0f};
    glm::vec3 m_target {0.0f};
    std::string m_text;
    glm::vec4 m_colour {1.0f};
    float m_sizeA = 0.0f;
    float m_sizeB = 0.0f;
    glm::vec2 m_screenOffset {0.0f};   // from the window's bottom centre: x to the left, y upwards
    bool m_fadeIn = false;             // a text pop-up fades in when set, out when clear

    float GetEndTime() const { return m_start + m_duration + m_value; }
    // A fired text pop-up whose floating text has lived its duration is drawn in place until its end.
    bool IsTextHeldAt(float clock) const;
};

// What an event does when it fires.
class SceneEventSink {
public:
    virtual ~SceneEventSink() = default;
    virtual void FireSceneEvent(SceneEvent& event) = 0;
};

// One event of a sequence built in code: no hold, no points, text or sizes, white.
struct SceneStep {
    float start;
    float duration;
    SceneEventType type;
};

class SceneSequencer {
public:
    explicit SceneSequencer(SceneEventSink* sink);

    // Deletes every event; the playing flag and the clock stay as they are.
    void Clear();
    // Appends an event, not fired, its flags clear.
    SceneEvent* AddEvent(float start, float duration, float value, SceneEventType type,
                         const glm::vec3& position = glm::vec3(0.0f), const glm::vec3& target = glm::vec3(0.0f),
                         const std::string& text = std::string(), float sizeA = 0.0f, float sizeB = 0.0f,
                         const glm::vec4& colour = glm::vec4(1.0f), const glm::vec2& screenOffset = glm::vec2(0.0f));
    // Playing, clock 0, every event not fired.
    void Play();
    // A whole sequence: Clear, the steps in order, Play.
    void PlaySteps(std::initializer_list<SceneStep> steps);
    // Once per frame: the clock runs, due events fire in list order, and playback ends on the first
    // update that finds every event run out (at once when there are none).
    void Update(float dt);

    bool IsPlaying() const { return m_playing; }
    // The text pop-ups to draw in place this frame (only while playing).
    std::vector<const SceneEvent*> GetHeldTexts() const;

    bool m_playing = false;
    float m_clock = 0.0f;
    std::vector<std::unique_ptr<SceneEvent>> m_events;

private:
    SceneEventSink* m_sink;          // not owned
    uint32_t m_clearCount = 0;       // tells Update that an effect replaced the list under it
};

// The intro dialog of a battle on the map: "maps/<map>/intro_dialog<n>.ini" with n = 1 + random mod 3.
// Empty for a map name that isn't a plain name (map names come from the match server).
std::string MakeIntroDialogName(const std::string& mapName, uint32_t random);
