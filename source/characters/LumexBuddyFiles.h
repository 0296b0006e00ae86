#pragma once
// The two collection file formats, read from text in memory (the database opens the files):
// - the single-record file: 28 entries, each two label tokens and a number;
// - the full collection file: a label and an entry count, then that many entries of 28 values, each
//   after two label tokens, with most traits written as their display names ('+' for a blank).
// Values are read the way a text stream reads them: a number stops at the first character that
// can't continue it, and once a value fails to read, every later value keeps its start value.
// The writers make the files the media generator ships; the game itself never writes them.

#include "characters/LumexBuddyRecord.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

class CollectionTokenReader {
public:
    explicit CollectionTokenReader(std::string_view text) : m_text(text) {}

    // Each returns false, leaving the value as it was, once the reader has failed or the text has
    // ended. A token that isn't a number sets the value to 0 and fails the reader.
    bool ReadToken(std::string_view& token);
    bool SkipToken();
    bool ReadInt(int32_t& value);
    bool ReadDouble(double& value);

    bool Failed() const { return m_failed; }
    size_t Position() const { return m_pos; }
    size_t Size() const { return m_text.size(); }

private:
    bool SkipBlanks();

    std::string_view m_text;
    size_t m_pos = 0;
    bool m_failed = false;
};

// The values of one entry, in file order.
inline constexpr int kCollectionEntryValues = 28;
// Fewest bytes one complete entry of the full file can take: 84 one-character tokens and the blanks
// that must separate a label from the next token.
inline constexpr size_t kCollectionEntryMinBytes = 140;

// Reads a single-record file into the record: every value but the file's id. Returns false when the
// text ended early or held a value that is not a number (the values read until then are kept).
bool ReadSingleRecordText(std::string_view text, LumexBuddyRecord& record);

struct CollectionFileResult {
    int64_t declaredCount = 0;   // the count the file states (0 when it can't be read)
    int64_t readCount = 0;       // records appended: the count, bounded by what the text can hold
};

// Reads a full collection file and appends one record per entry. Names that match nothing become
// their table's unmatched value (one past the values tried).
CollectionFileResult ReadCollectionText(std::string_view text,
                                        std::vector<std::unique_ptr<LumexBuddyRecord>>& records);

void WriteSingleRecordText(std::ostream& out, const LumexBuddyRecord& record);
void WriteCollectionText(std::ostream& out, const std::vector<const LumexBuddyRecord*>& records);
