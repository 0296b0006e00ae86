/*
 * Runs a loaded dialog on three pieces of state. m_revealing is true while a line's text is typed
 * out over its reveal time. m_bubbleOpen is true while the bubble is shown or opening.
 * m_sinceAdvance runs against the cooldown, which times the open and close animation and blocks
 * input meanwhile. Import loads the lines and the mode, and Start shows the first line. Advance,
 * from the player's confirm or from Update once a closed bubble's cooldown has run, either
 * completes the reveal, closes the bubble or moves on, and Render draws from that same state. The
 * host supplies the camera, sound, images, canvas and panels.
 */
#include "scene/DialogBox.h"

#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/Player.h"
#include "core/Easing.h"
#include "core/Printable.h"
#include "core/Random.h"
#include "gui/GuiCanvas.h"
#include "party/CharacterManager.h"
#include "scene/DialogBoxHost.h"
#include "world/MapTokens.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <iostream>

namespace {

constexpr float kDialogStandingLift = 0.225f;   // a character's position is this far above its tile
// Each frame of the two-frame skip button stays up this long before the other one shows.
constexpr float kDialogSkipFrameSeconds = 0.25f;
// The seconds the reveal stops at each line break it reaches.
constexpr float kDialogLineBreakPause = 0.1f;
constexpr float kDialogBubbleWidth = 650.0f;
constexpr float kDialogBubbleHeight = 150.0f;
constexpr float kDialogPortraitSize = 108.0f;
constexpr float kDialogSkipButtonSize = 40.0f;
constexpr float kDialogTextLineSpacing = 24.0f;
constexpr int kDialogMaxNumberedSpeaker = 6;

// The order matters: LoadImages pairs these paths by index with the image fields, left background
// first and the skip frames last.
const char* const kDialogImagePaths[] = {
    "media/images/dialog/speech_dialog_left_background.png",
    "media/images/dialog/speech_dialog_right_background.png",
    "media/images/dialog/dialog_speaker_name_underline.png",
    "media/images/dialog/speech_dialog_skip_button_1.png",
    "media/images/dialog/speech_dialog_skip_button_2.png",
};

// n of "FRIEND_n" / "ENEMY_n" when the code is the prefix and one digit 1 to 6; else 0.
int NumberedDialogSpeaker(const std::string& code, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (code.size() != length + 1 || code.compare(0, length, prefix) != 0) {
        return 0;
    }
    // With the prefix "FRIEND_", "FRIEND_3" has size 8 = 7 + 1 and the digit 3, so it gives 3,
    // while "FRIEND_0", "FRIEND_7" and "FRIEND_12" all give 0.
    const int n = code[length] - '0';
    return n >= 1 && n <= kDialogMaxNumberedSpeaker ? n : 0;
}

// The text the Render pass draws on the canvas: a shadow three times under the text, offset as the
// game's shadowed text is.
void DrawDialogText(GuiCanvas& canvas, const char* font, float size, const GuiColour& colour,
                    const GuiColour& shadow, float x, float baseline, const char* begin, const char* end)
{
    const float half = 1.0f;   // half of the shadow size 2
    canvas.Text(font, size, shadow, x - half, baseline - half, begin, end, GUI_TEXT_ALIGN__LEFT);
    canvas.Text(font, size, shadow, x + half, baseline + half, begin, end, GUI_TEXT_ALIGN__LEFT);
    canvas.Text(font, size, shadow, x - half, baseline + half, begin, end, GUI_TEXT_ALIGN__LEFT);
    // Drawn last, so the text lies over its shadows, at the one corner the shadows leave free.
    canvas.Text(font, size, colour, x + half, baseline - half, begin, end, GUI_TEXT_ALIGN__LEFT);
}

} // namespace

DialogBox::DialogBox(DialogBoxHost* owner, CharacterManager* characters, const BattleRandomSource* random)
    : m_owner(owner), m_characters(characters), m_random(random)
{
}

