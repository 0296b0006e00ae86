/*
 * Turns the GUI's draw calls into a single ImGui draw list and, when built with a GPU, renders it
 * through the OpenGL3 backend under a private ImGui context; without one the list is still filled,
 * so VertexCount can be read, and image handles come from a counter. Fonts are checked and added
 * at several base sizes by AddFont, then baked once by BuildFonts, which BeginFrame calls if
 * needed; after that AddFont refuses. PlanImageLoads says how often each path will be loaded, so
 * LoadImage keeps decoded pixels for a later load of the same file. A frame runs BeginFrame, then
 * any draw calls, then EndFrame.
 */
#include "gui/ImGuiCanvas.h"

#include "gui/FontFileCheck.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_opengl3.h>

#include <stb_image.h>

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The code points the font check walks, as the atlas builder takes them.
const ImWchar kGlyphRanges[] = {kGuiFontCodePoints[0].first, kGuiFontCodePoints[0].last, kGuiFontCodePoints[1].first,
                                kGuiFontCodePoints[1].last,  kGuiFontCodePoints[2].first, kGuiFontCodePoints[2].last,
                                0};
// The table above spells out exactly three ranges, so this stops the build if kGuiFontCodePoints
// gains or loses one, keeping the atlas and the font check on the same code points.
static_assert(std::size(kGuiFontCodePoints) == 3);

// Each channel is clamped to 0..1 and rounded to the nearest byte: 0.5 gives 0.5 * 255 + 0.5 =
// 128, and 1.2 gives 255.
ImU32 ToColour(const GuiColour& c)
{
    auto channel = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return static_cast<ImU32>(v * 255.0f + 0.5f);
    };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

// The GL texture name travels in the pointer-sized id through intptr_t, so it converts back
// unchanged, and name 0 becomes a null id.
ImTextureID ToTextureId(unsigned texture)
{
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture));
}

// A new texture, bound, sampled with the filter both ways.
GLuint CreateBoundTexture(GLint filter)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return texture;
}

} // namespace

