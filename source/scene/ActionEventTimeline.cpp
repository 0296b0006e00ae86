/*
 * Plays a list of cutscene steps held as owned copies of ActionEvent. AddEvent appends cleared
 * copies while idle, and Play switches the game state and calls StartEvent. StartEvent starts
 * steps from m_currentEvent on until it reaches one that waits for its end. Update advances every
 * started, unfinished step each frame. When a waiting step finishes, it moves m_currentEvent past
 * itself and starts the next chain, so steps that don't wait run alongside the ones after them.
 * Characters are looked up by nameId at every use, and a dialog step ends only on m_dialogDone,
 * which is set from outside.
 */
#include "scene/ActionEventTimeline.h"

#include "battle/Player.h"
#include "core/GameEnums.h"
#include "party/CharacterManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <iostream>
#include <utility>

namespace {

// A walker within this distance of its destination, in x and z, counts as arrived and is placed
// exactly on it.
constexpr float kTimelineArriveDistance = 0.05f;
constexpr float kTimelineSlowDownDistance = 0.6f;   // closer than this the walker slows down
// The target speed set on a walker while it is farther than the slowdown distance.
constexpr float kTimelineWalkSpeed = 0.35f;

// True only for strictly opposite signs. A zero on either side is no flip, so the first frame
// after AddEvent, with its zeroed last offset, never reports one.
bool TimelineSignFlipped(float before, float now)
{
    return (before > 0.0f && now < 0.0f) || (before < 0.0f && now > 0.0f);
}

} // namespace

// Only stores its arguments. The manager pointer is dereferenced later, at each character lookup.
ActionEventTimeline::ActionEventTimeline(CharacterManager* const* characters, std::function<void(int)> setGameState,
                                         std::function<bool(const std::string&)> startDialog)
    : m_characters(characters), m_setGameState(std::move(setGameState)), m_startDialog(std::move(startDialog))
{
}

ActionEventTimeline::~ActionEventTimeline()
{
    Clear();
}

bool ActionEventTimeline::AddEvent(const ActionEvent& event)
{
    if (m_running) {
        std::cout << "[ACTION TIMELINE] WARNING - Cannot add an action event while the timeline is playing."
                  << std::endl;
        return false;
    }
    // The step is a copy, so the caller's event is untouched, and its run-time fields are reset so
    // a reused event starts fresh.
    auto added = std::make_unique<ActionEvent>(event);
    added->m_started = false;
    added->m_finished = false;
    added->m_elapsed = 0.0f;
    added->m_lastOffset = glm::vec3(0.0f);
    m_events.push_back(std::move(added));
    return true;
}

const ActionEvent* ActionEventTimeline::GetEvent(int index) const
{
    // Any index out of range, negative ones included, gives null instead of indexing the vector.
    if (index < 0 || index >= GetEventCount()) {
        return nullptr;
    }
    return m_events[static_cast<size_t>(index)].get();
}

bool ActionEventTimeline::Play()
{
    // A second Play while running, or a Play with nothing queued, returns false and changes
    // nothing.
    if (m_running || m_events.empty()) {
        return false;
    }
    m_running = true;
    m_currentEvent = 0;
    std::cout << "[ACTION TIMELINE] Starting to play the action timeline sequence. There are " << m_events.size()
              << " action events to play." << std::endl;
    if (m_setGameState) {
        m_setGameState(GAME_STATE__ACTION_EVENT_TIMELINE);
    }
    StartEvent();
    return true;
}

Player* ActionEventTimeline::FindCharacter(const ActionEvent& event) const
{
    // Either the outer pointer or the manager may be null; both give no character, which makes
    // move and fade steps end at once.
    const CharacterManager* manager = m_characters ? *m_characters : nullptr;
    return manager ? manager->FindCharacterByNameId(event.m_characterNameId) : nullptr;
}