void DialogBox::LoadImages()
{
    // Without a host nothing is loaded, and the handles stay 0.
    if (!m_owner) {
        return;
    }
    // Must list the fields in the same order as kDialogImagePaths.
    int* targets[] = {&m_leftBackgroundImage, &m_rightBackgroundImage, &m_nameUnderlineImage, &m_skipFrames[0],
                      &m_skipFrames[1]};
    for (size_t i = 0; i < std::size(targets); ++i) {
        m_owner->LoadDialogImage(kDialogImagePaths[i], *targets[i]);
    }
}

void DialogBox::ReleaseImages()
{
    int* images[] = {&m_leftBackgroundImage, &m_rightBackgroundImage, &m_nameUnderlineImage, &m_skipFrames[0],
                     &m_skipFrames[1]};
    for (int* image : images) {
        // A handle of 0 or below means no image, so only loaded images are deleted. Every handle
        // is reset to 0 either way, which makes a second release do nothing.
        if (m_owner && *image > 0) {
            m_owner->DeleteDialogImage(*image);
        }
        *image = 0;
    }
}

void DialogBox::Clear()
{
    m_lines.clear();
    m_currentLine = 0;
    m_finished = false;
}

void DialogBox::Stop()
{
    Clear();
    m_running = false;
    m_revealing = false;
    m_bubbleOpen = false;
    m_zoomedIn = false;
}

bool DialogBox::Import(const std::string& name)
{
    Clear();
    // A new dialog names its speakers afresh: the last one's may since have been deleted with its map.
    m_previousSpeaker = nullptr;
    m_speaker = nullptr;
    m_randomFriend = nullptr;
    m_randomEnemy = nullptr;
    const std::string path = "media/" + name;
    // Dialog names come from map and character files: they must stay inside media/, and a refused one
    // is shown only as far as a console line can take it.
    const bool safe = IsSafeRelativePath(name);
    std::cout << "Importing dialog from file: " << (safe ? path : Printable(path)) << "\n";
    if (!safe) {
        std::cout << "[ERROR] Cannot import dialog from file: " << Printable(path) << " (not a safe file name)\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cout << "[ERROR] Cannot import dialog from file: " << path << "\n";
        return false;
    }
    DialogFile file;
    std::string error;
    // On a failed read the box stays cleared and keeps the previous mode, because m_mode is set
    // only after a successful read.
    if (!ReadDialogFile(in, file, error)) {
        std::cout << "[ERROR] Cannot import dialog from file: " << path << " (" << error << ")\n";
        return false;
    }
    m_mode = file.mode;
    m_lines = std::move(file.lines);
    return true;
}

const DialogLine* DialogBox::CurrentLine() const
{
    // Null for an empty box or for an index outside the lines.
    if (m_currentLine < 0 || m_currentLine >= static_cast<int>(m_lines.size())) {
        return nullptr;
    }
    return &m_lines[static_cast<size_t>(m_currentLine)];
}

float DialogBox::RandomFraction() const
{
    // Uses the battle's source when it is set and tests true, and falls back to RandomUInt32
    // otherwise.
    const uint32_t value = m_random && *m_random ? (*m_random)() : RandomUInt32();
    // Dividing by 2^32 maps the 32-bit value into 0 to 1; for example, 2147483648 gives 0.5.
    return static_cast<float>(static_cast<double>(value) * (1.0 / 4294967296.0));
}

