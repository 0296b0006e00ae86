#pragma once
// The GPU drawing layer: builds each frame's triangles into one draw list of the immediate-mode GUI
// library and renders it with that library's OpenGL 3 renderer. Only this class's .cpp includes the
// library. Without a GPU (tests, benchmarks) it builds the same draw list and skips every GL call;
// images are then decoded and numbered but not uploaded.
//
// Fonts are baked at 18, 36 and 72 px into one atlas (Latin-1, Latin Extended-A and general
// punctuation beyond ASCII) before the first frame; a text is drawn from the smallest base at or
// above its size, scaled down (scaling up blurs, shrinking a base below ~0.3x breaks glyphs).

#include "core/GuiImageLoader.h"
#include "gui/GuiCanvas.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct ImDrawList;
struct ImDrawListSharedData;
struct ImFont;
struct ImFontAtlas;
struct ImGuiContext;

class ImGuiCanvas final : public GuiCanvas, public GuiImageLoader {
public:
    static constexpr int kFontBaseCount = 3;
    static constexpr float kFontBaseSizes[kFontBaseCount] = {18.0f, 36.0f, 72.0f};

    // With gpu set, a GL 3.3 context must be current for the life of the canvas.
    explicit ImGuiCanvas(bool gpu);
    ~ImGuiCanvas() override;
    ImGuiCanvas(const ImGuiCanvas&) = delete;
    ImGuiCanvas& operator=(const ImGuiCanvas&) = delete;

    // Adds a TrueType font under a name; false (and no font) when the file is missing or isn't a
    // font. Fonts can only be added before BuildFonts.
    bool AddFont(const std::string& name, const std::string& path);
    // Bakes every added font into the atlas and, with a GPU, uploads it.
    bool BuildFonts();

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

    // PNG (or any format the image decoder reads) into an RGBA texture with nearest sampling.
    bool LoadImage(const std::string& path, int& imageHandle) override;
    void DeleteImage(int imageHandle) override;
    // Keeps the pixels of a planned file until its last planned load has used them.
    void PlanImageLoads(const std::vector<std::string>& paths) override;
    std::string LoadFailureReason() const override { return m_loadFailure; }
    // The largest width or height of a GUI image: a larger one is refused from its header, before
    // its pixels are decoded.
    static constexpr int kMaxImageSide = 8192;
    // Image files decoded since the canvas was made, and the bytes of the RGBA images it holds.
    int DecodedImageCount() const { return m_decodeCount; }
    size_t ImageBytes() const;

    // The draw list of the frame being built (or of the last frame); for tests and benchmarks.
    const ImDrawList* DrawList() const { return m_drawList; }
    int VertexCount() const;
    // The atlas texture id the draw list's text commands use.
    void* FontTextureId() const;
    void* ImageTextureId(int image) const;

private:
    struct FontEntry {
        std::string name;
        ImFont* bases[kFontBaseCount] = {};
    };
    struct ImageEntry {
        unsigned texture = 0;
        int width = 0;
        int height = 0;
    };
    struct DecodedImage {
        unsigned char* pixels = nullptr;   // the decoder's buffer
        int width = 0;
        int height = 0;
    };

    // Uploads (or, without a GPU, numbers) one RGBA image; 0 when that fails.
    int CreateImage(const unsigned char* pixels, int width, int height);

    void UploadFontTexture();
    const FontEntry* FindFont(const char* font) const;
    const ImFont* PickBase(const FontEntry& entry, float size) const;

    bool m_gpu;
    bool m_fontsBuilt = false;
    bool m_scissorActive = false;
    float m_width = 0.0f;
    float m_height = 0.0f;
    int m_nextImage = 1;
    ImFontAtlas* m_atlas = nullptr;
    // The library's context gets an atlas of its own: its renderer would otherwise upload ours as RGBA.
    ImFontAtlas* m_contextAtlas = nullptr;
    unsigned m_fontTexture = 0;
    ImGuiContext* m_context = nullptr;
    ImDrawListSharedData* m_sharedData = nullptr;
    ImDrawList* m_drawList = nullptr;
    std::vector<FontEntry> m_fonts;
    std::vector<std::unique_ptr<std::vector<unsigned char>>> m_fontFiles;
    std::unordered_map<int, ImageEntry> m_images;
    std::unordered_map<std::string, int> m_plannedLoads;       // loads still to come, by path
    std::unordered_map<std::string, DecodedImage> m_keptImages; // decoded files with loads to come
    int m_decodeCount = 0;
    std::string m_loadFailure;   // why the last LoadImage failed, when its size was the reason
};
