#pragma once
// What the GUI benchmarks share: the build tree's media folder, the game's four fonts on a canvas, and
// small solid images to load.

#include "gui/ImGuiCanvas.h"

#include <filesystem>
#include <fstream>

namespace guibench {

// The build tree's media/ (the bench executable lives in <build>/bench/).
inline std::filesystem::path MediaFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "media";
}

// The four fonts of the game under their GUI names; BuildFonts is left to the caller.
inline void AddGameFonts(ImGuiCanvas& canvas)
{
    const std::filesystem::path fonts = MediaFolder() / "fonts";
    canvas.AddFont("arial", (fonts / "arial.ttf").string());
    canvas.AddFont("screenloggercoolot", (fonts / "screenloggercoolot.ttf").string());
    canvas.AddFont("screenloggercoolbackot", (fonts / "screenloggercoolbackot.ttf").string());
    canvas.AddFont("memo", (fonts / "EquipmentPro.ttf").string());
}

// A small binary PPM, which the image decoder reads like a PNG.
inline void WritePpm(const std::filesystem::path& path, int w, int h, unsigned char shade)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (int i = 0; i < w * h; ++i) {
        const unsigned char rgb[3] = {shade, static_cast<unsigned char>(255 - shade), 128};
        out.write(reinterpret_cast<const char*>(rgb), 3);
    }
}

} // namespace guibench
