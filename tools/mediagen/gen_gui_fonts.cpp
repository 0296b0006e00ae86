// The four GUI fonts. Their original faces aren't ours to ship, so free fonts from Debian's font
// packages (fonts-liberation, fonts-dejavu-core) stand in under the file names the game loads.
#include "GuiFontFiles.h"
#include "MediaGenerator.h"

#include <filesystem>
#include <iostream>
#include <cstring>
#include <system_error>

namespace {

struct FontCopy {
    const char* target;
    const char* source;
};

const FontCopy kFonts[] = {
    {"arial.ttf", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
    {"EquipmentPro.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"screenloggercoolot.ttf", "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"},
    // Outlined text draws this face under screenloggercoolot at the same point: it must advance alike,
    // or the under copy drifts off and shows as a second, shifted text.
    {"screenloggercoolbackot.ttf", "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"},
};

} // namespace

const char* GuiFontSourcePath(const char* target)
{
    for (const FontCopy& font : kFonts) {
        if (std::strcmp(font.target, target) == 0) {
            return font.source;
        }
    }
    return nullptr;
}

namespace {

bool CopyGuiFonts(const std::string& mediaRoot)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(mediaRoot) / "fonts";
    std::error_code ec;
    fs::create_directories(folder, ec);
    bool ok = true;
    for (const FontCopy& font : kFonts) {
        fs::copy_file(font.source, folder / font.target, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::cerr << "mediagen: can't copy " << font.source << " to " << (folder / font.target).string() << ": "
                      << ec.message() << " (install fonts-liberation and fonts-dejavu-core)" << std::endl;
            ok = false;
        }
    }
    return ok;
}

} // namespace

ORVANE_MEDIA_GENERATOR("gui_fonts", CopyGuiFonts);
