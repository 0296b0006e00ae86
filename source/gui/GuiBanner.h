#pragma once
// The banner: a white bar with a black shadow that grows out from its centre (or shrinks into it)
// under a scene's title. A scene event starts it; the frame timers run it; the render queues its
// two screen rectangles.

struct GuiBanner {
    bool active = false;
    bool showing = false;      // false while it hides
    float delayElapsed = 0.0f; // the delay runs before the show time
    float delay = 0.0f;
    float elapsed = 0.0f;      // show time so far
    float duration = 0.0f;
    float fullWidth = 0.0f;
    float centreX = 0.0f;      // window pixels, y up from the bottom edge
    float centreY = 0.0f;
};

// One frame of the banner's timers: the delay first, then the show time; when both have run out
// the banner ends.
void StepGuiBanner(GuiBanner& banner, float dt);

struct GuiBannerShape {
    float width;
    float alpha;
};

// Width and alpha at the banner's show time: a quadratic ease in and out from nothing to the full
// width while showing, the other way while hiding.
GuiBannerShape GetGuiBannerShape(const GuiBanner& banner);
