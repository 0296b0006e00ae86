#pragma once
// The short labels that drift over the battle view: damage and healing numbers, misses, status names,
// rewards and scene pop-ups. Texts live in window coordinates (x right, y up from the bottom edge);
// callers project a world point first and may move a text's end point while it lives. The manager
// ages them in the frame update and draws them after the HUD through the drawing function it is given
// (the GUI's shadowed text in the game).

#include "gui/GuiCanvas.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CharacterManager;

struct FloatingText {
    bool expired = false;   // lifetime over; freed by the next update
    std::string text;
    glm::vec2 start {0.0f};
    glm::vec2 end {0.0f};
    float size = 0.0f;
    float shadowSize = 0.0f;
    glm::vec4 colour {1.0f};
    bool fadeIn = false;
    bool fadeOut = false;   // wins over fadeIn
    bool pop = false;       // grows from nothing over the first 85 % of the lifetime
    float elapsed = 0.0f;
    float lifetime = 0.0f;
};

// What one text looks like at its present age.
struct FloatingTextLook {
    glm::vec4 colour;        // the text colour with the faded alpha
    glm::vec4 shadowColour;  // black with the same alpha
    float size;
    glm::vec2 position;
};
FloatingTextLook GetFloatingTextLook(const FloatingText& text);

// Draws one text with its shadow, centred on (x, y) in window coordinates (y up from the bottom edge).
using FloatingTextDrawer = std::function<void(const char* font, float size, float shadowSize, const GuiColour& colour,
                                              const GuiColour& shadowColour, float x, float y, const char* text)>;

class FloatingTextManager {
public:
    // draw: what the texts are drawn with; empty: Render draws nothing.
    explicit FloatingTextManager(FloatingTextDrawer draw);
    FloatingTextManager(const FloatingTextManager&) = delete;
    FloatingTextManager& operator=(const FloatingTextManager&) = delete;

    // The manager owns the text; a caller that keeps the pointer must drop it once the text expires.
    FloatingText* AddText(const std::string& text, const glm::vec2& start, const glm::vec2& end, float size,
                          float shadowSize, const glm::vec4& colour, bool fadeIn, bool fadeOut, bool pop,
                          float lifetime);
    void Update(float dt);
    void Render();

    const std::vector<std::unique_ptr<FloatingText>>& GetTexts() const { return m_texts; }

    FloatingTextDrawer m_draw;
    // Its characters forget a text that expires; null: no characters.
    CharacterManager* m_characterManager = nullptr;

private:
    std::vector<std::unique_ptr<FloatingText>> m_texts;
};