Player* DialogBox::PickRandom(int team, Player*& cache)
{
    // A cached pick is returned as it is, so each line with this code names the same character
    // until Advance clears the caches before the next bubble.
    if (cache || !m_characters) {
        return cache;
    }
    // Counts only team members still standing, that is, neither knocked out nor removed, and the
    // index is drawn below that count.
    const auto standing = std::count_if(m_characters->m_characters.begin(), m_characters->m_characters.end(),
                                        [team](const Player* p) {
                                            return p->m_team == team && !p->m_knockedOut && !p->m_removed;
                                        });
    if (standing == 0) {
        return nullptr;   // nobody to pick: the line is shown without a speaker
    }
    const uint32_t value = m_random && *m_random ? (*m_random)() : RandomUInt32();
    // The value modulo the count picks an index from 0 to count - 1. For example, 3 standing
    // members and a value of 10 give index 1.
    cache = m_characters->GetCharacterOfTeam(team, static_cast<int>(value % static_cast<uint32_t>(standing)));
    return cache;
}

Player* DialogBox::GetSpeaker()
{
    const DialogLine* line = CurrentLine();
    if (!line) {
        return nullptr;
    }
    const std::string& code = line->m_speaker;
    Player* speaker = nullptr;
    if (code == DialogSpeakerCode::kSameAsPrevious) {
        speaker = m_previousSpeaker;
    } else if (code == DialogSpeakerCode::kInteractionCharacter) {
        speaker = m_owner ? m_owner->GetInteractionCharacter() : nullptr;
    } else if (code == DialogSpeakerCode::kRandomFriend) {
        // Team 0 is used for friends and team 1 for enemies, both here and for the numbered codes
        // below.
        speaker = PickRandom(0, m_randomFriend);
    } else if (code == DialogSpeakerCode::kRandomEnemy) {
        speaker = PickRandom(1, m_randomEnemy);
    } else if (const int n = NumberedDialogSpeaker(code, DialogSpeakerCode::kFriendPrefix); n > 0) {
        // Numbered codes start at 1 in the file but at 0 for GetCharacterOfTeam, so FRIEND_1 asks
        // for index 0.
        speaker = m_characters ? m_characters->GetCharacterOfTeam(0, n - 1) : nullptr;
    } else if (const int e = NumberedDialogSpeaker(code, DialogSpeakerCode::kEnemyPrefix); e > 0) {
        speaker = m_characters ? m_characters->GetCharacterOfTeam(1, e - 1) : nullptr;
    } else {
        // Any other code is taken as a character's nameId.
        speaker = m_characters ? m_characters->FindCharacterByNameId(code) : nullptr;
    }
    // Recorded even when null, so a SAME_AS_PREVIOUS line after an unresolved speaker has no
    // speaker either.
    m_previousSpeaker = speaker;
    return speaker;
}

void DialogBox::Start()
{
    m_currentLine = 0;
    m_finished = false;
    m_running = true;
    m_revealing = false;
    m_revealed = 0.0f;
    m_typeSoundTimer = 0.0f;
    m_lineBreakPause = 0.0f;
    m_lineBreaksReached = 0;
    m_sinceAdvance = 0.0f;
    m_bubbleOpen = true;
    m_lastLinePanelShown = false;
    // Every timer and counter is reset first, so a dialog that runs again starts as new.
    // ShowCurrentLine needs m_revealing to be false, which is set above.
    ShowCurrentLine();
}

void DialogBox::ShowCurrentLine()
{
    // Returns while a reveal runs, so a line is never restarted midway and its speaker, which may
    // be random, is not drawn again.
    if (m_revealing) {
        return;
    }
    m_revealing = true;
    m_revealed = 0.0f;
    m_typeSoundTimer = 0.0f;
    m_lineBreakPause = 0.0f;
    m_lineBreaksReached = 0;
    const DialogLine* line = CurrentLine();
    if (!line) {
        // Without a line the reveal time is zero and no speaker is kept.
        m_revealDuration = 0.0f;
        m_speaker = nullptr;
        return;
    }
    m_revealDuration = line->m_revealSeconds;
    Player* speaker = GetSpeaker();
    m_speaker = speaker;
    if (!m_owner) {
        return;
    }
    if (!speaker) {
        // With no speaker the camera holds where it is instead of turning.
        m_owner->HoldDialogCamera();
        return;
    }
    // Aims at the tile under the speaker rather than at its raised position.
    m_owner->FocusDialogCamera(speaker->m_position - glm::vec3(0.0f, kDialogStandingLift, 0.0f));
    // Only the first line with a speaker zooms in, while later lines only refocus the camera.
    if (m_currentLine == 0) {
        m_owner->ZoomDialogCamera(-m_zoomAmount, true);
        m_zoomedIn = true;
    }
}

