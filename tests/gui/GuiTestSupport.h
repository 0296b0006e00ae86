#pragma once
// Shared pieces of the GUI tests: a game object with a window manager whose cursor the test moves,
// a sound sink that records what it was asked to play, and a PNG writer.

#include "game/TeskGame.h"
#include "core/Settings.h"
#include "core/WindowManager.h"
#include "gui/GuiSoundSink.h"
#include "gui/GuiWidgets.h"
#include "gui/RecordingGuiCanvas.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct RecordingSoundSink : GuiSoundSink {
    struct Sound {
        int mouseEvent;
        std::string name;
        int page;
        int action; // -1 for a slider
    };
    std::vector<Sound> sounds;
    std::vector<std::pair<std::string, float>> volumes;

    void PlayGuiButtonSound(int mouseEvent, const GuiButton& button) override
    {
        sounds.push_back({mouseEvent, button.name, button.page, button.action});
    }
    void PlayGuiSliderSound(int mouseEvent, const GuiSlider& slider) override
    {
        sounds.push_back({mouseEvent, slider.name, slider.page, -1});
    }
    void SetMusicVolume(float v) override { volumes.push_back({"music", v}); }
    void SetSoundEffectsVolume(float v) override { volumes.push_back({"sfx", v}); }
    void SetFoleyVolume(float v) override { volumes.push_back({"foley", v}); }
};

struct GuiFixture : testing::Test {
    Settings settings;
    TeskGame game;
    WindowManager window {&game, &settings};
    RecordingGuiCanvas canvas;
    RecordingSoundSink sounds;

    GuiFixture()
    {
        game.m_windowManager = &window;
        game.m_windowWidth = 1280;
        game.m_windowHeight = 720;
        game.m_guiCanvas = &canvas;
        game.m_guiImageLoader = &canvas;
        game.m_guiSounds = &sounds;
        game.m_mouseControls = true;
        game.ResetGuiState();
        canvas.BeginFrame(1280.0f, 720.0f);
    }
    ~GuiFixture() override
    {
        game.m_windowManager = nullptr;
        game.m_guiCanvas = nullptr;
        game.m_guiImageLoader = nullptr;
    }

    // The recorded draws of one kind, in order.
    std::vector<GuiDrawCall> Calls(GuiDrawKind kind) const
    {
        std::vector<GuiDrawCall> out;
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == kind) {
                out.push_back(c);
            }
        }
        return out;
    }

    void MoveCursor(int x, int y)
    {
        window.m_cursorX = x;
        window.m_cursorY = y;
    }
};

// Writes a w x h RGBA PNG filled with one colour.
void WriteSolidPng(const std::string& path, int w, int h, unsigned char r, unsigned char g, unsigned char b,
                   unsigned char a);

// The RGBA texels of an image file, to compare with what the window shows (empty when unreadable).
struct Texels {
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;

    std::array<int, 3> At(int x, int y) const
    {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    int Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};
Texels LoadTexels(const std::string& path);

// The first frame of a front-end run: frames of exactly 25 ms from here on, mouse controls on, the
// cursor resting away from every button, and the version check's refusal waited for (at most 60 s, then
// the test fails naming it and the game ends).
void StartFrontEndRun(TeskGame& game, int64_t& ticks);
