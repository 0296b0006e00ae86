#pragma once
// The character viewer in the game object, headless: the world of GameWorldFixture, the collection
// database with the viewer model, fixed 0.025 s frames through the frame update, and a working folder
// whose media/ mirrors the build's but keeps media/assets/ its own, so the viewer's timestamps file
// is written there.

#include "GameWorldFixture.h"

#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "core/Settings.h"

#include <filesystem>
#include <memory>
#include <string>

namespace gametest {

// A folder whose media/ entries link to the build's, media/assets/ being a real folder of links.
inline std::filesystem::path MirrorBuildMedia(const testsupport::ScopedTempDir& dir)
{
    namespace fs = std::filesystem;
    const fs::path source = fs::path(testsupport::BuildDir()) / "media";
    fs::create_directories(dir.Path() / "media/assets");
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.path().filename() != "assets") {
            fs::create_directory_symlink(entry.path(), dir.Path() / "media" / entry.path().filename());
        }
    }
    for (const auto& entry : fs::directory_iterator(source / "assets")) {
        if (entry.path().filename() != "lumexbuddiestimestamps.ini") {
            fs::create_symlink(entry.path(), dir.Path() / "media/assets" / entry.path().filename());
        }
    }
    return dir.Path();
}

struct ViewerInGame : GameWorldFixture {
    testsupport::ScopedTempDir work;
    testsupport::ScopedChdir workCd {MirrorBuildMedia(work)};
    Settings settings;
    int64_t now = 0;

    void SetUp() override
    {
        GameWorldFixture::SetUp();
        game.m_settings = &settings;
        game.m_counterFrequency = 1000;
        game.m_previousCounter = 0;
        game.m_counterSource = [this] { return now; };
        game.m_lumexBuddyDatabase = new LumexBuddyDatabase();
        game.m_viewerRecordCount = kLumexBuddyCollectionSize;
        game.m_viewerAdvanceInterval = 0.125f;
        game.m_gameMode = GAME_MODE__LUMEX_BUDDY;
    }

    // The viewer model, made once the records it should show exist.
    void MakeViewerModel()
    {
        game.CreateViewerModel();
        game.m_lumexBuddy->m_autoEmote = false;
    }

    // A record of the imported list, as a file would give it.
    LumexBuddyRecord* AddRecord(int id)
    {
        auto record = std::make_unique<LumexBuddyRecord>();
        record->m_id = id;
        record->m_hairStyle = 1;
        game.m_lumexBuddyDatabase->DeriveModelFit(record.get());
        game.m_lumexBuddyDatabase->m_importedRecords.push_back(std::move(record));
        return game.m_lumexBuddyDatabase->m_importedRecords.back().get();
    }

    // One frame of 0.025 s through the frame update.
    void Frame()
    {
        now += 25;
        game.Update();
    }

    std::string TimestampsFile() const
    {
        return testsupport::ReadFile((work.Path() / "media/assets/lumexbuddiestimestamps.ini").string());
    }
};

} // namespace gametest
