// The HUD turn queue: rebuilding the displayed copy of the turn order, the layouts that start its slides,
// and the per-frame slides and fades.
#include "party/TurnQueuePanel.h"

#include "battle/Player.h"
#include "core/Easing.h"
#include "party/ActionQueue.h"
#include "skills/SkillEnums.h"

#include <algorithm>
#include <functional>

namespace {

// Seconds one entry takes to slide between two positions.
constexpr float kSlideDuration = 0.5f;
// Wait before the first entry moves; each later entry adds kDelayStep, so entry 4 of an advance
// waits 0.15 + 4 × 0.075 = 0.45 s and the entries move one after another.
constexpr float kFirstDelay = 0.15f;
constexpr float kDelayStep = 0.075f;
// The x an entry leaves to or arrives from on the left; resting slots sit at x 10, and kOffRightX
// is the right-hand counterpart.
constexpr float kOffLeftX = -150.0f;
constexpr float kOffRightX = 150.0f;
// Seconds for the preview and removal fades; the advance and slide-in fades use 0.5.
constexpr float kQueueFadeDuration = 0.75f;

// Characters under stop, stone or freeze are passed over when choosing the entry that slides in
// after an advance.
bool IsFrozenInPlace(const Player* p)
{
    return p->HasStatusEffect(STATUS_EFFECT__STOP) || p->HasStatusEffect(STATUS_EFFECT__STONE) ||
           p->HasStatusEffect(STATUS_EFFECT__FREEZE);
}

// Starts a fade's clock over with its flag and value.
void RestartQueueFade(TurnQueueFade& fade, bool flag, float duration, float value)
{
    fade.flag = flag;
    fade.timer = 0.0f;
    fade.duration = duration;
    fade.value = value;
}

// Advances a fade's clock; true while it ran this frame. The eased fraction is written to t.
bool StepQueueFade(TurnQueueFade& fade, float dt, float& t)
{
    // A finished fade returns false. The frame that reaches the duration still returns true with t
    // = 1, so callers apply the end value before their finishing branch runs on the next frame; a
    // zero duration gives that single frame with t = 1.
    if (fade.timer >= fade.duration) {
        return false;
    }
    fade.timer = std::min(fade.timer + dt, fade.duration);
    t = fade.duration > 0.0f ? EaseInOutQuad(fade.timer, 0.0f, 1.0f, fade.duration) : 1.0f;
    return true;
}

// Matches a copied entry to the live order by pointer: the character for character entries, the
// action otherwise.
bool SameSubject(const TurnOrderEntry& a, const TurnOrderEntry& b)
{
    return a.isCharacter == b.isCharacter && (a.isCharacter ? a.character == b.character : a.action == b.action);
}

} // namespace

TurnQueuePanel::TurnQueuePanel()
{
    // Advance and removal rest with flag true, which their Start methods require before starting;
    // preview and insertion rest with flag false. Values of 1 keep untouched entries fully opaque.
    m_turnQueueAdvanceFade.flag = true;
    m_turnQueueAdvanceFade.value = 1.0f;
    m_turnQueueSlideInFade.value = 1.0f;
    m_turnQueueRemovalFade.flag = true;
    m_turnQueueRemovalFade.value = 1.0f;
}

TurnQueuePanel::~TurnQueuePanel() = default;

glm::vec2 TurnQueuePanel::GetTurnQueueSlot(int i) const
{
    // Slot 0 is the current turn, set apart below m_turnQueueCurrentTop; negative indexes land
    // there too.
    if (i <= 0) {
        return glm::vec2(10.0f, m_turnQueueCurrentTop + m_turnQueueEntryHeight + 2.0f * m_turnQueueEntryGap);
    }
    // Later slots stack from m_turnQueueListTop; with height 40 and gap 5, slot 3 sits 3 × 45 =
    // 135 below it.
    const float step = m_turnQueueEntryHeight + m_turnQueueEntryGap;
    return glm::vec2(10.0f, m_turnQueueListTop + static_cast<float>(i) * step);
}

