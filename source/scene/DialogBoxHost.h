#pragma once
// What the dialog box asks of the game: the character spoken to, the camera, the cinematic bars, the
// panels a shop or class-change dialog opens at its last line, and the GUI it draws on. The game
// object answers in the game, tests record the calls. Main thread only.

#include <glm/vec3.hpp>

#include <string>

class GuiCanvas;
class Player;
struct SoundEvent;

class DialogBoxHost {
public:
    virtual ~DialogBoxHost() = default;
    // The exploration character the player talks to; null when there is none.
    virtual Player* GetInteractionCharacter() = 0;
    // The camera keeps its orientation and its offset to its look-at point and glides (0.5 s,
    // EaseOutQuad) until it looks at focus; the game keeps the new eye and look-at point.
    virtual void FocusDialogCamera(const glm::vec3& focus) = 0;
    // The camera stays: the game keeps its current eye and look-at point.
    virtual void HoldDialogCamera() = 0;
    // The camera distance changes by change (0.5 s, EaseOutQuad) and, unless they are already fading,
    // the cinematic bars fade in (barsIn) or out over 0.5 s.
    virtual void ZoomDialogCamera(float change, bool barsIn) = 0;
    virtual void PlayDialogSound(const SoundEvent& event) = 0;
    // The last line of a shop dialog (mode 2) is shown: the item menu panel fades in, the action menu
    // is refreshed.
    virtual void OpenDialogItemMenu() = 0;
    // The same for a class-change dialog (mode 3): the class change panel and its GUI page.
    virtual void OpenDialogClassChange() = 0;

    virtual bool LoadDialogImage(const std::string& path, int& image) = 0;
    virtual void DeleteDialogImage(int image) = 0;
    // Null while the game has no GUI.
    virtual GuiCanvas* GetDialogCanvas() = 0;
    virtual int GetWindowWidth() const = 0;
    virtual int GetWindowHeight() const = 0;
    // The layered collection portrait of a character, size x size at (x + 12, y + 12).
    virtual void DrawDialogKobitPortrait(int kobitIndex, float alpha, float size, float x, float y,
                                         const Player* character) = 0;
};
