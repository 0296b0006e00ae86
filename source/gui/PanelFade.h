#pragma once
// The fade of one GUI panel and the other small per-frame GUI animations. Plain records of the game
// object; the steps here are pure so the fade update composes them panel by panel.

// A panel's fade. The panel is seen through alpha; visible is what was asked for last.
struct PanelFade {
    bool visible = false;
    float timer = 0.0f;    // seconds since the fade started
    float duration = 0.0f; // the fade runs while timer < duration
    float alpha = 0.0f;
    float delay = 0.0f;    // seconds before the fade starts
    float hold = 0.0f;     // seconds a self-hiding panel stays shown
};

// The tooltip fades from wherever its alpha is when it is shown or hidden.
struct TooltipFade : PanelFade {
    float startAlpha = 0.0f;
    float change = 0.0f;
};

// Horizontal bounce of a selection cursor: out over one phase, back over the next.
struct CursorBounce {
    float timer = 0.0f;
    float phaseDuration = 0.0f;
    int phase = 0;
};

// The eased slide-in of the front-end menu entries.
struct MenuSlide {
    float timer = 0.0f;
    float duration = 0.0f;
};

enum PanelFadeStep : int {
    PANEL_FADE_STEP__WAITING = 0, // the delay counted down
    PANEL_FADE_STEP__RUNNING = 1, // the alpha moved
    PANEL_FADE_STEP__OVER = 2,    // nothing to do: the fade has ended
};

// Restarts the fade towards visible unless it already goes that way. Showing starts from alpha 0
// after the delay; hiding starts from alpha 1 at once (a half-shown panel pops to full first).
// Returns false when nothing changed.
bool SetPanelFade(PanelFade& fade, bool visible, float duration, float delayWhenShowing = 0.0f,
                  float holdWhenShowing = 0.0f);

// One frame of a fade: the delay first, then a quadratic ease-out when showing and ease-in when
// hiding; the alpha ends exactly at 1 or 0. A record with duration 0 never changes its alpha.
PanelFadeStep StepPanelFade(PanelFade& fade, float dt);

// The tooltip's setter and step (it has no page and restarts from its current alpha).
bool SetTooltipFade(TooltipFade& fade, bool visible);
PanelFadeStep StepTooltipFade(TooltipFade& fade, float dt);

// Steps a 0-20 pixel bounce: ease-out to 20 in the first phase, ease-in back to 0 in the second.
void StepCursorBounce(CursorBounce& bounce, float& offset, float dt);
