/*
 * Loads Kobit records, either one numbered file at a time or the whole collection file, into the
 * imported list. FindRecord indexes m_collection by id while that holds any record, and otherwise
 * searches the imported list. The constructor zeroes every hat offset before filling the model-fit
 * tables.
 */
#include "characters/LumexBuddyDatabase.h"

#include "characters/LumexBuddyFiles.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>

namespace {

const char* const kSingleRecordFolder = "media/assets/lumexbuddies_single/";
const char* const kFullCollectionFile = "media/assets/lumexbuddiesdatabase_full.ini";

// The file is read in binary as one string. On an open failure the function returns false and
// leaves text untouched.
bool ReadWholeFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = std::move(buffer).str();
    return true;
}

} // namespace

LumexBuddyDatabase::LumexBuddyDatabase()
    : m_seedSource([] { return static_cast<uint32_t>(std::random_device {}()); })
{
    for (auto& row : m_hatOffsets) {
        for (auto& offset : row) {
            offset = glm::vec3(0.0f, 0.0f, 0.0f);
        }
    }
    InitModelFitTables();
}

LumexBuddyDatabase::~LumexBuddyDatabase() = default;

bool LumexBuddyDatabase::ImportSingle(int fileNumber, int id)
{
    // An id that is already imported returns false before any file is read, so the first import of
    // an id wins.
    if (FindImportedRecord(id)) {
        return false;
    }
    // The path has no extension; for example, fileNumber 12 reads
    // "media/assets/lumexbuddies_single/12".
    const std::string path = kSingleRecordFolder + std::to_string(fileNumber);
    std::cout << "Importing Lumex buddy single data from file: " << path << '\n';

    std::string text;
    if (!ReadWholeFile(path, text)) {
        std::cout << "[ERROR] Could not open Lumex buddy single data file: " << path << '\n';
        return false;
    }
    auto record = std::make_unique<LumexBuddyRecord>();
    ReadSingleRecordText(text, *record);   // a short file leaves its later values at 0
    // The id is set after parsing, so the caller's id replaces whatever the text held.
    record->m_id = id;
    DeriveModelFit(record.get());
    m_importedRecords.push_back(std::move(record));
    return true;
}

bool LumexBuddyDatabase::ImportDatabase()
{
    std::cout << "Importing Lumex buddy database from file: " << kFullCollectionFile << '\n';
    std::string text;
    if (!ReadWholeFile(kFullCollectionFile, text)) {
        return false;
    }
    const CollectionFileResult result = ReadCollectionText(text, m_importedRecords);
    // Reading fewer entries than the file declares only warns. Only a failed open makes this
    // return false.
    if (result.readCount < result.declaredCount) {
        std::cout << "WARNING: " << kFullCollectionFile << " declares " << result.declaredCount
                  << " entries but can hold only " << result.readCount << "; reading "
                  << result.readCount << ".\n";
    }
    return true;
}

LumexBuddyRecord* LumexBuddyDatabase::FindRecord(int id) const
{
    // Once the collection is non-empty, imported records are never consulted; with 10 records, id
    // 10 or -1 gives null.
    if (!m_collection.empty()) {
        if (id < 0 || static_cast<size_t>(id) >= m_collection.size()) {
            return nullptr;
        }
        return m_collection[static_cast<size_t>(id)].get();
    }
    return FindImportedRecord(id);
}

LumexBuddyRecord* LumexBuddyDatabase::FindImportedRecord(int id) const
{
    // A linear scan that returns the first record with a matching id.
    for (const auto& record : m_importedRecords) {
        if (record->m_id == id) {
            return record.get();
        }
    }
    return nullptr;
}
