#pragma once
// .qbt files read and meshed once, then shared read-only: every model loaded through the cache gets
// matrices of its own whose cells, mesh and GPU buffers are the file's, counted by reference. A model
// that changes them (recolouring, a re-mesh) takes its own copy first, so the others never see it.
// Reading and meshing touch no GL and may run on worker threads (Preload); only the main thread
// calls Get and loads models.

#include "render/QbtReader.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One file as read: its matrices parsed and meshed, or why it could not be.
struct QbtLoadedFile {
    enum Status : int {
        STATUS__LOADED = 0,
        STATUS__NOT_OPENED = 1,   // no such file, or not readable: the model says nothing
        STATUS__READ_FAILED = 2,  // opened but the read broke off
        STATUS__INVALID = 3,      // not a valid .qbt file; error holds the reason
    };
    int status = STATUS__NOT_OPENED;
    std::string error;
    QbtFileContents contents;
};

// Reads, parses and meshes one file (no GL).
std::shared_ptr<QbtLoadedFile> ReadQbtModelFile(const std::string& path);
// Parses and meshes a file image already in memory.
std::shared_ptr<QbtLoadedFile> ParseQbtModelBytes(const uint8_t* data, size_t size);

class QbtFileCache {
public:
    // Reads every named file not held yet, on up to `workers` threads at once (1: on this thread).
    void Preload(const std::vector<std::string>& paths, unsigned workers);
    // The file as read, reading it now if it is not held yet.
    QbtLoadedFile& Get(const std::string& path);
    size_t FileCount() const { return m_files.size(); }
    void Clear() { m_files.clear(); }

private:
    std::unordered_map<std::string, std::shared_ptr<QbtLoadedFile>> m_files;
};