void ActionEventTimeline::StartEvent()
{
    // Starts steps one after another within this one call, so a chain of steps that don't wait for
    // their end all start in the same frame. The loop stops at the first waiting step that hasn't
    // finished, leaving m_currentEvent on it.
    while (m_currentEvent >= 0 && m_currentEvent < GetEventCount()) {
        ActionEvent& event = *m_events[static_cast<size_t>(m_currentEvent)];
        std::cout << "[ACTION TIMELINE] Starting the action event with index " << m_currentEvent << "." << std::endl;
        event.m_started = true;
        event.m_finished = false;
        // Cleared at each start, so that a dialog end reported for an earlier step cannot end this
        // one.
        m_dialogDone = false;
        Player* character = FindCharacter(event);
        switch (event.m_type) {
        case ACTION_EVENT__WAIT:
            std::cout << "[ACTION TIMELINE] Wait action event. Waiting " << event.m_duration << " seconds."
                      << std::endl;
            event.m_elapsed = 0.0f;
            break;
        case ACTION_EVENT__DIALOG:
            std::cout << "[ACTION TIMELINE] Play dialog action event. Dialog filename - " << event.m_dialogFile
                      << std::endl;
            // The step ends when the battle flow reports the dialog's end. An empty dialog box would only
            // run its closing steps (zoom, bars) without the opening ones, so a step without lines to
            // show ends at once.
            if (m_startDialog && m_startDialog(event.m_dialogFile)) {
                break;
            }
            std::cout << "[ACTION TIMELINE] ERROR - The dialog action event has no dialog lines to show: "
                      << event.m_dialogFile << std::endl;
            event.m_finished = true;
            break;
        case ACTION_EVENT__MOVE_CHARACTER:
            // Nothing is set up here; the walk begins in Update once the delay has run out.
            std::cout << "[ACTION TIMELINE] Character movement action event." << std::endl;
            break;
        case ACTION_EVENT__FADE_CHARACTER:
            std::cout << "[ACTION TIMELINE] Character alpha fade action event." << std::endl;
            if (character) {
                // The alpha jumps to the fade's starting value at once, before any delay, so a
                // fading-in character stays hidden while its delay runs.
                character->m_alpha = event.m_fadeIn ? 0.0f : 1.0f;
            }
            break;
        }
        // A step that ended while starting holds nothing back.
        if (event.m_waitForEnd && !event.m_finished) {
            return;
        }
        // The index may pass the end of the list, which ends the loop.
        ++m_currentEvent;
        m_dialogDone = false;
    }
}

bool ActionEventTimeline::AdvanceMove(ActionEvent& event, Player& character)
{
    // Only x and z count; the character keeps its own height, also when it lands.
    const glm::vec3 offset(event.m_destination.x - character.m_position.x, 0.0f,
                           event.m_destination.z - character.m_position.z);
    const float distance = glm::length(offset);
    const bool passed =
        TimelineSignFlipped(event.m_lastOffset.x, offset.x) || TimelineSignFlipped(event.m_lastOffset.z, offset.z);
    if (passed) {
        std::cout << "WARNING " << character.m_nameId
                  << " : During action event character movement, we have moved passed the destination location, so "
                     "overriding the normal waypoint distance check."
                  << std::endl;
    }
    event.m_lastOffset = offset;

    if (distance > kTimelineArriveDistance && !passed) {
        // The slowdown is linear: at 0.3 units away the target speed is 0.35 * 0.3 / 0.6 = 0.175.
        character.m_speedTarget = distance <= kTimelineSlowDownDistance
                                      ? kTimelineWalkSpeed * distance / kTimelineSlowDownDistance
                                      : kTimelineWalkSpeed;
        // Here the distance is above the arrive distance, so the division never divides by zero.
        glm::vec3 direction = offset / distance;
        character.SetFacingDirection(direction);
        character.m_moveDirection = direction;
        // From standing: the speed ease restarts, the running pose and the first footstep are set.
        character.SetMoving(true);
        return false;
    }

    // On arrival, speed, ease and path state are zeroed so the character stands still. Its
    // position and start position both become the destination at its current height.
    character.m_speedFactor = 0.0f;
    character.m_speedTarget = 0.0f;
    character.m_pathActive = false;
    character.SetMoving(false);
    character.m_speedEaseTimer = 0.0f;
    const glm::vec3 landed(event.m_destination.x, character.m_position.y, event.m_destination.z);
    character.m_position = landed;
    character.m_startPosition = landed;
    return true;
}

