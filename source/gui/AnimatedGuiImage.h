#pragma once
// A looping image animation of a GUI button (two frames, 0.25 s each).

struct AnimatedGuiImage {
    static constexpr int kMaxFrames = 2;
    static constexpr float kFrameTime = 0.25f;

    int frames[kMaxFrames] = {}; // GUI image ids
    int frameCount = 0;
    int currentFrame = 0;
    float frameTimer = 0.0f;

    int CurrentImage() const
    {
        return currentFrame >= 0 && currentFrame < kMaxFrames ? frames[currentFrame] : 0;
    }

    void Step(float dt)
    {
        frameTimer -= dt;
        if (frameTimer <= 0.0f) {
            frameTimer = kFrameTime;
            if (frameCount > 0) {
                currentFrame = (currentFrame + 1) % frameCount;
            }
        }
    }
};
