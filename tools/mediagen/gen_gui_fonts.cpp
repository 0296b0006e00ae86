// The four GUI fonts. Their original faces aren't ours to ship, so free fonts from Debian's font
// packages (fonts-liberation) stand in under the file names the game loads. The screens were laid out
// for narrow faces: the body and title texts take Liberation Sans Narrow, whose widths fit the columns,
// rows and buttons they are drawn in (tests/gui/text_fit_test.cpp measures them); a regular-width face
// ran "Intelligence" into its value and the option labels under their switches.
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
    {"EquipmentPro.ttf", "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf"},
    {"screenloggercoolot.ttf", "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf"},
    // Outlined text draws this face under screenloggercoolot at the same point: it must advance alike,
    // or the under copy drifts off and shows as a second, shifted text.
    {"screenloggercoolbackot.ttf", "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf"},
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
                      << ec.message() << " (install fonts-liberation)" << std::endl;
            ok = false;
        }
    }
    return ok;
}

} // namespace

ORVANE_MEDIA_GENERATOR("gui_fonts", CopyGuiFonts);
