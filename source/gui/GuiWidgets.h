#pragma once
// The retained GUI elements: the named buttons and sliders of the open GUI pages. Rectangles are in
// window pixels (top-left origin, y down) before the GUI origin is added.

#include "gui/GuiEnums.h"

#include <cstdint>
#include <string>

struct GuiButton {
    uint8_t removalMark = 0;
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    int imageNormal = -1;
    int imageHover = -1;
    int imagePressed = -1;
    int imageDisabled = -1;
    const float* alpha = nullptr; // the fade alpha of the button's panel
    int state = GUI_ELEMENT_STATE__NORMAL;
    int index = -1;               // row, tab or slot in its menu; -1 for none
    int page = GUI_PAGE__NONE;
    int action = GUI_BUTTON_ACTION__NONE;
};

struct GuiSlider {
    uint8_t removalMark = 0;
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    int state = GUI_ELEMENT_STATE__NORMAL;
    int index = -1;
    int page = GUI_PAGE__NONE;
    int sliderId = 0;
};
