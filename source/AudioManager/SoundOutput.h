#pragma once
// Where the mixer's frames go. A device output (SDL) calls the render function from its own thread
// for as long as it is open; the "none" output has no device and, at each Advance, renders the
// monotonic time since the last one (at most 0.25 s) and throws it away, so channels still end in
// time; the pull output renders only when a caller (a test) pulls frames.

#include <functional>
#include <memory>
#include <string>

class SoundOutput {
public:
    // Fills frames of interleaved float stereo at the mixer rate.
    using RenderFunction = std::function<void(float* stereo, int frames)>;

    virtual ~SoundOutput() = default;
    // The driver in use: "dummy", "alsa", ..., "none" or "pull".
    virtual std::string Name() const = 0;
    // Hands over the render function; a device output starts calling it.
    virtual void Start(RenderFunction render) = 0;
    // Called once per sound-system update on the main thread.
    virtual void Advance() {}
    // Stops for good: once it returns, render is never called again.
    virtual void Close() = 0;
};

// The SDL device of a driver (null: SDL's own choice), opened for 48 kHz float stereo; null when
// the driver or its device can't be opened.
std::unique_ptr<SoundOutput> OpenSdlSoundOutput(const char* driver);

class NullSoundOutput final : public SoundOutput {
public:
    // secondsNow is a monotonic clock in seconds.
    explicit NullSoundOutput(std::function<double()> secondsNow);
    std::string Name() const override { return "none"; }
    void Start(RenderFunction render) override;
    void Advance() override;
    void Close() override { m_render = nullptr; }

private:
    std::function<double()> m_secondsNow;
    RenderFunction m_render;
    double m_last = 0.0;
    double m_carry = 0.0;   // part of a frame not yet rendered
};

class PullSoundOutput final : public SoundOutput {
public:
    std::string Name() const override { return "pull"; }
    void Start(RenderFunction render) override { m_render = std::move(render); }
    void Close() override { m_render = nullptr; }
    // Renders frames into stereo (2 * frames floats); silence once closed.
    void Pull(float* stereo, int frames);

private:
    RenderFunction m_render;
};

// The monotonic clock of the none output.
double SoundOutputSecondsNow();
