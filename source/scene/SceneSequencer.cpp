/*
 * Runs timed event lists. Events are appended with AddEvent, Play resets the clock and the fired
 * flags, and Update advances the clock each frame and hands each due event to the sink once. A
 * clear counter lets Update notice that the sink rebuilt the list while an event was firing.
 * GetHeldTexts reports the fired text pop-ups that are in their hold phase.
 */
#include "scene/SceneSequencer.h"

#include "world/MapTokens.h"

bool SceneEvent::IsTextHeldAt(float clock) const
{
    // Both bounds are strict. With start 1, duration 2 and value 3, a clock of 4 counts as held,
    // but 3 and 6 do not.
    return m_fired && m_type == SCENE_EVENT__TEXT_POPUP && m_start + m_duration < clock && clock < GetEndTime();
}

SceneSequencer::SceneSequencer(SceneEventSink* sink) : m_sink(sink) {}

void SceneSequencer::Clear()
{
    m_events.clear();
    // Counted so that Update can tell the list was replaced during a sink call.
    ++m_clearCount;
}

SceneEvent* SceneSequencer::AddEvent(float start, float duration, float value, SceneEventType type,
                                     const glm::vec3& position, const glm::vec3& target, const std::string& text,
                                     float sizeA, float sizeB, const glm::vec4& colour, const glm::vec2& screenOffset)
{
    auto event = std::make_unique<SceneEvent>();
    event->m_start = start;
    event->m_duration = duration;
    event->m_value = value;
    event->m_type = type;
    event->m_position = position;
    event->m_target = target;
    event->m_text = text;
    event->m_sizeA = sizeA;
    event->m_sizeB = sizeB;
    event->m_colour = colour;
    event->m_screenOffset = screenOffset;
    m_events.push_back(std::move(event));
    // The pointer stays valid when the vector grows, because unique_ptr keeps the event in place;
    // Clear deletes it.
    return m_events.back().get();
}

void SceneSequencer::Play()
{
    m_playing = true;
    m_clock = 0.0f;
    for (auto& event : m_events) {
        event->m_fired = false;
    }
}

void SceneSequencer::PlaySteps(std::initializer_list<SceneStep> steps)
{
    Clear();
    for (const SceneStep& step : steps) {
        // These events carry no hold, and default points, text, sizes and colour.
        AddEvent(step.start, step.duration, 0.0f, step.type);
    }
    Play();
}

void SceneSequencer::Update(float dt)
{
    if (!m_playing) {
        return;
    }
    m_clock += dt;
    bool allFinished = true;
    // The size is read anew for each event: an effect may append to the list.
    for (size_t i = 0; i < m_events.size(); ++i) {
        SceneEvent& event = *m_events[i];
        // The comparison is strict, so an event with start 0 fires on the first update with dt
        // above 0, not at Play.
        if (!event.m_fired && m_clock > event.m_start) {
            event.m_fired = true;
            const uint32_t clears = m_clearCount;
            if (m_sink) {
                m_sink->FireSceneEvent(event);
            }
            // An effect that built a new sequence has deleted this one: the new one starts on its own.
            if (clears != m_clearCount) {
                return;
            }
        }
        // Fired events still within their duration plus hold keep playback going. Start 0,
        // duration 1 and value 0.5 keep it going until the clock reaches 1.5.
        if (event.GetEndTime() > m_clock) {
            allFinished = false;
        }
    }
    if (allFinished) {
        m_playing = false;
    }
}

std::vector<const SceneEvent*> SceneSequencer::GetHeldTexts() const
{
    std::vector<const SceneEvent*> texts;
    if (!m_playing) {
        return texts;
    }
    for (const auto& event : m_events) {
        if (event->IsTextHeldAt(m_clock)) {
            texts.push_back(event.get());
        }
    }
    return texts;
}

std::string MakeIntroDialogName(const std::string& mapName, uint32_t random)
{
    if (!IsSafeMapName(mapName)) {
        return std::string();
    }
    // random % 3 is 0 to 2, so n is 1 to 3; random 7 gives intro_dialog2.ini.
    return "maps/" + mapName + "/intro_dialog" + std::to_string(1 + random % 3) + ".ini";
}
