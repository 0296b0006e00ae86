#pragma once
// The running game with what its battle characters load: the generated models, the GUI icons and one
// portrait, copied into the work folder.

#include "render/GameProgramFixture.h"

#include <filesystem>

struct BattleProgram : GameProgramFixture {
    void SetUp() override
    {
        GameProgramFixture::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        const auto options = std::filesystem::copy_options::recursive;
        std::filesystem::create_directories(work.Path() / "media/images/portraits");
        std::filesystem::copy(media / "assets/qbt", work.Path() / "media/assets/qbt", options);
        std::filesystem::copy(media / "images/gui_icons", work.Path() / "media/images/gui_icons", options);
        std::filesystem::copy(media / "images/portraits/portrait_2.png",
                              work.Path() / "media/images/portraits/portrait_2.png");
    }
};
