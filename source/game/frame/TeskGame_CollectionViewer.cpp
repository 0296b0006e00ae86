// The character viewer's walk through the collection, one step of every frame update in which the
// world runs: by hand (a recording pass moves on once the shown Kobit has done its emote), on a timer
// or every frame; a recording pass keeps when each Kobit came and went and writes them out at its end.
#include "game/TeskGame.h"

#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "platform/Platform.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

const char* const kTimestampsPath = "media/assets/lumexbuddiestimestamps.ini";

// The emotes the model can play; any other value starts nothing and never finishes.
bool EmoteStartsSomething(int emote)
{
    return emote >= LUMEX_BUDDY_EMOTE__WAVING && emote <= LUMEX_BUDDY_EMOTE__FORGING;
}

void SizeViewerTimes(std::vector<float>& times, int count)
{
    if (count > 0 && times.size() < static_cast<size_t>(count)) {
        times.resize(static_cast<size_t>(count), 0.0f);
    }
}

void StoreViewerTime(std::vector<float>& times, int index, float value)
{
    if (index >= 0 && static_cast<size_t>(index) < times.size()) {
        times[static_cast<size_t>(index)] = value;
    }
}

} // namespace

void TeskGame::StartViewerRecord(int index)
{
    if (m_lumexBuddy) {
        m_lumexBuddy->SetFromRecord(index);
    }
    if (m_viewerRecording) {
        SizeViewerTimes(m_viewerStartTimes, m_viewerRecordCount);
        StoreViewerTime(m_viewerStartTimes, index, m_viewerClock);
    }
    if (m_lumexBuddy) {
        LumexBuddy& model = *m_lumexBuddy;
        model.m_autoEmote = true;
        model.m_autoEmoteDone = false;
        model.m_autoEmoteDelay = 0.5f;
        model.m_autoEmoteAfterDelay = 0.4f;
        model.m_autoEmoteStarted = false;
        model.m_emoteFinished = false;
    }
}

void TeskGame::AdvanceCollectionViewer()
{
    m_viewerAdvanceTimer = 0.0f;
    SizeViewerTimes(m_viewerEndTimes, m_viewerRecordCount);
    StoreViewerTime(m_viewerEndTimes, m_viewerIndex, m_viewerClock);
    ++m_viewerIndex;
    if (m_viewerIndex < m_viewerRecordCount) {
        StartViewerRecord(m_viewerIndex);
        return;
    }
    if (m_viewerRecording) {
        m_viewerRecording = false;
        ExportLumexBuddyTimestamps();
    }
    m_viewerIndex = m_viewerRecordCount - 1;
}

void TeskGame::UpdateCollectionViewer(float dt)
{
    if (m_viewerRecordCount <= 0) {
        return;   // no collection viewer was started
    }
    const uint8_t mode = m_lumexBuddyDatabase ? m_lumexBuddyDatabase->m_advanceMode : 0;
    if (mode == 0) {
        if (!m_viewerRecording) {
            return;   // not even the clock runs
        }
        // A Kobit whose emote starts nothing never reports done: it moves on once its emote was due.
        // Without a record to show there is nothing to wait for.
        const LumexBuddy* model = m_lumexBuddy;
        const bool showNext = !model || !model->m_record || model->m_autoEmoteDone ||
                              (model->m_autoEmoteStarted && !EmoteStartsSomething(model->m_record->m_emote));
        if (showNext) {
            AdvanceCollectionViewer();
        }
    } else if (mode == 1) {
        if (m_viewerAdvanceTimer <= m_viewerAdvanceInterval) {
            m_viewerAdvanceTimer += dt;
        } else {
            AdvanceCollectionViewer();
        }
    } else {
        AdvanceCollectionViewer();
    }
    m_viewerClock += dt;
}

void TeskGame::ExportLumexBuddyTimestamps()
{
    std::cout << "Exporting Lumex buddy timestamps to file: " << kTimestampsPath << std::endl;
    const int count = m_viewerRecordCount > 0 ? m_viewerRecordCount : 0;
    std::ostringstream out;
    out << "numLumexBuddyTimestamps: " << count << "\n\n";
    for (int i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i);
        const float start = at < m_viewerStartTimes.size() ? m_viewerStartTimes[at] : 0.0f;
        const float end = at < m_viewerEndTimes.size() ? m_viewerEndTimes[at] : 0.0f;
        out << "(" << i << "): index: " << i << "\n";
        out << "(" << i << "): startTime: " << start << "\n";
        out << "(" << i << "): endTime: " << end << "\n";
        out << "\n";
    }
    // Through a temporary file: a failed write keeps the last pass's file whole.
    std::string error;
    if (!platform::WriteFileReplacing(kTimestampsPath, out.str(), error)) {
        std::printf("[ERROR] Cannot export Lumex buddy timestamps to file: %s: %s\n", kTimestampsPath, error.c_str());
    }
}
