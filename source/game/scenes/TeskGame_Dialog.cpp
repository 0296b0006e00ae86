// The game's side of the dialog box: its creation, what it asks of the game (camera, bars, panels,
// GUI), starting a dialog in exploration and in battle, and the return from a finished dialog.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "core/Camera.h"
#include "core/Easing.h"
#include "core/GameSoundSink.h"
#include "core/GuiImageLoader.h"
#include "gui/GuiEnums.h"
#include "party/CharacterManager.h"
#include "scene/ActionEventTimeline.h"
#include "scene/DialogBox.h"
#include "scene/DialogBoxHost.h"

#include <string>

namespace {

// Connects the dialog box to the game through an anonymous host subclass that forwards each
// DialogBoxHost request (camera moves, letterbox bars, sounds, menu panels, images, canvas size
// and portraits) to the TeskGame it holds by reference. CreateDialogBox builds the host before the
// box that receives it, and DestroyDialogBox deletes them in reverse order. Every start path ends
// in StartDialog, which records the camera position and enters the dialog state. EndFinishedDialog
// must be called repeatedly with the frame time: it eases the camera back to that position and
// only then restores the earlier game state. The one duration constant times the focus move, the
// zoom tween and the letterbox bars alike.
constexpr float kDialogCameraSeconds = 0.5f;

class GameDialogHost : public DialogBoxHost {
public:
    explicit GameDialogHost(TeskGame& game) : g(game) {}

    // The one spoken to: the last of the current character's nearby characters.
    Player* GetInteractionCharacter() override
    {
        const Player* current = g.m_characterManager ? g.m_characterManager->m_currentCharacter : nullptr;
        if (!current || current->m_nearbyCharacters.empty()) {
            return nullptr;
        }
        return current->m_nearbyCharacters.back();
    }

    void FocusDialogCamera(const glm::vec3& focus) override
    {
        if (!g.m_camera) {
            return;
        }
        // Keeps the camera's current offset from its look point, so the view only translates. For
        // example, a camera at (0,10,10) looking at (0,0,0) with focus (5,0,5) gives eye
        // (5,10,15).
        const glm::vec3 eye = focus + (g.m_camera->m_position - g.m_camera->GetPointAlongForward());
        g.m_camera->StartMove(eye, kDialogCameraSeconds, EaseOutQuad);
        // The move's destination is saved, not the current pose, so the action camera already
        // holds where the move will end.
        g.m_actionCamera.savedEye = eye;
        g.m_actionCamera.savedLookAt = focus;
    }

    // Records the current pose without moving, for dialogs that keep the camera where it is.
    void HoldDialogCamera() override
    {
        if (g.m_camera) {
            g.m_actionCamera.savedEye = g.m_camera->m_position;
            g.m_actionCamera.savedLookAt = g.m_camera->GetPointAlongForward();
        }
    }

    void ZoomDialogCamera(float change, bool barsIn) override
    {
        g.StartTween(change, kDialogCameraSeconds, EaseOutQuad);
        // A letterbox animation that is already running is neither restarted nor reversed, so
        // barsIn is ignored until it ends. The zoom tween starts either way.
        if (!g.m_letterbox.active) {
            g.m_letterbox.active = true;
            g.m_letterbox.rising = barsIn;
            g.m_letterbox.elapsed = 0.0f;
            g.m_letterbox.duration = kDialogCameraSeconds;
        }
    }

    void PlayDialogSound(const SoundEvent& event) override
    {
        if (g.m_gameSounds) {
            g.m_gameSounds->PlaySound(event);
        }
    }

    void OpenDialogItemMenu() override
    {
        g.SetItemMenuPanelVisible(true);
        g.RefreshActionMenu();
    }

    void OpenDialogClassChange() override
    {
        g.SetClassChangePanelVisible(true);
        g.BuildGuiPage(GUI_PAGE__CLASS_CHANGE_MENU);
        g.RefreshActionMenu();
    }

    bool LoadDialogImage(const std::string& path, int& image) override { return g.LoadGuiImage(path, image); }

    void DeleteDialogImage(int image) override
    {
        if (g.m_guiImageLoader) {
            g.m_guiImageLoader->DeleteImage(image);
        }
    }

    GuiCanvas* GetDialogCanvas() override { return g.m_guiCanvas; }
    int GetWindowWidth() const override { return g.m_windowWidth; }
    int GetWindowHeight() const override { return g.m_windowHeight; }

    void DrawDialogKobitPortrait(int kobitIndex, float alpha, float size, float x, float y,
                                 const Player* character) override
    {
        g.DrawKobitPortrait(kobitIndex, alpha, size, 1.0f, x, y, character);
    }

private:
    TeskGame& g;
};

} // namespace

void TeskGame::CreateDialogBox()
{
    m_dialogHost = new GameDialogHost(*this);
    // The host is created first because the box takes it at construction.
    m_dialogBox = new DialogBox(m_dialogHost, m_characterManager, &m_battleRandom);
}