// The atlas and shared data belong to the canvas, not to any ImGui context, and the draw list is
// built on that shared data.
ImGuiCanvas::ImGuiCanvas(bool gpu)
    : m_gpu(gpu)
{
    m_atlas = new ImFontAtlas();
    m_atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight | ImFontAtlasFlags_NoMouseCursors;
    m_sharedData = new ImDrawListSharedData();
    // The draw list has no context to take tessellation and antialiasing settings from, so they
    // are set on the shared data here.
    m_sharedData->CurveTessellationTol = 1.25f;
    m_sharedData->SetCircleTessellationMaxError(0.3f);
    m_sharedData->InitialFlags = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedLinesUseTex |
                                 ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AllowVtxOffset;
    m_drawList = new ImDrawList(m_sharedData);
    if (m_gpu) {
        // The library's context only carries the renderer; no windows, no settings file, no log.
        ImGuiContext* previous = ImGui::GetCurrentContext();
        // The context gets an atlas of its own, so it never owns m_atlas; the backend's font
        // texture made from it is destroyed in BuildFonts.
        m_contextAtlas = new ImFontAtlas();
        m_context = ImGui::CreateContext(m_contextAtlas);
        ImGui::SetCurrentContext(m_context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        ImGui_ImplOpenGL3_Init("#version 330 core");
        // Putting back the caller's context leaves their ImGui state as it was; when there was
        // none, the new context stays current.
        ImGui::SetCurrentContext(previous ? previous : m_context);
    }
}

ImGuiCanvas::~ImGuiCanvas()
{
    // An empty plan frees any decoded pixels still kept for planned loads.
    PlanImageLoads({});
    if (m_gpu) {
        for (const auto& image : m_images) {
            GLuint texture = image.second.texture;
            glDeleteTextures(1, &texture);
        }
        if (m_fontTexture != 0) {
            GLuint texture = m_fontTexture;
            glDeleteTextures(1, &texture);
        }
        // The backend keeps its state in the current context, so it is shut down with this
        // canvas's context current.
        ImGui::SetCurrentContext(m_context);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(m_context);
        delete m_contextAtlas;
    }
    // The draw list points at the shared data, so it is deleted first.
    delete m_drawList;
    delete m_sharedData;
    delete m_atlas;
}

bool ImGuiCanvas::AddFont(const std::string& name, const std::string& path)
{
    // Fonts can only be added before the atlas is baked, and a name already taken is refused, so
    // the first file given for a name stays.
    if (m_fontsBuilt || FindFont(name.c_str())) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::printf("[ERROR] Could not load font '%s': %s can't be read; its texts will not show.\n", name.c_str(),
                    path.c_str());
        std::fflush(stdout);
        return false;
    }
    // The bytes live in their own heap vector so their address does not move when m_fontFiles
    // grows; the atlas keeps pointers into them.
    auto data = std::make_unique<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                             std::istreambuf_iterator<char>());
    // The atlas builder trusts every offset in the file: a cut or damaged font must not reach it.
    std::string reason;
    if (!CheckFontFile(data->data(), data->size(), kGuiFontCodePoints, reason)) {
        std::printf("[ERROR] Could not load font '%s': %s is not a TrueType font the game can read (%s); its texts "
                    "will not show.\n",
                    name.c_str(), path.c_str(), reason.c_str());
        std::fflush(stdout);
        return false;
    }
    FontEntry entry;
    entry.name = name;
    for (int i = 0; i < kFontBaseCount; ++i) {
        ImFontConfig config;
        // All base sizes share one copy of the file, which the canvas keeps in m_fontFiles rather
        // than the atlas freeing it.
        config.FontDataOwnedByAtlas = false;
        config.OversampleH = 2;
        config.OversampleV = 1;
        std::snprintf(config.Name, sizeof(config.Name), "%s %.0fpx", name.c_str(), kFontBaseSizes[i]);
        // Each base size is baked as its own font; PickBase later chooses one for a requested
        // size.
        entry.bases[i] = m_atlas->AddFontFromMemoryTTF(data->data(), static_cast<int>(data->size()),
                                                       kFontBaseSizes[i], &config, kGlyphRanges);
    }
    m_fontFiles.push_back(std::move(data));
    m_fonts.push_back(entry);
    return true;
}

bool ImGuiCanvas::BuildFonts()
{
    if (m_fontsBuilt) {
        return true;
    }
    if (m_atlas->Fonts.Size == 0) {
        m_atlas->AddFontDefault(); // keeps the atlas's white pixel and line textures for shapes
    }
    // On failure m_fontsBuilt stays false, so BeginFrame tries again on every frame.
    if (!m_atlas->Build()) {
        return false;
    }
    m_fontsBuilt = true;
    if (m_gpu) {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(m_context);
        ImGui_ImplOpenGL3_NewFrame(); // creates the shader and buffers
        ImGui_ImplOpenGL3_DestroyFontsTexture(); // the context's own atlas is never drawn with
        ImGui::SetCurrentContext(previous);
        m_contextAtlas->Clear();
        UploadFontTexture();
    }
    // Shapes sample the atlas's white pixel and line texels, so the shared data takes their
    // coordinates from the baked atlas.
    m_sharedData->TexUvWhitePixel = m_atlas->TexUvWhitePixel;
    m_sharedData->TexUvLines = m_atlas->TexUvLines;
    // Fonts[0] exists even with no added fonts, because of the default font added above.
    m_sharedData->Font = m_atlas->Fonts[0];
    m_sharedData->FontSize = m_atlas->Fonts[0]->FontSize;
    // Glyph tables stay; the pixels are on the GPU (or not needed without one).
    m_atlas->ClearTexData();
    return true;
}

