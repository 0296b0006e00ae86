#pragma once
// Reading and writing the token streams of the map data files: whitespace-separated tokens, label
// tokens skipped by count without looking at them, texts as single tokens with "+" for blanks.
// Unlike a plain stream, every value must parse: the first one that doesn't stops the reading with a
// reason naming the record and the field, so a damaged file is refused rather than half-read.

#include <glm/vec3.hpp>

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class MapTokenReader {
public:
    // Reads from text, which must outlive the reader.
    explicit MapTokenReader(const std::string& text);

    // Names the record the next values belong to, for the error text ("tile 3").
    void SetRecord(std::string record) { m_record = std::move(record); }

    // Each skips `labels` tokens, then reads one value. False (and the reason in Error) once a token
    // is missing or does not parse; every later call is false too.
    bool Int(int labels, int& value, const char* field);
    bool Float(int labels, float& value, const char* field);
    // Only "0" or "1".
    bool Flag(int labels, bool& value, const char* field);
    // The token as it is.
    bool Word(int labels, std::string& value, const char* field);
    // The token with every "+" turned into a blank.
    bool Text(int labels, std::string& value, const char* field);
    // A count for records of at least tokensPerRecord tokens each: refused when negative or larger
    // than what the rest of the text could hold.
    bool Count(int labels, int& value, size_t tokensPerRecord, const char* field);
    // Three floats after the labels, none beyond any map (1e6 units from the origin).
    bool Position(int labels, glm::vec3& value, const char* field);
    // A scale from 0 to 1000.
    bool Scale(int labels, float& value, const char* field);
    // Fails with a reason of the caller's, naming the current record.
    bool Fail(const std::string& reason);

    bool Failed() const { return m_failed; }
    const std::string& Error() const { return m_error; }
    size_t Remaining() const { return m_tokenCount - m_next; }

private:
    bool Next(int labels, std::string_view& token, const char* field);
    // The token at m_position, which then moves past it.
    std::string_view TakeToken();

    // Tokens are found as they are read: a map file is read once, front to back, so a list of them
    // would only cost an allocation as large as the file's token count.
    std::string_view m_text;
    size_t m_position = 0;
    size_t m_tokenCount = 0;
    size_t m_next = 0;   // tokens taken so far
    bool m_failed = false;
    std::string m_record;
    std::string m_error;
};

// A text value as written: blanks (and other whitespace) as "+", an empty text as one "+".
std::string EncodeMapText(const std::string& text);
// A float as the item files write it: whole numbers whole, others in the shortest text that reads back
// exactly ("12.6", "1e-05").
std::string FormatMapNumber(float value);
// Three of them separated by blanks.
std::string FormatMapVector(const glm::vec3& value);
// The label of one entry's lines: "(" index ")" and the tail (": " or ":").
std::string MapEntryLabel(size_t index, const char* tail);
// True for a name made only of [A-Za-z0-9_-], not empty.
bool IsSafeMapName(const std::string& name);
// True for a relative path of safe segments joined by '/', with an optional file extension on the last.
bool IsSafeRelativePath(const std::string& path);
// Reads a whole file; false when it cannot be opened.
bool ReadMapFile(const std::string& path, std::string& text);
