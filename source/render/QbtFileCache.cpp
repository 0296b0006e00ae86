/*
 * Reads .qbt files into memory, parses them and meshes their matrices without GL, and keeps each
 * result by path, failures included. ReadQbtModelFile feeds ParseQbtModelBytes; Get reads a
 * missing path on demand, while Preload reads many missing paths on worker threads and writes the
 * map only after every thread has joined.
 */
#include "render/QbtFileCache.h"

#include "render/ModelMesh.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

std::shared_ptr<QbtLoadedFile> ParseQbtModelBytes(const uint8_t* data, size_t size)
{
    auto file = std::make_shared<QbtLoadedFile>();
    if (!ReadQbt(data, size, file->contents, file->error)) {
        file->status = QbtLoadedFile::STATUS__INVALID;
        // Drops whatever the parser filled in before it failed, so an invalid file carries no
        // partial matrices; error keeps the reason.
        file->contents = QbtFileContents();
        return file;
    }
    for (auto& matrix : file->contents.matrices) {
        // Faces are counted before the mesh is built, because the build uses the merged quads that
        // the count leaves on the matrix.
        CountMatrixFaces(*matrix);
        BuildMatrixMesh(*matrix);
    }
    file->status = QbtLoadedFile::STATUS__LOADED;
    return file;
}

std::shared_ptr<QbtLoadedFile> ReadQbtModelFile(const std::string& path)
{
    std::FILE* handle = std::fopen(path.c_str(), "rb");
    if (!handle) {
        return std::make_shared<QbtLoadedFile>();
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), handle)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread returns 0 both at end of file and on a broken read, so ferror is what tells the two
    // apart.
    const bool failed = std::ferror(handle) != 0;
    std::fclose(handle);
    if (failed) {
        auto file = std::make_shared<QbtLoadedFile>();
        file->status = QbtLoadedFile::STATUS__READ_FAILED;
        return file;
    }
    return ParseQbtModelBytes(bytes.data(), bytes.size());
}

void QbtFileCache::Preload(const std::vector<std::string>& paths, unsigned workers)
{
    std::vector<std::string> missing;
    for (const std::string& path : paths) {
        if (m_files.count(path) == 0 && std::find(missing.begin(), missing.end(), path) == missing.end()) {
            missing.push_back(path);
        }
    }
    std::vector<std::shared_ptr<QbtLoadedFile>> read(missing.size());
    std::atomic<size_t> next {0};
    // Each worker takes the next unread file until none is left; each file lands in its own slot.
    auto work = [&] {
        for (size_t i = next++; i < missing.size(); i = next++) {
            read[i] = ReadQbtModelFile(missing[i]);
        }
    };
    // These are extra threads besides the caller: workers - 1, but at most one per four files. For
    // 8 workers and 10 files that is min(7, 2) = 2, and with fewer than four files everything runs
    // on this thread.
    const unsigned extra = std::min<size_t>(workers > 1 ? workers - 1 : 0, missing.size() / 4);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < extra; ++i) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (size_t i = 0; i < missing.size(); ++i) {
        m_files.emplace(missing[i], std::move(read[i]));
    }
}

QbtLoadedFile& QbtFileCache::Get(const std::string& path)
{
    auto found = m_files.find(path);
    if (found != m_files.end()) {
        return *found->second;
    }
    // A file that fails to open or parse is stored too, so later calls return the same failure
    // without reading the file again.
    return *m_files.emplace(path, ReadQbtModelFile(path)).first->second;
}
