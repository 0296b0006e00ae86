#pragma once
// The texts a screen of the game draws now, each once, read back from a recording canvas.

#include "game/TeskGame.h"
#include "gui/RecordingGuiCanvas.h"

#include <set>
#include <string>

namespace nettest {

template <typename Draw>
std::set<std::string> DrawnTexts(TeskGame& game, Draw&& draw)
{
    RecordingGuiCanvas canvas;
    canvas.BeginFrame(static_cast<float>(game.m_windowWidth), static_cast<float>(game.m_windowHeight));
    game.m_guiCanvas = &canvas;
    draw();
    game.m_guiCanvas = nullptr;
    std::set<std::string> texts;
    for (const GuiDrawCall& call : canvas.m_calls) {
        if (call.kind == GUI_DRAW_KIND__TEXT) {
            texts.insert(call.text);
        }
    }
    return texts;
}

} // namespace nettest
