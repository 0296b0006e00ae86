#pragma once
// A drawing layer that draws nothing and records every call, so tests can check what a screen draws
// without a window. Text metrics are simple and exact: every code point advances size / 2 and a line
// is size high; a test that lays texts out with the real fonts hands it a canvas to measure with.

#include "gui/GuiCanvas.h"
#include "core/GuiImageLoader.h"

#include <string>
#include <vector>

enum GuiDrawKind : int {
    GUI_DRAW_KIND__TEXT = 0,
    GUI_DRAW_KIND__IMAGE = 1,
    GUI_DRAW_KIND__RECT = 2,
    GUI_DRAW_KIND__POLYGON = 3,
    GUI_DRAW_KIND__POLYLINE = 4,
    GUI_DRAW_KIND__SCISSOR = 5,
    GUI_DRAW_KIND__RESET_SCISSOR = 6,
};

struct GuiDrawCall {
    GuiDrawKind kind = GUI_DRAW_KIND__TEXT;
    std::string font;
    float size = 0.0f;
    GuiColour colour;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    std::string text;
    GuiTextAlign align = GUI_TEXT_ALIGN__LEFT;
    int image = 0;
    float alpha = 0.0f;
    std::vector<float> points;
};

class RecordingGuiCanvas : public GuiCanvas, public GuiImageLoader {
public:
    // Starts with the game's four fonts; RemoveFont imitates one that failed to load.
    RecordingGuiCanvas();

    void AddFont(const std::string& name);
    void RemoveFont(const std::string& name);

    void BeginFrame(float width, float height) override;
    void EndFrame() override;
    bool HasFont(const char* font) const override;
    float LineHeight(const char* font, float size) const override;
    float TextAdvance(const char* font, float size, const char* begin, const char* end) const override;
    void Text(const char* font, float size, const GuiColour& colour, float x, float y, const char* begin,
              const char* end, GuiTextAlign align) override;
    void Image(int image, float x, float y, float w, float h, float alpha) override;
    void FillRect(float x, float y, float w, float h, const GuiColour& colour) override;
    void FillConvexPolygon(const float* xy, int count, const GuiColour& colour) override;
    void StrokePolyline(const float* xy, int count, float width, const GuiColour& colour) override;
    void Scissor(float x, float y, float w, float h) override;
    void ResetScissor() override;

    // Image loading: files whose name is in m_missingImages fail, every other path gets the next id.
    bool LoadImage(const std::string& path, int& imageHandle) override;
    void DeleteImage(int imageHandle) override;

    // The calls of the current frame (or since the last Clear) in call order.
    std::vector<GuiDrawCall> m_calls;
    // When set, text advances and line heights come from this canvas (its fonts by the same names).
    const GuiCanvas* m_metrics = nullptr;
    std::vector<std::string> m_fonts;
    std::vector<std::string> m_missingImages;
    std::vector<std::string> m_loadedPaths;   // every LoadImage call, in order
    std::vector<int> m_deletedImages;
    int m_nextImage = 1;
    int m_frames = 0;
    bool m_inFrame = false;
    float m_width = 0.0f;
    float m_height = 0.0f;
};
