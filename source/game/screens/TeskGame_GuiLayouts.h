#pragma once
// What the page layouts share: one page's registration with its id and its panel's fade alpha.

#include "game/TeskGame.h"

#include <string>

class GuiPageLayout {
public:
    GuiPageLayout(TeskGame& game, int page, const PanelFade& panel)
        : m_game(game), m_page(page), m_alpha(&panel.alpha)
    {
    }

    // A button without images (-1 in every state).
    void Button(const std::string& name, float x, float y, float w, float h, int index, int action)
    {
        m_game.AddGuiButton(name, x, y, w, h, -1, -1, -1, -1, m_alpha, index, m_page, action);
    }
    void Button(const std::string& name, float x, float y, float w, float h, const GuiButtonImages& images, int index,
                int action)
    {
        m_game.AddGuiButton(name, x, y, w, h, images.normal, images.hover, images.pressed, images.disabled, m_alpha,
                            index, m_page, action);
    }
    // One image for all four states.
    void Button(const std::string& name, float x, float y, float w, float h, int image, int index, int action)
    {
        m_game.AddGuiButton(name, x, y, w, h, image, image, image, image, m_alpha, index, m_page, action);
    }
    void Slider(const std::string& name, float x, float y, float w, float h, int index, int sliderId)
    {
        m_game.AddGuiSlider(name, x, y, w, h, index, m_page, sliderId);
    }

private:
    TeskGame& m_game;
    int m_page;
    const float* m_alpha;
};