void DialogBox::Advance()
{
    // Input is ignored until the cooldown of the open or close animation has run.
    if (m_sinceAdvance < m_advanceCooldown) {
        return;
    }
    // The first confirm during a reveal shows the whole line at once.
    if (m_revealing) {
        m_revealed = m_revealDuration;
        m_revealing = false;
        return;
    }
    const int next = m_currentLine + 1;
    const bool nextExists = next < static_cast<int>(m_lines.size());
    // While the bubble is open, a following SAME_AS_PREVIOUS line stays in the same bubble without
    // any close animation. Any other next line, or none, first closes the bubble, and Update calls
    // Advance again once the close has run.
    if (m_bubbleOpen) {
        if (nextExists && m_lines[static_cast<size_t>(next)].m_speaker == DialogSpeakerCode::kSameAsPrevious) {
            m_sinceAdvance = m_advanceCooldown;   // the next confirm is taken at once
            m_currentLine = next;
            ShowCurrentLine();
        } else {
            m_bubbleOpen = false;
            m_sinceAdvance = 0.0f;
        }
        return;
    }
    // The bubble is closed here, so step to the next line and reopen it. The random caches are
    // cleared, so the new bubble draws its random speakers afresh.
    m_currentLine = next;
    m_sinceAdvance = 0.0f;
    m_randomFriend = nullptr;
    m_randomEnemy = nullptr;
    m_bubbleOpen = true;
    if (nextExists) {
        ShowCurrentLine();
        return;
    }
    // Past the last line the dialog ends and the index goes back to 0. m_sinceAdvance is set to
    // the full cooldown, so nothing animates.
    m_sinceAdvance = m_advanceCooldown;
    m_currentLine = 0;
    m_finished = true;
    m_running = false;
    // Only what the first line zoomed in goes back: a dialog without a speaker leaves the camera as it was.
    if (m_owner && m_zoomedIn) {
        m_owner->ZoomDialogCamera(m_zoomAmount, false);
    }
    m_zoomedIn = false;
}

void DialogBox::Update(float dt)
{
    if (m_running) {
        // While the cooldown runs, only it advances; the reveal and the automatic Advance wait for
        // it to end.
        if (m_sinceAdvance < m_advanceCooldown) {
            m_sinceAdvance += dt;
        } else if (m_revealing) {
            if (m_lineBreakPause > 0.0f) {
                // A line-break pause holds the reveal without advancing it.
                m_lineBreakPause -= dt;
            } else if (m_revealed < m_revealDuration) {
                m_revealed += dt;
                PauseAtRevealedLineBreaks();
                // The typing sound plays once its timer falls below zero, then waits 0.055 to 0.08
                // seconds. Starting from 0, the timer first counts down for one frame, so the
                // first sound plays on the reveal's second frame.
                if (m_typeSoundTimer < 0.0f) {
                    if (m_owner) {
                        m_owner->PlayDialogSound(SoundEvent(SOUND_EVENT_TYPE__DIALOG_TEXT));
                    }
                    m_typeSoundTimer = 0.055f + 0.025f * RandomFraction();
                } else {
                    m_typeSoundTimer -= dt;
                }
                if (m_revealed >= m_revealDuration) {
                    m_revealing = false;
                }
            } else {
                // A line with no reveal time ends its reveal here, on the first frame after the
                // cooldown.
                m_revealing = false;
            }
        } else if (!m_bubbleOpen) {
            // A closed bubble whose cooldown has run moves on by itself.
            Advance();
        }
        // The skip button flips frames every quarter second while the dialog runs, whether or not
        // it is drawn.
        if (m_skipFrameTimer <= 0.0f) {
            m_skipFrame = (m_skipFrame + 1) % 2;
            m_skipFrameTimer = kDialogSkipFrameSeconds;
        } else {
            m_skipFrameTimer -= dt;
        }
    }
    // The last line counts as shown once its text is fully out and its bubble is open, before the
    // player confirms it.
    const bool lastLineShown = !m_lines.empty() && m_currentLine == static_cast<int>(m_lines.size()) - 1 &&
                               !m_revealing && !m_finished && m_bubbleOpen;
    // Mode 2 opens the item menu and mode 3 the class change, at most once per dialog because
    // Start resets the flag.
    if (lastLineShown && !m_lastLinePanelShown && m_owner && (m_mode == 2 || m_mode == 3)) {
        m_lastLinePanelShown = true;
        if (m_mode == 2) {
            m_owner->OpenDialogItemMenu();
        } else {
            m_owner->OpenDialogClassChange();
        }
    }
}

