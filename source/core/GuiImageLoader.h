#pragma once
// Loads image files as GUI images. The GUI drawing layer provides the real loader; tests of the
// subsystems that load icons (skills, equipment) plug in a double.

#include <string>
#include <vector>

class GuiImageLoader {
public:
    virtual ~GuiImageLoader() = default;
    // Loads the file and stores its image handle; false when it can't be loaded.
    virtual bool LoadImage(const std::string& path, int& imageHandle) = 0;
    virtual void DeleteImage(int imageHandle) = 0;
    // Announces the paths the next loads will name, so that a file named several times is read and
    // decoded once (each load still gets an image of its own). An empty list ends the plan.
    virtual void PlanImageLoads(const std::vector<std::string>& paths) {}
    // Why the last LoadImage failed when the loader knows more than that it did (a sentence); empty
    // otherwise.
    virtual std::string LoadFailureReason() const { return std::string(); }
};

// Loads through the loader (none counts as a failure); a failure prints
// "ERROR: Could not load image - <path>." (followed by the loader's reason when it gives one) and
// leaves the handle 0.
bool LoadGuiImageOrReport(GuiImageLoader* loader, const std::string& path, int& imageHandle);