void TurnQueuePanel::RebuildTurnQueue(bool force)
{
    // Skipped while the copy is current; advance, removal and dropped entries clear
    // m_turnQueueBuilt so the next call rereads the source.
    if (m_turnQueueBuilt && !force) {
        return;
    }
    m_turnQueueEntries.clear();
    ClearLayout();
    if (m_turnQueueSource) {
        int i = 0;
        for (const auto& entry : m_turnQueueSource->turnOrder) {
            // Entries are copied, so the panel keeps showing its old order while the source
            // changes, until the next rebuild.
            m_turnQueueEntries.push_back(std::make_unique<TurnOrderEntry>(*entry));
            const glm::vec2 slot = GetTurnQueueSlot(i++);
            // Each entry rests at its slot with start equal to target and zero duration, so
            // StepSlides counts it settled at once.
            m_turnQueuePositions.push_back(slot);
            m_turnQueueStartPositions.push_back(slot);
            m_turnQueueTargetPositions.push_back(slot);
            m_turnQueueDelays.push_back(0.0f);
            m_turnQueueElapsed.push_back(0.0f);
            m_turnQueueDurations.push_back(0.0f);
        }
    }
    m_turnQueueBuilt = true;
}

void TurnQueuePanel::ClearLayout()
{
    // The six arrays are parallel, one element per entry, and are cleared and refilled together;
    // StepSlides indexes all of them by the same i.
    m_turnQueuePositions.clear();
    m_turnQueueStartPositions.clear();
    m_turnQueueTargetPositions.clear();
    m_turnQueueDelays.clear();
    m_turnQueueElapsed.clear();
    m_turnQueueDurations.clear();
}

void TurnQueuePanel::AppendSlide(const glm::vec2& start, const glm::vec2& target, float delay)
{
    // Callers append in entry order so element i stays entry i.
    m_turnQueuePositions.push_back(start);
    m_turnQueueStartPositions.push_back(start);
    m_turnQueueTargetPositions.push_back(target);
    m_turnQueueDelays.push_back(delay);
    m_turnQueueElapsed.push_back(0.0f);
    m_turnQueueDurations.push_back(kSlideDuration);
}

void TurnQueuePanel::StartTurnQueueAdvance()
{
    // A false flag means an advance is already running, so a second start is ignored.
    if (!m_turnQueueAdvanceFade.flag) {
        return;
    }
    // Keeps the current value so the fade starts from the entry's present opacity.
    RestartQueueFade(m_turnQueueAdvanceFade, false, 0.5f, m_turnQueueAdvanceFade.value);
    // Marks the copy stale so the rebuild after the fade picks up the new order.
    m_turnQueueBuilt = false;
    AnimateTurnQueueAdvance();
}

void TurnQueuePanel::AnimateTurnQueueAdvance()
{
    ClearLayout();
    const int count = static_cast<int>(m_turnQueueEntries.size());
    for (int a = 0; a < count; ++a) {
        const glm::vec2 slot = GetTurnQueueSlot(a);
        glm::vec2 target = slot;   // an entry gone from the new order waits in place for the rebuild
        // The finished entry 0 leaves to the left; the others move to the slot of the same subject
        // in the new order, so an entry at 3 found at index 2 moves up one slot.
        if (a == 0) {
            target = glm::vec2(kOffLeftX, slot.y);
        } else if (m_turnQueueSource) {
            const auto& order = m_turnQueueSource->turnOrder;
            for (int n = 0; n < static_cast<int>(order.size()); ++n) {
                if (SameSubject(*order[n], *m_turnQueueEntries[a])) {
                    target = GetTurnQueueSlot(n);
                    break;
                }
            }
        }
        AppendSlide(slot, target, kFirstDelay + kDelayStep * static_cast<float>(a));
    }
}