void DialogBox::Render()
{
    const DialogLine* line = CurrentLine();
    GuiCanvas* canvas = m_owner ? m_owner->GetDialogCanvas() : nullptr;
    if (!line || m_finished || !canvas) {
        return;
    }
    const float W = static_cast<float>(m_owner->GetWindowWidth());
    const float H = static_cast<float>(m_owner->GetWindowHeight());

    // 1. Open or close: alpha eases in-out, the scale overshoots a little on the way in.
    const float c = std::min(m_sinceAdvance / m_advanceCooldown, 1.0f);
    float a = 0.0f;
    float s = 0.0f;
    if (c >= 1.0f) {
        a = s = m_bubbleOpen ? 1.0f : 0.0f;
    } else if (m_bubbleOpen) {
        a = EaseInOutQuad(c, 0.0f, 1.0f, 1.0f);
        // At c = 0 the scale is 0, and at c = 1 it is 1. In between it rises past 1 before
        // settling back; c = 0.8 gives about 1.05.
        s = (c - 1.0f) * (c - 1.0f) * (2.70158f * (c - 1.0f) + 1.70158f) + 1.0f;
    } else {
        a = 1.0f - EaseInOutQuad(c, 0.0f, 1.0f, 1.0f);
        // Closing runs the other way, from a scale of 1 at c = 0 to 0 at c = 1.
        s = 1.0f - c * c * (2.70158f * c - 1.70158f);
    }

    // 2. Bubble.
    const bool left = line->m_leftSide;
    // The bubble stays centred horizontally while it scales. Near the top or the bottom of the
    // window, its y falls by 75 as s goes from 0 to 1.
    const float x0 = W / 2.0f - kDialogBubbleWidth / 2.0f * s;
    const float y = line->m_top ? 175.0f - 75.0f * s : H - 275.0f - 75.0f * s;
    canvas->Image(left ? m_leftBackgroundImage : m_rightBackgroundImage, x0, y, kDialogBubbleWidth * s, kDialogBubbleHeight * s, a);

    // 3. Portrait.
    const Player* speaker = m_speaker;
    const float portraitX = left ? x0 + 20.0f * s : x0 + kDialogBubbleWidth * s - 20.0f * s - kDialogPortraitSize * s;
    const float portraitY = y + 20.0f * s;
    if (speaker) {
        // A negative kobit index means an ordinary portrait image. Otherwise the host draws the
        // portrait, shifted 12 left and up.
        if (speaker->m_kobitIndex < 0) {
            canvas->Image(speaker->m_portraitImage, portraitX, portraitY, kDialogPortraitSize * s, kDialogPortraitSize * s, a);
        } else {
            m_owner->DrawDialogKobitPortrait(speaker->m_kobitIndex, a, kDialogPortraitSize * s, portraitX - 12.0f,
                                             portraitY - 12.0f, speaker);
        }
    }

    // 4. The blinking confirm button, once the text is out (a shop dialog ends in its menu instead).
    if (!m_revealing && a == 1.0f && m_mode != 2) {
        const float buttonX = (left ? x0 + kDialogBubbleWidth * s : portraitX) - 58.0f;
        const float buttonY = y + kDialogBubbleHeight * s - 58.0f;
        canvas->Image(m_skipFrames[m_skipFrame], buttonX, buttonY, kDialogSkipButtonSize, kDialogSkipButtonSize, 1.0f);
    }
    // The name and text wait until the bubble is fully open, so they are never scaled.
    if (a != 1.0f) {
        return;
    }

    // 5. Name and text.
    const float textX = left ? x0 + (kDialogPortraitSize + 20.0f) * s + 20.0f : x0 + 20.0f;
    if (speaker) {
        const std::string& name = speaker->m_nameId;
        DrawDialogText(*canvas, "memo", 32.0f, MakeGuiColour(0.506f, 0.322f, 0.251f, a),
                       MakeGuiColour(0.878f, 0.737f, 0.651f, a), textX, y + 52.0f, name.data(),
                       name.data() + name.size());
        canvas->Image(m_nameUnderlineImage, textX, y + 56.0f, 230.0f, 4.0f, a);
    }
    const std::string& text = line->m_text;
    // The shown prefix grows in proportion to the reveal time: a 40-character line at 1 of 2
    // seconds shows 20 characters.
    size_t shown = text.size();
    if (m_revealDuration > 0.0f && m_revealed < m_revealDuration) {
        const float part = std::floor(static_cast<float>(text.size()) * std::max(m_revealed, 0.0f) / m_revealDuration);
        shown = std::min(text.size(), static_cast<size_t>(part));
    }
    const char* begin = text.data();
    const char* end = begin + shown;
    float baseline = y + 86.0f;
    // Splits the shown prefix at line breaks into rows 24 apart. An empty row still moves the
    // baseline down, and a prefix that ends right after a break stops at the empty row.
    for (const char* row = begin; row <= end;) {
        const char* rowEnd = std::find(row, end, '\n');
        if (rowEnd > row) {
            DrawDialogText(*canvas, "memo", 24.0f, MakeGuiColour(0.667f, 0.498f, 0.431f, a),
                           MakeGuiColour(1.0f, 0.937f, 0.843f, a), textX, baseline, row, rowEnd);
        }
        if (rowEnd == end) {
            break;
        }
        baseline += kDialogTextLineSpacing;
        row = rowEnd + 1;
    }
}

void DialogBox::PauseAtRevealedLineBreaks()
{
    const DialogLine* line = CurrentLine();
    if (!line) {
        return;
    }
    const std::string& text = line->m_text;
    size_t shown = text.size();
    if (m_revealDuration > 0.0f && m_revealed < m_revealDuration) {
        const float part = std::floor(static_cast<float>(text.size()) * std::max(m_revealed, 0.0f) / m_revealDuration);
        shown = std::min(text.size(), static_cast<size_t>(part));
    }
    // Counts the breaks within the shown prefix, and each newly reached break starts one pause, at
    // most one per call. The counter goes back to 0 when the next line is shown.
    const auto breaks = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(shown), '\n');
    if (breaks > m_lineBreaksReached) {
        m_lineBreakPause = kDialogLineBreakPause;
        ++m_lineBreaksReached;
    }
}

void DialogBox::ForgetCharacter(const Player* character)
{
    // Every slot holding this character is cleared, so a later line cannot reach it through a
    // cached pointer.
    for (Player** slot : {&m_previousSpeaker, &m_speaker, &m_randomFriend, &m_randomEnemy}) {
        if (*slot == character) {
            *slot = nullptr;
        }
    }
}
