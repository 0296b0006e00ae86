// The dialog box's pictures (media/images/dialog/): the speech bubble with its portrait well on the
// left or the right, the line under the speaker's name and the two frames of the blinking confirm button.
#include "GuiPainter.h"
#include "MediaGenerator.h"

#include "render/PngWriter.h"

#include <string>

namespace {

constexpr int kBubbleWidth = 650;
constexpr int kBubbleHeight = 150;
constexpr float kWellInset = 20.0f;
constexpr float kWellSize = 108.0f;

const Rgba kBubblePaper {250, 238, 214, 255};
const Rgba kBubbleEdge {129, 82, 64, 255};
const Rgba kWellShade {222, 196, 164, 255};

// The portrait well sits where the box draws the portrait: 20 px in from the top and the near side.
Picture PaintBubble(bool portraitLeft)
{
    Picture pic(kBubbleWidth, kBubbleHeight);
    const float w = static_cast<float>(kBubbleWidth);
    const float h = static_cast<float>(kBubbleHeight);
    pic.FillRoundRect(0.0f, 0.0f, w, h, 18.0f, kBubbleEdge);
    pic.FillGradient(4.0f, 4.0f, w - 4.0f, h - 4.0f, Shade(kBubblePaper, 1.03f), Shade(kBubblePaper, 0.93f));
    pic.RoundCorners(18.0f);
    pic.Frame(0.0f, 0.0f, w, h, 4.0f, 18.0f, kBubbleEdge);
    pic.Frame(8.0f, 8.0f, w - 8.0f, h - 8.0f, 1.5f, 12.0f, Shade(kBubbleEdge, 1.6f));
    const float wellX = portraitLeft ? kWellInset : w - kWellInset - kWellSize;
    pic.FillRoundRect(wellX - 3.0f, kWellInset - 3.0f, wellX + kWellSize + 3.0f, kWellInset + kWellSize + 3.0f, 10.0f,
                      kBubbleEdge);
    pic.FillRoundRect(wellX, kWellInset, wellX + kWellSize, kWellInset + kWellSize, 8.0f, kWellShade);
    return pic;
}

Picture PaintUnderline()
{
    Picture pic(230, 4);
    for (int x = 0; x < pic.Width(); ++x) {
        // Strong under the name, fading out to the right.
        const float t = static_cast<float>(x) / static_cast<float>(pic.Width());
        const Rgba c = WithAlpha(kBubbleEdge, static_cast<uint8_t>(255.0f * (1.0f - t * t)));
        for (int y = 0; y < pic.Height(); ++y) {
            pic.Set(x, y, c);
        }
    }
    return pic;
}

// A round button with a downward arrow; the second frame is lit and its arrow a little lower.
Picture PaintSkipButton(bool lit)
{
    Picture pic(40, 40);
    const Rgba face = lit ? Rgba {236, 170, 72, 255} : Rgba {201, 132, 58, 255};
    pic.FillEllipse(20.0f, 20.0f, 19.0f, 19.0f, kBubbleEdge);
    pic.FillEllipse(20.0f, 20.0f, 16.0f, 16.0f, face);
    const float drop = lit ? 3.0f : 0.0f;
    pic.FillTriangle(12.0f, 15.0f + drop, 28.0f, 15.0f + drop, 20.0f, 26.0f + drop, Rgba {255, 250, 236, 255});
    return pic;
}

bool WriteDialogImages(const std::string& mediaRoot)
{
    const std::string folder = mediaRoot + "/images/dialog/";
    struct Output {
        const char* file;
        Picture picture;
    };
    const Output outputs[] = {
        {"speech_dialog_left_background.png", PaintBubble(true)},
        {"speech_dialog_right_background.png", PaintBubble(false)},
        {"dialog_speaker_name_underline.png", PaintUnderline()},
        {"speech_dialog_skip_button_1.png", PaintSkipButton(false)},
        {"speech_dialog_skip_button_2.png", PaintSkipButton(true)},
    };
    bool ok = true;
    for (const Output& out : outputs) {
        ok = WritePng(folder + out.file, out.picture.Pixels(), out.picture.Width(), out.picture.Height()) && ok;
    }
    return ok;
}

} // namespace

ORVANE_MEDIA_GENERATOR("dialog images", WriteDialogImages);