bool ActionEventTimeline::AdvanceEvent(ActionEvent& event, float dt)
{
    // The clock stops once it reaches the duration, so it overshoots by at most one frame's dt.
    if (event.m_elapsed < event.m_duration) {
        event.m_elapsed += dt;
    }
    Player* character = FindCharacter(event);
    switch (event.m_type) {
    case ACTION_EVENT__WAIT:
        return event.m_elapsed >= event.m_duration;
    case ACTION_EVENT__DIALOG:
        return m_dialogDone;
    case ACTION_EVENT__MOVE_CHARACTER:
        if (!character) {
            std::cout << "[ACTION TIMELINE] ERROR - Cannot find the character for character movement action event: "
                      << event.m_characterNameId << std::endl;
            // A missing walker ends the step, so the timeline does not stall on it.
            return true;
        }
        return AdvanceMove(event, *character);
    case ACTION_EVENT__FADE_CHARACTER: {
        if (!character) {
            std::cout << "[ACTION TIMELINE] ERROR - Cannot find the character for character alpha action event: "
                      << event.m_characterNameId << std::endl;
            return true;
        }
        // The last frame overshoots the duration by up to one step: the alpha stays within 0 to 1, and a
        // fade without a duration is at its end at once.
        const float t = event.m_duration > 0.0f ? std::min(event.m_elapsed / event.m_duration, 1.0f) : 1.0f;
        character->m_alpha = event.m_fadeIn ? t : 1.0f - t;
        return event.m_elapsed >= event.m_duration;
    }
    }
    // Reached only for a type outside the enum; such a step ends at once.
    return true;
}

void ActionEventTimeline::Update(float dt)
{
    if (!m_running) {
        return;
    }
    // Steps that StartEvent starts inside this loop lie later in the list, so they are advanced in
    // this same frame when the loop reaches them.
    for (size_t i = 0; i < m_events.size(); ++i) {
        ActionEvent& event = *m_events[i];
        // Steps act only once started: a later step's walk or clock must not run ahead of its turn.
        if (event.m_finished || !event.m_started) {
            continue;
        }
        // The delay counts down only after the step has started, and the frame in which it crosses
        // zero is spent on the countdown. For example, a delay of 0.5 at a dt of 0.2 waits three
        // frames and acts on the fourth.
        if (event.m_delay > 0.0f) {
            event.m_delay -= dt;
            continue;
        }
        if (!AdvanceEvent(event, dt)) {
            continue;
        }
        // A step that doesn't wait for its end only finishes here, because the steps after it were
        // already started along with it.
        event.m_finished = true;
        if (event.m_waitForEnd) {
            // The chain restarts after this step's own index, not after m_currentEvent.
            m_currentEvent = static_cast<int>(i) + 1;
            m_dialogDone = false;
            if (m_currentEvent < GetEventCount()) {
                StartEvent();
            }
        }
    }
    // The timeline ends only when every step has both started and finished; a step never reached
    // keeps it running.
    const bool allEnded = std::all_of(m_events.begin(), m_events.end(),
                                      [](const auto& event) { return event->m_started && event->m_finished; });
    if (!allEnded) {
        return;
    }
    std::cout << "[ACTION TIMELINE] Finished the action event timeline sequences!" << std::endl;
    m_currentEvent = 0;
    m_running = false;
    // The steps are deleted at the end, so each Play needs a freshly built list.
    Clear();
    if (m_setGameState) {
        m_setGameState(GAME_STATE__BATTLE);
    }
}

void ActionEventTimeline::Clear()
{
    // Destroying the owning pointers frees every step; m_running and m_currentEvent stay as they
    // are.
    m_events.clear();
}
