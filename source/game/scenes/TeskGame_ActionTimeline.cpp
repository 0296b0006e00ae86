// The game object's action event timeline: its life and the running flag the battle flow waits on.
#include "game/TeskGame.h"

#include "scene/ActionEventTimeline.h"

void TeskGame::CreateActionEventTimeline()
{
    m_actionEventTimeline = new ActionEventTimeline(
        &m_characterManager, [this](int state) { SetGameState(state); },
        [this](const std::string& dialog) { return StartTimelineDialog(dialog); });
}

void TeskGame::DestroyActionEventTimeline()
{
    if (m_actionEventTimeline) {
        m_actionEventTimeline->Clear();
    }
    delete m_actionEventTimeline;
    m_actionEventTimeline = nullptr;
}

bool TeskGame::IsActionTimelineRunning() const
{
    return m_actionEventTimeline && m_actionEventTimeline->m_running;
}
