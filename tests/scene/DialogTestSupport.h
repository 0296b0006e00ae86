/*
 * Test support for the dialog box: a stub host records every request the box makes (camera focus,
 * holds and zooms, sounds, menus, image deletions and portrait draws), loads images through a
 * recording canvas and reports a default 1280 by 720 window. DialogFixture extends the character
 * fixture. SetUp builds the box over the host, the character manager and a scripted random source,
 * then loads its images. Tests add characters with Add, set lines and mode with Load, advance time
 * with Frames, and call Render, which clears the canvas log first so Texts and Images read that
 * render alone. TearDown empties the manager's list before it destroys the box and the characters.
 */
#pragma once
// The dialog box over a character manager of the battle character fixture, with a host that records
// what the box asks of the game and a recording canvas it draws on.

#include "AudioManager/SoundEvent.h"
#include "battle/BattleTestSupport.h"
#include "gui/RecordingGuiCanvas.h"
#include "scene/DialogBox.h"
#include "scene/DialogBoxHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dialogtest {

// One portrait draw as the box asked for it, kept without its character pointer.
struct RecordedPortrait {
    int kobitIndex;
    float alpha, size, x, y;
};

struct RecordingDialogHost : DialogBoxHost {
    RecordingGuiCanvas canvas;
    // Handed to the box as the interaction character; null until a test sets it.
    Player* interaction = nullptr;
    std::vector<glm::vec3> focuses;
    int holds = 0;
    std::vector<std::pair<float, bool>> zooms;   // change, bars in
    std::vector<int> sounds;                     // SoundEvent types
    int itemMenus = 0;
    int classChanges = 0;
    std::vector<int> deleted;
    std::vector<RecordedPortrait> portraits;
    int width = 1280;
    int height = 720;

    Player* GetInteractionCharacter() override { return interaction; }
    void FocusDialogCamera(const glm::vec3& focus) override { focuses.push_back(focus); }
    void HoldDialogCamera() override { ++holds; }
    void ZoomDialogCamera(float change, bool barsIn) override { zooms.emplace_back(change, barsIn); }
    void PlayDialogSound(const SoundEvent& event) override { sounds.push_back(event.type); }
    void OpenDialogItemMenu() override { ++itemMenus; }
    void OpenDialogClassChange() override { ++classChanges; }
    // Loading is passed to the recording canvas, so the handle the box stores comes from the same
    // canvas whose draw log Images searches.
    bool LoadDialogImage(const std::string& path, int& image) override { return canvas.LoadImage(path, image); }
    void DeleteDialogImage(int image) override { deleted.push_back(image); }
    GuiCanvas* GetDialogCanvas() override { return &canvas; }
    int GetWindowWidth() const override { return width; }
    int GetWindowHeight() const override { return height; }
    // The character pointer is dropped; only index, alpha, size and position are kept for the
    // checks.
    void DrawDialogKobitPortrait(int kobitIndex, float alpha, float size, float x, float y, const Player*) override
    {
        portraits.push_back({kobitIndex, alpha, size, x, y});
    }
};

struct DialogFixture : battletest::CharacterFixture {
    RecordingDialogHost host;
    std::vector<uint32_t> draws;   // the battle random source's values, in turn (then 0)
    size_t nextDraw = 0;
    // Each call returns the next scripted value and advances nextDraw; once draws is used up it
    // returns 0, so a test that scripts nothing always gets 0.
    BattleRandomSource random = [this]() { return nextDraw < draws.size() ? draws[nextDraw++] : 0u; };
    std::unique_ptr<DialogBox> box;
    std::vector<std::unique_ptr<Player>> people;

    void SetUp() override
    {
        CharacterFixture::SetUp();
        // The box gets pointers to the host, the manager and random, all members of this fixture,
        // so it must be gone before they are; TearDown resets it explicitly.
        box = std::make_unique<DialogBox>(&host, &manager, &random);
        box->LoadImages();
    }
    void TearDown() override
    {
        // The manager holds raw pointers to the characters owned by people; clearing its list
        // first means it holds none of them once people is cleared below.
        manager.m_characters.clear();
        box.reset();
        people.clear();
        CharacterFixture::TearDown();
    }

    Player* Add(const std::string& name, int team, bool knockedOut = false)
    {
        people.push_back(Make());
        Player* p = people.back().get();
        p->SetName(name);
        p->m_team = team;
        p->m_knockedOut = knockedOut;
        // Each character's x is its count in people (the first at 1, the second at 2), so the
        // positions of different characters differ.
        p->m_position = glm::vec3(static_cast<float>(people.size()), 1.0f, 2.0f);
        manager.m_characters.push_back(p);
        return p;
    }

    static DialogLine Line(const std::string& text, const std::string& speaker, float reveal = 0.0f, bool left = true,
                           bool top = false)
    {
        DialogLine line;
        line.m_text = text;
        line.m_speaker = speaker;
        line.m_revealSeconds = reveal;
        line.m_leftSide = left;
        line.m_top = top;
        return line;
    }

    void Load(std::vector<DialogLine> lines, int mode = 0)
    {
        // Writes straight into the box's members, so the lines take effect without any file being
        // read.
        box->m_lines = std::move(lines);
        box->m_mode = mode;
    }

    void Frames(int n, float dt = 0.125f)
    {
        for (int i = 0; i < n; ++i) {
            box->Update(dt);
        }
    }

    // Past the open or close animation (0.5 s in steps that add up exactly).
    void PassCooldown() { Frames(4); }

    // The texts the last Render drew in the given font size (shadows left out: the last of each four).
    std::vector<GuiDrawCall> Texts(float size) const
    {
        std::vector<GuiDrawCall> found;
        int seen = 0;
        for (const GuiDrawCall& call : host.canvas.m_calls) {
            // seen grows only for calls that pass both earlier tests, since && stops at the first
            // false; other calls in between therefore do not shift the every-fourth grouping.
            if (call.kind == GUI_DRAW_KIND__TEXT && call.size == size && ++seen % 4 == 0) {
                found.push_back(call);
            }
        }
        return found;
    }

    std::vector<GuiDrawCall> Images(int image) const
    {
        std::vector<GuiDrawCall> found;
        for (const GuiDrawCall& call : host.canvas.m_calls) {
            if (call.kind == GUI_DRAW_KIND__IMAGE && call.image == image) {
                found.push_back(call);
            }
        }
        return found;
    }

    void Render()
    {
        // Without this clear the log would also hold earlier renders, and Texts and Images would
        // return their calls too.
        host.canvas.m_calls.clear();
        box->Render();
    }
};

} // namespace dialogtest