void TeskGame::DestroyDialogBox()
{
    if (m_dialogBox) {
        m_dialogBox->ReleaseImages();
        m_dialogBox->Clear();
    }
    // The box is deleted before the host, so the box still has a live host while it releases
    // images, clears and is destroyed.
    delete m_dialogBox;
    m_dialogBox = nullptr;
    delete m_dialogHost;
    m_dialogHost = nullptr;
}

void TeskGame::StartDialog()
{
    if (!m_dialogBox) {
        return;
    }
    if (m_camera) {
        // This is the position EndFinishedDialog eases back to. Without a camera, the old value
        // stays.
        m_dialogSavedCameraPosition = m_camera->m_position;
    }
    SetGameState(GAME_STATE__DIALOG);
    m_dialogBox->Start();
}

void TeskGame::StartExplorationDialog(const std::string& name)
{
    if (m_gameState != GAME_STATE__EXPLORATION || !m_dialogBox) {
        return;
    }
    // Only the character spoken to decides (its caller sets this after the start): a board or a later
    // talk must not inherit the battle of an earlier one.
    m_dialogStartsBattle = false;
    // For example, a name of "elder" imports "dialog/elder.ini". The import's result is not
    // checked; HasLines alone decides whether the dialog starts.
    m_dialogBox->Import("dialog/" + name + ".ini");
    if (!m_dialogBox->HasLines()) {
        return;
    }
    if (Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr) {
        // The flags, the speed factor and its ease timer are all zeroed, so the walker does not
        // drift or ease out while the dialog runs.
        current->m_moving = false;
        current->SetMoving(false);
        current->m_speedFactor = 0.0f;
        current->m_speedEaseTimer = 0.0f;
    }
    StartDialog();
}

bool TeskGame::StartTimelineDialog(const std::string& name)
{
    // Unlike the exploration path, the name is used without the "dialog/" prefix. The result tells
    // the timeline's callback whether a dialog actually began.
    if (!m_dialogBox || !m_dialogBox->Import(name + ".ini") || !m_dialogBox->HasLines()) {
        return false;
    }
    StartDialog();
    return true;
}

void TeskGame::StartPendingBattleDialog()
{
    // The intro that StartBattleScene imports waits here until no cutscene or reveal is running
    // and the lines are unfinished.
    if (m_gameState != GAME_STATE__BATTLE || IsCutscenePlaying() || !m_dialogBox || !m_dialogBox->HasLines() ||
        m_dialogBox->IsFinished() || m_dialogBox->IsRevealing() || !NoRevealRunning()) {
        return;
    }
    StartDialog();
}

void TeskGame::EndFinishedDialog(float dt)
{
    if (m_gameState != GAME_STATE__DIALOG || !m_dialogBox || !m_dialogBox->IsFinished() ||
        m_dialogBox->IsRevealing() || !m_camera) {
        return;
    }
    // The first qualifying call only starts the return move. Later calls count its time.
    if (!m_dialogCameraReturnStarted) {
        m_dialogCameraReturnStarted = true;
        m_dialogCameraReturnElapsed = 0.0f;
        m_camera->StartMove(m_dialogSavedCameraPosition, m_dialogCameraReturnDuration, EaseOutQuad);
        return;
    }
    m_dialogCameraReturnElapsed += dt;
    // Both the full duration and the end of the camera's move are needed. At 0.5 s and dt 0.016,
    // that is at least 32 calls.
    if (m_dialogCameraReturnElapsed < m_dialogCameraReturnDuration || m_camera->m_moveActive) {
        return;
    }
    m_actionCamera.savedEye = m_camera->m_position;
    m_actionCamera.savedLookAt = m_camera->GetPointAlongForward();
    const int previous = m_previousGameState;
    if (previous == GAME_STATE__EXPLORATION) {
        // The flag is copied and cleared before acting, so a later dialog cannot start the same
        // battle again.
        const bool startsBattle = m_dialogStartsBattle;
        m_dialogStartsBattle = false;
        if (startsBattle) {
            BeginBattleTransition();
        } else {
            SetGameState(GAME_STATE__EXPLORATION);
        }
        const Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
        if (current && !current->m_nearbyCharacters.empty()) {
            // The same character GetInteractionCharacter chose is turned back to its start facing
            // and animation.
            Player* spokenTo = current->m_nearbyCharacters.back();
            spokenTo->TurnTowardDirection(spokenTo->m_startFacing);
            spokenTo->SetAnimationByName(spokenTo->m_animationName);
        }
    } else {
        SetGameState(previous);
    }
    if (IsActionTimelineRunning()) {
        m_actionEventTimeline->m_dialogDone = true;
    }
    // Cleared last, so the next finished dialog starts its own return move.
    m_dialogCameraReturnStarted = false;
}
