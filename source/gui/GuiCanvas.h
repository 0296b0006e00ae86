#pragma once
// The 2D drawing layer the GUI draws through. Window pixels, origin at the top-left corner, y down.
// The game uses the GPU implementation (ImGuiCanvas); tests use RecordingGuiCanvas.

#include <string>

// A colour of the GUI: red, green, blue, alpha, each 0..1.
struct GuiColour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

inline GuiColour MakeGuiColour(float r, float g, float b, float a = 1.0f)
{
    return GuiColour {r, g, b, a};
}

// Horizontal anchor of a text: its left end, its centre or its right end lies on x.
enum GuiTextAlign : int {
    GUI_TEXT_ALIGN__LEFT = 0,
    GUI_TEXT_ALIGN__CENTRE = 1,
    GUI_TEXT_ALIGN__RIGHT = 2,
};

class GuiCanvas {
public:
    virtual ~GuiCanvas() = default;

    // Starts a frame of the given size; drops whatever the previous frame drew and any scissor.
    virtual void BeginFrame(float width, float height) = 0;
    // Ends the frame and draws it (the GPU implementation renders into the current framebuffer).
    virtual void EndFrame() = 0;

    // True when a font of that name was loaded.
    virtual bool HasFont(const char* font) const = 0;
    // Height of one line of text, which is also the distance between the rows of a text box.
    virtual float LineHeight(const char* font, float size) const = 0;
    // Horizontal advance of the UTF-8 text [begin, end) (end null: up to the terminator); 0 for an
    // unknown font.
    virtual float TextAdvance(const char* font, float size, const char* begin, const char* end) const = 0;

    // Draws the UTF-8 text [begin, end) with the bottom of its line box on y. Unknown fonts draw nothing.
    virtual void Text(const char* font, float size, const GuiColour& colour, float x, float y,
                      const char* begin, const char* end, GuiTextAlign align) = 0;
    // Stretches the whole image onto the rectangle, multiplied by alpha; ids the canvas doesn't know
    // (0 for a failed load, -1 for none) draw nothing.
    virtual void Image(int image, float x, float y, float w, float h, float alpha) = 0;
    virtual void FillRect(float x, float y, float w, float h, const GuiColour& colour) = 0;
    // xy holds count points as x0, y0, x1, y1, ...; the polygon must be convex.
    virtual void FillConvexPolygon(const float* xy, int count, const GuiColour& colour) = 0;
    virtual void StrokePolyline(const float* xy, int count, float width, const GuiColour& colour) = 0;

    // Clips what follows to the rectangle (replacing an earlier scissor) until ResetScissor.
    virtual void Scissor(float x, float y, float w, float h) = 0;
    virtual void ResetScissor() = 0;
};