void ImGuiCanvas::UploadFontTexture()
{
    // One byte a texel, read back as white with that alpha: what the library's RGBA upload gives, at a
    // quarter of the size and without converting the atlas first.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    m_atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
    GLint previous = 0;
    GLint previousAlignment = 4;
    // The current binding and unpack alignment are saved so the upload leaves the caller's GL
    // state as it found it.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    const GLuint texture = CreateBoundTexture(GL_LINEAR);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // Row length 0 means rows are read tightly packed at the texture's width.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows of one-byte texels need not be a multiple of four bytes long, so alignment must be 1
    // during the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    m_fontTexture = texture;
    // Glyph draw commands and the texture BeginFrame pushes both use this id.
    m_atlas->SetTexID(ToTextureId(texture));
}

int ImGuiCanvas::VertexCount() const
{
    return m_drawList->VtxBuffer.Size;
}

void* ImGuiCanvas::FontTextureId() const
{
    return m_atlas->TexID;
}

void* ImGuiCanvas::ImageTextureId(int image) const
{
    // An unknown handle gives a null id.
    const auto it = m_images.find(image);
    return it == m_images.end() ? nullptr : ToTextureId(it->second.texture);
}

const ImGuiCanvas::FontEntry* ImGuiCanvas::FindFont(const char* font) const
{
    if (!font) {
        return nullptr;
    }
    for (const FontEntry& entry : m_fonts) {
        if (entry.name == font) {
            return &entry;
        }
    }
    return nullptr;
}

// Takes the first base at least as large as the size asked for, so glyphs are scaled down rather
// than up, provided kFontBaseSizes ascends; anything larger than every base uses the last one.
const ImFont* ImGuiCanvas::PickBase(const FontEntry& entry, float size) const
{
    for (int i = 0; i < kFontBaseCount; ++i) {
        if (kFontBaseSizes[i] >= size) {
            return entry.bases[i];
        }
    }
    return entry.bases[kFontBaseCount - 1];
}

// Negative sizes clamp to 0. The clip and texture stacks start over with the full window and the
// font texture, so no scissor from the last frame is still pushed.
void ImGuiCanvas::BeginFrame(float width, float height)
{
    if (!m_fontsBuilt) {
        BuildFonts();
    }
    m_width = std::max(width, 0.0f);
    m_height = std::max(height, 0.0f);
    m_sharedData->ClipRectFullscreen = ImVec4(0.0f, 0.0f, m_width, m_height);
    m_drawList->_ResetForNewFrame();
    m_drawList->PushClipRectFullScreen();
    m_drawList->PushTextureID(m_atlas->TexID);
    m_scissorActive = false;
}

void ImGuiCanvas::EndFrame()
{
    // Nothing is rendered without a GPU, with an empty command list, or with a window of zero
    // width or height.
    if (!m_gpu || m_drawList->CmdBuffer.Size == 0 || m_width <= 0.0f || m_height <= 0.0f) {
        return;
    }
    ImDrawList* lists[1] = {m_drawList};
    // One list, origin 0,0 and scale 1, so the canvas's window-pixel coordinates reach the backend
    // unchanged.
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    data.TotalVtxCount = m_drawList->VtxBuffer.Size;
    data.TotalIdxCount = m_drawList->IdxBuffer.Size;
    data.DisplayPos = ImVec2(0.0f, 0.0f);
    data.DisplaySize = ImVec2(m_width, m_height);
    data.FramebufferScale = ImVec2(1.0f, 1.0f);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // The backend reads its state from the current context, so this canvas's context is current
    // only for the call.
    ImGui::SetCurrentContext(m_context);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    ImGui::SetCurrentContext(previous);
}

bool ImGuiCanvas::HasFont(const char* font) const
{
    return FindFont(font) != nullptr;
}

float ImGuiCanvas::LineHeight(const char* font, float size) const
{
    // The baked fonts scale ascender - descender to their pixel size, so a line is size high.
    return FindFont(font) && size > 0.0f ? size : 0.0f;
}