int TurnQueuePanel::LastPreviewIndex() const
{
    // Index of the last preview action entry, or 0 when there is none, so the layouts then pivot
    // on the current entry.
    int p = 0;
    for (int i = 0; i < static_cast<int>(m_turnQueueEntries.size()); ++i) {
        const TurnOrderEntry& e = *m_turnQueueEntries[i];
        if (!e.isCharacter && e.action && e.action->preview) {
            p = i;
        }
    }
    return p;
}

void TurnQueuePanel::LayoutAround(int p, float pivotX, bool in)
{
    ClearLayout();
    const int count = static_cast<int>(m_turnQueueEntries.size());
    // Entries above p hold still; p moves between its slot and pivotX at the same height; entries
    // below p move between the slot above and their own. With in set the slides run into the
    // slots, otherwise out of them. The first entry below p starts at 0.15 s, the next at 0.225 s.
    for (int i = 0; i < count; ++i) {
        const glm::vec2 slot = GetTurnQueueSlot(i);
        if (i < p) {
            AppendSlide(slot, slot, kFirstDelay);
        } else if (i == p) {
            const glm::vec2 aside(pivotX, slot.y);
            AppendSlide(in ? aside : slot, in ? slot : aside, kFirstDelay);
        } else {
            const glm::vec2 above = GetTurnQueueSlot(i - 1);
            const float delay = kFirstDelay + kDelayStep * static_cast<float>(i - p - 1);
            AppendSlide(in ? above : slot, in ? slot : above, delay);
        }
    }
}

void TurnQueuePanel::OpenTurnQueuePreview()
{
    // A true flag means the preview is open or opening; the value then rises from 0 to 1 over 0.75
    // s.
    if (m_turnQueuePreviewFade.flag) {
        return;
    }
    RestartQueueFade(m_turnQueuePreviewFade, true, kQueueFadeDuration, 0.0f);
    LayoutTurnQueuePreviewIn();
}

void TurnQueuePanel::LayoutTurnQueuePreviewIn()
{
    LayoutAround(LastPreviewIndex(), kOffRightX, true);
}

void TurnQueuePanel::CloseTurnQueuePreview()
{
    // Closing fades from 1 to 0; step 4 of UpdateTurnQueue completes any pending preview action
    // once it ends.
    if (!m_turnQueuePreviewFade.flag) {
        return;
    }
    RestartQueueFade(m_turnQueuePreviewFade, false, kQueueFadeDuration, 1.0f);
    LayoutTurnQueuePreviewOut();
}

void TurnQueuePanel::LayoutTurnQueuePreviewOut()
{
    LayoutAround(LastPreviewIndex(), kOffLeftX, false);
}

void TurnQueuePanel::StartTurnQueueRemoval()
{
    if (!m_turnQueueRemovalFade.flag) {
        return;
    }
    RestartQueueFade(m_turnQueueRemovalFade, false, kQueueFadeDuration, 1.0f);
    m_turnQueueBuilt = false;
    // The last knocked-out character's index wins; if none is knocked out the index keeps its
    // previous value.
    for (int i = 0; i < static_cast<int>(m_turnQueueEntries.size()); ++i) {
        const TurnOrderEntry& e = *m_turnQueueEntries[i];
        if (e.isCharacter && e.character && e.character->m_knockedOut) {
            m_turnQueueRemovalFade.index = i;
        }
    }
    LayoutTurnQueueRemoval();
}

void TurnQueuePanel::LayoutTurnQueueRemoval()
{
    LayoutAround(m_turnQueueRemovalFade.index, kOffLeftX, false);
}

void TurnQueuePanel::LayoutTurnQueueInsertion()
{
    // Slides the entry at the insertion index in from the left, pushing the entries below it down.
    LayoutAround(m_turnQueueInsertionFade.index, kOffLeftX, true);
}

