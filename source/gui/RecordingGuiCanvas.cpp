/*
 * Implements GuiCanvas and GuiImageLoader by appending one GuiDrawCall per drawing call to m_calls
 * and by logging image loads and deletes. A list of font names decides which texts count.
 * BeginFrame empties m_calls, so after EndFrame they hold exactly that frame's calls. Metrics come
 * from m_metrics when it is set; otherwise each code point advances half the size and a line is
 * one size high.
 */
#include "gui/RecordingGuiCanvas.h"

#include <algorithm>
#include <cstring>

namespace {

// Code points of a UTF-8 run: every byte that doesn't continue a sequence starts one.
int CountCodePoints(const char* begin, const char* end)
{
    int n = 0;
    for (const char* p = begin; p < end; ++p) {
        // Continuation bytes have the form 10xxxxxx; "é" is two bytes but counts once.
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

} // namespace

RecordingGuiCanvas::RecordingGuiCanvas()
    : m_fonts {"arial", "screenloggercoolot", "screenloggercoolbackot", "memo"}
{
}

void RecordingGuiCanvas::AddFont(const std::string& name)
{
    // Adding a font already listed does nothing, so the list stays free of duplicates.
    if (std::find(m_fonts.begin(), m_fonts.end(), name) == m_fonts.end()) {
        m_fonts.push_back(name);
    }
}

void RecordingGuiCanvas::RemoveFont(const std::string& name)
{
    // Removes every copy of the name; an unknown name leaves the list unchanged.
    m_fonts.erase(std::remove(m_fonts.begin(), m_fonts.end(), name), m_fonts.end());
}

void RecordingGuiCanvas::BeginFrame(float width, float height)
{
    // Clearing here rather than in EndFrame keeps the last frame's calls readable after it ends.
    m_calls.clear();
    m_inFrame = true;
    m_width = width;
    m_height = height;
}

void RecordingGuiCanvas::EndFrame()
{
    m_inFrame = false;
    ++m_frames;
}

bool RecordingGuiCanvas::HasFont(const char* font) const
{
    return font && std::find(m_fonts.begin(), m_fonts.end(), font) != m_fonts.end();
}

float RecordingGuiCanvas::LineHeight(const char* font, float size) const
{
    // The metrics canvas is only asked about fonts this canvas also lists; an unknown or null font
    // gives height 0.
    if (m_metrics && HasFont(font)) {
        return m_metrics->LineHeight(font, size);
    }
    return HasFont(font) ? size : 0.0f;
}

float RecordingGuiCanvas::TextAdvance(const char* font, float size, const char* begin, const char* end) const
{
    if (!HasFont(font) || !begin) {
        return 0.0f;
    }
    if (m_metrics) {
        return m_metrics->TextAdvance(font, size, begin, end);
    }
    // A null end measures up to the terminating NUL. Example: "abc" at size 20 gives 3 * 20 * 0.5
    // = 30.
    return CountCodePoints(begin, end ? end : begin + std::strlen(begin)) * size * 0.5f;
}

void RecordingGuiCanvas::Text(const char* font, float size, const GuiColour& colour, float x, float y,
                              const char* begin, const char* end, GuiTextAlign align)
{
    // Unlike the other draw calls, a text with an unknown font or a null begin records nothing.
    if (!HasFont(font) || !begin) {
        return;
    }
    GuiDrawCall call;
    call.kind = GUI_DRAW_KIND__TEXT;
    call.font = font;
    call.size = size;
    call.colour = colour;
    call.x = x;
    call.y = y;
    call.text.assign(begin, end);
    call.align = align;
    m_calls.push_back(std::move(call));
}

void RecordingGuiCanvas::Image(int image, float x, float y, float w, float h, float alpha)
{
    GuiDrawCall call;
    call.kind = GUI_DRAW_KIND__IMAGE;
    call.image = image;
    call.x = x;
    call.y = y;
    call.w = w;
    call.h = h;
    call.alpha = alpha;
    m_calls.push_back(std::move(call));
}

void RecordingGuiCanvas::FillRect(float x, float y, float w, float h, const GuiColour& colour)
{
    GuiDrawCall call;
    call.kind = GUI_DRAW_KIND__RECT;
    call.x = x;
    call.y = y;
    call.w = w;
    call.h = h;
    call.colour = colour;
    m_calls.push_back(std::move(call));
}

void RecordingGuiCanvas::FillConvexPolygon(const float* xy, int count, const GuiColour& colour)
{
    GuiDrawCall call;
    call.kind = GUI_DRAW_KIND__POLYGON;
    call.colour = colour;
    // A null array or a non-positive count still records the call, with no points; otherwise 2 *
    // count floats are copied as x,y pairs.
    if (xy && count > 0) {
        call.points.assign(xy, xy + 2 * count);
    }
    m_calls.push_back(std::move(call));
}

void RecordingGuiCanvas::StrokePolyline(const float* xy, int count, float width, const GuiColour& colour)
{
    GuiDrawCall call;
    call.kind = GUI_DRAW_KIND__POLYLINE;
    call.colour = colour;
    call.w = width;
    if (xy && count > 0) {
        call.points.assign(xy, xy + 2 * count);
    }
    m_calls.push_back(std::move(call));
}

void RecordingGuiCanvas::Scissor(float x, float y, float w, float h)
{
    GuiDrawCall call;
    call.kind = GUI_DRAW_KIND__SCISSOR;
    call.x = x;
    call.y = y;
    call.w = w;
    call.h = h;
    m_calls.push_back(std::move(call));
}

void RecordingGuiCanvas::ResetScissor()
{
    GuiDrawCall call;
    call.kind = GUI_DRAW_KIND__RESET_SCISSOR;
    m_calls.push_back(std::move(call));
}

bool RecordingGuiCanvas::LoadImage(const std::string& path, int& imageHandle)
{
    // The path is logged before the missing check, so failed loads appear in m_loadedPaths too.
    m_loadedPaths.push_back(path);
    if (std::find(m_missingImages.begin(), m_missingImages.end(), path) != m_missingImages.end()) {
        imageHandle = 0;
        return false;
    }
    // Handles count up from m_nextImage and are never handed out twice, even after DeleteImage.
    imageHandle = m_nextImage++;
    return true;
}

void RecordingGuiCanvas::DeleteImage(int imageHandle)
{
    // Only logs the handle; nothing else changes.
    m_deletedImages.push_back(imageHandle);
}