float ImGuiCanvas::TextAdvance(const char* font, float size, const char* begin, const char* end) const
{
    const FontEntry* entry = FindFont(font);
    // An unknown font, null text, a size of 0 or less, or fonts not yet baked measure 0, so
    // BreakTextRow then fits every word on a row of width 0 or more.
    if (!entry || !begin || size <= 0.0f || !m_fontsBuilt) {
        return 0.0f;
    }
    // Measured at the requested size with the chosen base and no wrap width.
    return PickBase(*entry, size)->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end).x;
}

void ImGuiCanvas::Text(const char* font, float size, const GuiColour& colour, float x, float y,
                       const char* begin, const char* end, GuiTextAlign align)
{
    const FontEntry* entry = FindFont(font);
    if (!entry || !begin || begin == end || size <= 0.0f || !m_fontsBuilt) {
        return;
    }
    const ImFont* base = PickBase(*entry, size);
    float left = x;
    // Centred text has x as its middle and right-aligned text has x as its right edge: for a 40 px
    // text at x = 100, left is 80 or 60.
    if (align != GUI_TEXT_ALIGN__LEFT) {
        const float width = base->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end).x;
        left = align == GUI_TEXT_ALIGN__CENTRE ? x - width * 0.5f : x - width;
    }
    // The library draws a line from its top; ours stands on its bottom edge.
    m_drawList->AddText(base, size, ImVec2(left, y - size), ToColour(colour), begin, end);
}

void ImGuiCanvas::Image(int image, float x, float y, float w, float h, float alpha)
{
    const auto it = m_images.find(image);
    if (it == m_images.end() || alpha <= 0.0f) {
        return;
    }
    // White tint keeps the image's colours; alpha above 1 clamps and is rounded to a byte, so 0.5
    // gives 128.
    const ImU32 tint = IM_COL32(255, 255, 255, static_cast<int>(std::min(alpha, 1.0f) * 255.0f + 0.5f));
    // The whole texture is stretched over the w by h rectangle.
    m_drawList->AddImage(ToTextureId(it->second.texture), ImVec2(x, y), ImVec2(x + w, y + h), ImVec2(0, 0),
                         ImVec2(1, 1), tint);
}

void ImGuiCanvas::FillRect(float x, float y, float w, float h, const GuiColour& colour)
{
    m_drawList->AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + h), ToColour(colour));
}

void ImGuiCanvas::FillConvexPolygon(const float* xy, int count, const GuiColour& colour)
{
    if (!xy || count < 3) {
        return;
    }
    // The floats are read as count x,y pairs laid out like ImVec2.
    m_drawList->AddConvexPolyFilled(reinterpret_cast<const ImVec2*>(xy), count, ToColour(colour));
}

void ImGuiCanvas::StrokePolyline(const float* xy, int count, float width, const GuiColour& colour)
{
    if (!xy || count < 2) {
        return;
    }
    // With no closing flag the last point is not joined back to the first.
    m_drawList->AddPolyline(reinterpret_cast<const ImVec2*>(xy), count, ToColour(colour), ImDrawFlags_None, width);
}

void ImGuiCanvas::Scissor(float x, float y, float w, float h)
{
    // Scissors do not nest: a new one replaces the last, and it is not intersected with the
    // current clip. A negative width or height clamps to an empty rectangle.
    if (m_scissorActive) {
        m_drawList->PopClipRect();
    }
    m_drawList->PushClipRect(ImVec2(x, y), ImVec2(x + std::max(w, 0.0f), y + std::max(h, 0.0f)), false);
    m_scissorActive = true;
}

void ImGuiCanvas::ResetScissor()
{
    if (m_scissorActive) {
        m_drawList->PopClipRect();
        m_scissorActive = false;
    }
}