bool TurnQueuePanel::StepSlides(float dt)
{
    // True only when every entry has used up its delay and reached its duration.
    bool settled = true;
    const size_t count = std::min(m_turnQueueTargetPositions.size(), m_turnQueuePositions.size());
    for (size_t i = 0; i < count; ++i) {
        // The delay comes first; any part of dt beyond it is not carried into the slide, which
        // starts on the next frame.
        if (m_turnQueueDelays[i] > 0.0f) {
            m_turnQueueDelays[i] -= dt;
            settled = false;
        } else if (m_turnQueueElapsed[i] < m_turnQueueDurations[i]) {
            m_turnQueueElapsed[i] = std::min(m_turnQueueElapsed[i] + dt, m_turnQueueDurations[i]);
            const glm::vec2 start = m_turnQueueStartPositions[i];
            const glm::vec2 change = m_turnQueueTargetPositions[i] - start;
            const float e = m_turnQueueElapsed[i];
            const float d = m_turnQueueDurations[i];
            // EaseInOutQuad takes elapsed, start, change and duration, reaching start + change at
            // the end.
            m_turnQueuePositions[i] =
                glm::vec2(EaseInOutQuad(e, start.x, change.x, d), EaseInOutQuad(e, start.y, change.y, d));
            settled = false;
        }
    }
    return settled;
}

void TurnQueuePanel::UpdateTurnQueue(float dt)
{
    // 1. Slides.
    const bool settled = StepSlides(dt);
    // The slides run first so every fade below sees whether this frame left all entries at rest.
    float t = 0.0f;

    // 2. Advance fade: the finished turn fades out, then the new order shows and its last character slides in.
    TurnQueueFade& advance = m_turnQueueAdvanceFade;
    // While running, the finished turn's opacity goes from 1 to 0; once done and all slides are
    // settled, the stale copy is rebuilt.
    if (StepQueueFade(advance, dt, t)) {
        advance.value = 1.0f - t;
    } else if (settled && !advance.flag) {
        advance.flag = true;
        advance.value = 1.0f;
        RebuildTurnQueue(false);
        // Skipped while a slide-in runs. Scanning from the end, the first character entry not
        // frozen in place restarts at x 150 and slides to x 10 while its fade rises from 0 to 1
        // over 0.5 s.
        if (!m_turnQueueSlideInFade.flag) {
            for (int i = static_cast<int>(m_turnQueueEntries.size()) - 1; i >= 0; --i) {
                const TurnOrderEntry& e = *m_turnQueueEntries[i];
                if (!e.isCharacter || !e.character || IsFrozenInPlace(e.character)) {
                    continue;
                }
                RestartQueueFade(m_turnQueueSlideInFade, true, 0.5f, 0.0f);
                m_turnQueueSlideInFade.index = i;
                const float y = m_turnQueuePositions[i].y;
                m_turnQueuePositions[i] = glm::vec2(kOffRightX, y);
                m_turnQueueStartPositions[i] = glm::vec2(kOffRightX, y);
                m_turnQueueTargetPositions[i] = glm::vec2(10.0f, y);
                m_turnQueueDelays[i] = 0.0f;
                m_turnQueueElapsed[i] = 0.0f;
                m_turnQueueDurations[i] = kSlideDuration;
                break;
            }
        }
    }

    // 3. Slide-in fade.
    if (m_turnQueueSlideInFade.flag) {
        // The flag is cleared the frame after the fade ends; the value stays at 1 and the index
        // keeps pointing at the entry.
        if (StepQueueFade(m_turnQueueSlideInFade, dt, t)) {
            m_turnQueueSlideInFade.value = t;
        } else {
            m_turnQueueSlideInFade.flag = false;
        }
    }

    // 4. Preview fade; once closed, the kept preview is completed.
    TurnQueueFade& preview = m_turnQueuePreviewFade;
    if (StepQueueFade(preview, dt, t)) {
        // Opening takes t, closing 1 - t.
        preview.value = preview.flag ? t : 1.0f - t;
    } else if (!preview.flag && m_pendingPreviewAction) {
        QueuedAction* pending = m_pendingPreviewAction;
        // Cleared before the call so the action is handed to CompleteAction only once.
        m_pendingPreviewAction = nullptr;
        if (m_turnQueueSource) {
            m_turnQueueSource->CompleteAction(pending);
        }
    }

    // 5. Removal fade.
    TurnQueueFade& removal = m_turnQueueRemovalFade;
    // Like the advance: opacity from 1 to 0, then once the slides settle, a rebuild and a cleared
    // index.
    if (StepQueueFade(removal, dt, t)) {
        removal.value = 1.0f - t;
    } else if (settled && !removal.flag) {
        removal.flag = true;
        removal.value = 1.0f;
        removal.index = -1;
        RebuildTurnQueue(false);
    }

    // 6. Insertion fade.
    TurnQueueFade& insertion = m_turnQueueInsertionFade;
    if (StepQueueFade(insertion, dt, t)) {
        insertion.value = t;
    } else if (settled && insertion.flag) {
        insertion.flag = false;
        insertion.value = 1.0f;
        insertion.index = -1;
    }
}

