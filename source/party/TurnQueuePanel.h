#pragma once
// The HUD turn queue's state: a copy of the turn order shown as a column of entries at the window's left
// edge, with the slides and fades that animate it when the order changes. The game object is one (its
// members are the game's own); it draws the column. Positions are window pixels from the top-left
// corner, an entry's position the left end of its bottom edge. Main thread only.

#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <vector>

class ActionQueue;
class Player;
struct QueuedAction;
struct TurnOrderEntry;

// One fade of the turn queue: its flag (meaning per fade), clock and value 0..1, and for some an entry.
struct TurnQueueFade {
    bool flag = false;
    float timer = 0.0f;
    float duration = 0.0f;
    float value = 0.0f;
    int index = -1;
};

class TurnQueuePanel {
public:
    TurnQueuePanel();
    ~TurnQueuePanel();
    TurnQueuePanel(const TurnQueuePanel&) = delete;
    TurnQueuePanel& operator=(const TurnQueuePanel&) = delete;

    // The slot of entry i: the top slot (i = 0) under "Current Turn", the others under "Turn Queue".
    glm::vec2 GetTurnQueueSlot(int i) const;

    void RebuildTurnQueue(bool force);
    // Starts the advance fade and its animation, unless one runs.
    void StartTurnQueueAdvance();
    void AnimateTurnQueueAdvance();
    // Opens the preview fade and slides the preview in, unless it is open.
    void OpenTurnQueuePreview();
    void LayoutTurnQueuePreviewIn();
    void CloseTurnQueuePreview();
    void LayoutTurnQueuePreviewOut();
    // The knock-out fall has ended: unless a removal runs, the last knocked-out character's entry slides out.
    void StartTurnQueueRemoval();
    void LayoutTurnQueueRemoval();
    void LayoutTurnQueueInsertion();
    // One frame of the slides and the five fades.
    void UpdateTurnQueue(float dt);

    // The entry's alpha before the panel's own fade: the fades that animate it.
    float GetTurnQueueEntryAlpha(int i) const;

    // The queue frees an action or a character leaves: displayed copies that refer to it go.
    void ForgetAction(const QueuedAction* action);
    void ForgetCharacter(const Player* character);

    ActionQueue* m_turnQueueSource = nullptr;   // the game's queue of charged actions; not owned

    bool m_turnQueueBuilt = false;
    std::vector<std::unique_ptr<TurnOrderEntry>> m_turnQueueEntries;
    std::vector<glm::vec2> m_turnQueuePositions;
    std::vector<glm::vec2> m_turnQueueStartPositions;
    std::vector<glm::vec2> m_turnQueueTargetPositions;
    std::vector<float> m_turnQueueDelays;
    std::vector<float> m_turnQueueElapsed;
    std::vector<float> m_turnQueueDurations;
    float m_turnQueueCurrentTop = 290.0f;
    float m_turnQueueListTop = 400.0f;
    float m_turnQueueEntryWidth = 230.0f;
    float m_turnQueueEntryHeight = 50.0f;
    float m_turnQueueEntryGap = 2.0f;

    TurnQueueFade m_turnQueueAdvanceFade;     // idle when the flag is set
    TurnQueueFade m_turnQueueSlideInFade;     // running when set
    TurnQueueFade m_turnQueuePreviewFade;     // open when set
    TurnQueueFade m_turnQueueRemovalFade;     // idle when set
    TurnQueueFade m_turnQueueInsertionFade;   // running when set

    // The preview the skill choice keeps; completed once the preview fade has closed.
    QueuedAction* m_pendingPreviewAction = nullptr;

private:
    void ClearLayout();
    // One entry of a layout: from start to target after the delay, over 0.5 s.
    void AppendSlide(const glm::vec2& start, const glm::vec2& target, float delay);
    // The shared layout around entry p: p slides between its slot and pivotX, the later entries move
    // down (in) or up (out), the earlier ones stay.
    void LayoutAround(int p, float pivotX, bool in);
    // Index of the last displayed preview action entry (0 when none).
    int LastPreviewIndex() const;
    // One frame of the slides; true when nothing moved or waited.
    bool StepSlides(float dt);
    // Displayed copies that refer to something freed go; the rest stand at their slots.
    void DropEntriesIf(const std::function<bool(const TurnOrderEntry&)>& refersTo);
};
