#pragma once
// The 2D portrait part images: transparent layers on one square that build a face in the order the
// portrait draws them (background, outlines, wings, face, top, hair, hat, accessory), and the ten
// whole painted portraits.

#include "GuiPainter.h"

#include <string>

// file is relative to media/assets/lumexbuddies/2d_portraits/ ("hair/plain_black_cap.png").
Picture PaintPortraitPart(const std::string& file, int width, int height);
// A whole portrait with its own background for the collection id.
Picture PaintGodlyPortrait(const std::string& id, int width, int height);