float TurnQueuePanel::GetTurnQueueEntryAlpha(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_turnQueueEntries.size())) {
        return 1.0f;
    }
    const TurnOrderEntry& e = *m_turnQueueEntries[i];
    // Preview actions follow only the preview fade.
    if (!e.isCharacter && e.action && e.action->preview) {
        return m_turnQueuePreviewFade.value;
    }
    float alpha = 1.0f;
    // Later checks override earlier ones, so an entry that is both slot 0 and the removal index
    // takes the removal value.
    if (i == 0) {
        alpha = m_turnQueueAdvanceFade.value;
    }
    if (i == m_turnQueueSlideInFade.index) {
        alpha = m_turnQueueSlideInFade.value;
    }
    if (i == m_turnQueueRemovalFade.index) {
        alpha = m_turnQueueRemovalFade.value;
    }
    if (i == m_turnQueueInsertionFade.index) {
        alpha = m_turnQueueInsertionFade.value;
    }
    return alpha;
}

void TurnQueuePanel::DropEntriesIf(const std::function<bool(const TurnOrderEntry&)>& refersTo)
{
    const size_t before = m_turnQueueEntries.size();
    std::erase_if(m_turnQueueEntries, [&](const std::unique_ptr<TurnOrderEntry>& e) { return refersTo(*e); });
    // Nothing matched, so the layout and the copy are left as they are.
    if (m_turnQueueEntries.size() == before) {
        return;
    }
    // The rest stand at their slots until the next rebuild.
    ClearLayout();
    // Any running slide is dropped; each remaining entry rests at its new slot and the copy is
    // marked stale.
    for (int i = 0; i < static_cast<int>(m_turnQueueEntries.size()); ++i) {
        const glm::vec2 slot = GetTurnQueueSlot(i);
        AppendSlide(slot, slot, 0.0f);
        // AppendSlide sets kSlideDuration; putting it back to 0 lets StepSlides treat the entry as
        // settled.
        m_turnQueueDurations.back() = 0.0f;
    }
    m_turnQueueBuilt = false;
}

void TurnQueuePanel::ForgetAction(const QueuedAction* action)
{
    // Also forgets the pending preview so step 4 never completes it.
    if (m_pendingPreviewAction == action) {
        m_pendingPreviewAction = nullptr;
    }
    DropEntriesIf([action](const TurnOrderEntry& e) { return e.action == action; });
}

void TurnQueuePanel::ForgetCharacter(const Player* character)
{
    // Matches on the character pointer whatever the entry's kind.
    DropEntriesIf([character](const TurnOrderEntry& e) { return e.character == character; });
}
