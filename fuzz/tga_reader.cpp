// The TGA reader over arbitrary bytes: it must stay inside its buffers and either decode an image of
// the size it reports or refuse the file.
#include "render/TgaImage.h"
#include "RefusalReason.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    std::string error;
    if (DecodeTga(data, size, pixels, width, height, &error)) {
        if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * 4) {
            std::abort();
        }
        // Touch every decoded byte so the sanitizer sees any that were never written.
        unsigned sum = 0;
        for (unsigned char p : pixels) sum += p;
        (void)sum;
    } else if (!IsPrintableReason(error) || !pixels.empty()) {
        std::abort();
    }
    return 0;
}
