#pragma once
// The samples a pixel of the game's window in a test program. Under the software renderer the game's
// eight samples come as four, and those made each drawn frame cost more than twice its single-sampled
// time: the single-player road took 687 s of CPU against 288 s, playing the same battle to the same
// result. So the game's window in a test has one sample a pixel unless the test asks for the game's
// own: a test that judges what the samples make (the characters' outline, a rim thinner than a pixel)
// asks. The test programs are linked with --wrap=glfwWindowHint, which routes the game's window hints
// through here; every other hint is passed on as the game gives it.

namespace testsupport {

// Whether windows made from now on get the game's own samples (false until a test asks). A test that
// asks sets it back at its end (GameWindowSamples does both).
void SetGameWindowMultisampled(bool multisampled);

// The game's own samples for as long as it lives.
class GameWindowSamples {
public:
    GameWindowSamples() { SetGameWindowMultisampled(true); }
    ~GameWindowSamples() { SetGameWindowMultisampled(false); }
    GameWindowSamples(const GameWindowSamples&) = delete;
    GameWindowSamples& operator=(const GameWindowSamples&) = delete;
};

} // namespace testsupport
