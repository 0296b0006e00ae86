#pragma once
// Texts placed from the top. The equipment, class and shop screens give a text's place as the bottom
// edge of its line measured down from the window's top (ty); the drawing primitives measure up from
// the bottom edge, so every text here is handed H - ty.

#include "game/TeskGame.h"

class TopDownText {
public:
    explicit TopDownText(TeskGame& game) : m_game(game), m_height(static_cast<float>(game.m_windowHeight)) {}

    void Plain(const char* font, float size, const GuiColour& colour, float x, float ty, const char* text,
               GuiTextAlign align = GUI_TEXT_ALIGN__LEFT) const
    {
        m_game.DrawText(font, size, colour, x, m_height - ty, text, align == GUI_TEXT_ALIGN__CENTRE,
                        align == GUI_TEXT_ALIGN__RIGHT);
    }
    void Shadowed(const char* font, float size, float shadowSize, const GuiColour& colour, const GuiColour& shadow,
                  float x, float ty, const char* text, GuiTextAlign align = GUI_TEXT_ALIGN__LEFT) const
    {
        m_game.DrawShadowedText(font, size, shadowSize, colour, shadow, x, m_height - ty, text,
                                align == GUI_TEXT_ALIGN__CENTRE, align == GUI_TEXT_ALIGN__RIGHT);
    }
    // The title lettering: the under font in the under colour, then the top font over it.
    void Title(float size, const GuiColour& under, const GuiColour& top, float x, float ty, const char* text,
               GuiTextAlign align = GUI_TEXT_ALIGN__LEFT) const
    {
        m_game.DrawOutlinedText("screenloggercoolot", "screenloggercoolbackot", size, under, top, x, m_height - ty,
                                text, align == GUI_TEXT_ALIGN__CENTRE, align == GUI_TEXT_ALIGN__RIGHT);
    }
    // Rows broken to the width, each centred in it; ty is the first row's bottom edge.
    void CentredBox(const char* font, float size, const GuiColour& colour, float x, float ty, float width,
                    const char* text) const
    {
        m_game.DrawTextBox(font, size, colour, x, m_height - ty, width, text, true);
    }

private:
    TeskGame& m_game;
    float m_height;
};