// With a GPU the handle is the texture name; without one it is the next counter value. A name of 0
// counts as failure and nothing is recorded.
int ImGuiCanvas::CreateImage(const unsigned char* pixels, int width, int height)
{
    ImageEntry entry;
    entry.width = width;
    entry.height = height;
    if (m_gpu) {
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        // GUI images stay sharp when scaled: no smoothing, no mipmaps.
        const GLuint texture = CreateBoundTexture(GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // RGBA rows are four bytes a pixel; alignment 1 lets the upload read them tightly packed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        entry.texture = texture;
    } else {
        entry.texture = static_cast<unsigned>(m_nextImage++);
    }
    if (entry.texture == 0) {
        return 0;
    }
    const int handle = static_cast<int>(entry.texture);
    // m_images maps each handle to its texture and size, which ImageBytes and DeleteImage use.
    m_images[handle] = entry;
    return handle;
}

bool ImGuiCanvas::LoadImage(const std::string& path, int& imageHandle)
{
    // A failed load leaves handle 0; m_loadFailure gets a reason only when the image is too large.
    imageHandle = 0;
    m_loadFailure.clear();
    int usesLeft = 0;
    // Each load of a planned path uses up one planned use, whether it succeeds or not; usesLeft
    // above 0 means more loads of the file follow.
    if (auto planned = m_plannedLoads.find(path); planned != m_plannedLoads.end()) {
        usesLeft = --planned->second;
        if (usesLeft <= 0) {
            m_plannedLoads.erase(planned);
        }
    }
    DecodedImage decoded;
    // Pixels kept by an earlier load of the same path are taken over, so no decode happens and
    // m_decodeCount stays as it is.
    if (auto kept = m_keptImages.find(path); kept != m_keptImages.end()) {
        decoded = kept->second;
        m_keptImages.erase(kept);
    } else {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            return false;
        }
        // The header tells the size; an image too large for the GUI is never decoded.
        int width = 0;
        int height = 0;
        int channels = 0;
        // stb puts the file back where it was after reading the header, so the decode below reads
        // the whole file; if the header can't be read, the decode is still tried.
        if (stbi_info_from_file(file, &width, &height, &channels) && (width > kMaxImageSide || height > kMaxImageSide)) {
            std::fclose(file);
            m_loadFailure = "It is " + std::to_string(width) + " x " + std::to_string(height) +
                            " px; the GUI takes at most " + std::to_string(kMaxImageSide) + " px a side.";
            return false;
        }
        // Asking for 4 channels makes every image RGBA whatever the file holds; channels only gets
        // the file's own count.
        decoded.pixels = stbi_load_from_file(file, &decoded.width, &decoded.height, &channels, 4);
        std::fclose(file);
        if (!decoded.pixels) {
            return false;
        }
        ++m_decodeCount;
    }
    // Kept pixels stay cached even if creating the image fails, so the next planned load can still
    // use them.
    imageHandle = CreateImage(decoded.pixels, decoded.width, decoded.height);
    if (usesLeft > 0) {
        m_keptImages[path] = decoded;   // a later load of the same file takes these pixels
    } else {
        stbi_image_free(decoded.pixels);
    }
    return imageHandle != 0;
}

// Listing a path twice gives it a count of 2: the first load drops it to 1 and keeps the pixels,
// and the second takes them, drops it to 0 and frees them after upload. A new plan drops the old
// one and frees anything it kept.
void ImGuiCanvas::PlanImageLoads(const std::vector<std::string>& paths)
{
    for (auto& kept : m_keptImages) {
        stbi_image_free(kept.second.pixels);
    }
    m_keptImages.clear();
    m_plannedLoads.clear();
    for (const std::string& path : paths) {
        ++m_plannedLoads[path];
    }
}

size_t ImGuiCanvas::ImageBytes() const
{
    size_t bytes = 0;
    for (const auto& image : m_images) {
        // Counted as four bytes a pixel, the decoded RGBA size: a 256 x 128 image adds 131072.
        bytes += static_cast<size_t>(image.second.width) * static_cast<size_t>(image.second.height) * 4;
    }
    return bytes;
}

// Unknown handles are ignored; without a GPU only the record is removed.
void ImGuiCanvas::DeleteImage(int imageHandle)
{
    const auto it = m_images.find(imageHandle);
    if (it == m_images.end()) {
        return;
    }
    if (m_gpu) {
        GLuint texture = it->second.texture;
        glDeleteTextures(1, &texture);
    }
    m_images.erase(it);
}
