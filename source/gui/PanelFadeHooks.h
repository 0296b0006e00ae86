#pragma once
// What the panel-fade update asks of the battle flow, the tile picking and the menu actions. Those
// subsystems provide it; with none set the fade update skips these checks.

class Player;

class PanelFadeHooks {
public:
    virtual ~PanelFadeHooks() = default;
    // True while the current battle character runs an action or walks a path, or the world shows an
    // obtained item: the turn menu's fade then waits.
    virtual bool IsTurnMenuFadeHeld() = 0;
    // The character standing on the tile under the mouse (mouseTile) or the battle cursor. Returns
    // false when there is no such tile; character is null when nobody stands on it.
    virtual bool FindCharacterOnPickedTile(bool mouseTile, Player*& character) = 0;
    // Rebuilds the open menu's entries (the selectors call it as their fade-in begins).
    virtual void RefreshActionMenu() = 0;
    // Enters the main menu once the title flow's panels have faded out.
    virtual void EnterMainMenu() = 0;
};
