/*
 * Keeps a list of owned texts: AddText appends one, Update frees texts that expired in the
 * previous update and ages the rest, and Render draws each through the stored drawer.
 * GetFloatingTextLook turns a text's age into alpha, size and position. When a text reaches its
 * lifetime, the character manager (if set) is told to forget it in the same update, and the text
 * is freed on the next one.
 */
#include "render/FloatingTextManager.h"

#include "party/CharacterManager.h"

#include <algorithm>

FloatingTextLook GetFloatingTextLook(const FloatingText& text)
{
    // With a zero lifetime, over is true from the start, so the text shows its end state at once:
    // end position, full size, and alpha 0 when fading out or 1 when fading in.
    const float t = text.elapsed;
    const float T = text.lifetime;
    const bool over = t >= T;
    FloatingTextLook look {};
    look.colour = text.colour;
    float a = 1.0f;
    if (text.fadeOut) {
        // The fade-out is quadratic, so it holds early and drops late; at half the lifetime alpha
        // is 1 - 0.25 = 0.75.
        a = over ? 0.0f : 1.0f - (t / T) * (t / T);
        look.colour.a = a;
    } else if (text.fadeIn) {
        a = over ? 1.0f : t / T;
        look.colour.a = a;
    }
    look.shadowColour = glm::vec4(0.0f, 0.0f, 0.0f, a);

    look.size = text.size;
    if (text.pop) {
        // u runs from -1 at birth to 0 at 85 % of the lifetime, so 1 - u^4 grows from 0 to 1 and
        // then stays there; at t = 0.425 T, u = -0.5 and the size is 0.9375 of full.
        const float u = t / (0.85f * T) - 1.0f;
        look.size *= t >= 0.85f * T ? 1.0f : 1.0f - u * u * u * u;
    }
    // A quadratic ease-in from start to end.
    const float share = over ? 1.0f : (t / T) * (t / T);
    look.position = text.start + share * (text.end - text.start);
    return look;
}

FloatingTextManager::FloatingTextManager(FloatingTextDrawer draw)
    : m_draw(std::move(draw))
{
}

FloatingText* FloatingTextManager::AddText(const std::string& text, const glm::vec2& start, const glm::vec2& end,
                                           float size, float shadowSize, const glm::vec4& colour, bool fadeIn,
                                           bool fadeOut, bool pop, float lifetime)
{
    auto added = std::make_unique<FloatingText>();
    added->text = text;
    added->start = start;
    added->end = end;
    added->size = size;
    added->shadowSize = shadowSize;
    added->colour = colour;
    added->fadeIn = fadeIn;
    added->fadeOut = fadeOut;
    added->pop = pop;
    added->lifetime = lifetime;
    m_texts.push_back(std::move(added));
    return m_texts.back().get();
}

void FloatingTextManager::Update(float dt)
{
    // Texts flagged in the previous update are freed before aging, so a pointer a caller holds
    // stays valid for the update in which its text expires.
    std::erase_if(m_texts, [](const std::unique_ptr<FloatingText>& t) { return t->expired; });
    for (const auto& text : m_texts) {
        if (text->elapsed < text->lifetime) {
            text->elapsed += dt;
        } else {
            if (m_characterManager) {
                m_characterManager->ForgetFloatingText(text.get());
            }
            text->expired = true;
        }
    }
}

void FloatingTextManager::Render()
{
    if (!m_draw) {
        return;
    }
    for (const auto& text : m_texts) {
        const FloatingTextLook look = GetFloatingTextLook(*text);
        const GuiColour colour = MakeGuiColour(look.colour.r, look.colour.g, look.colour.b, look.colour.a);
        const GuiColour shadow =
            MakeGuiColour(look.shadowColour.r, look.shadowColour.g, look.shadowColour.b, look.shadowColour.a);
        m_draw("memo", look.size, text->shadowSize, colour, shadow, look.position.x, look.position.y,
               text->text.c_str());
    }
}
