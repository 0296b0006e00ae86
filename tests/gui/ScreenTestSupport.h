#pragma once
// What the screen tests look up in a recorded frame: texts by their string (the last of the four
// draws of a shadowed text is the text itself), images by id.

#include "GuiTestSupport.h"

#include <string>
#include <vector>

struct ScreenFixture : GuiFixture {
    // The last draw of the text, or null.
    const GuiDrawCall* TextCall(const std::string& text) const
    {
        const GuiDrawCall* found = nullptr;
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__TEXT && c.text == text) {
                found = &c;
            }
        }
        return found;
    }
    bool HasText(const std::string& text) const { return TextCall(text) != nullptr; }

    std::vector<const GuiDrawCall*> ImageCalls(int image) const
    {
        std::vector<const GuiDrawCall*> out;
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__IMAGE && c.image == image) {
                out.push_back(&c);
            }
        }
        return out;
    }
    const GuiDrawCall* ImageCall(int image) const
    {
        const auto calls = ImageCalls(image);
        return calls.empty() ? nullptr : calls.front();
    }
    // The ids of every image drawn, in order.
    std::vector<int> DrawnImages() const
    {
        std::vector<int> out;
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__IMAGE) {
                out.push_back(c.image);
            }
        }
        return out;
    }
    void NewFrame() { canvas.m_calls.clear(); }
};
