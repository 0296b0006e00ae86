#pragma once
// The dialog file: a header (label, mode; label, line count) and that many lines of five fields, each
// field behind two ignored tokens: text ('+' for a blank, '|' for a line break), speaker ('+' for a
// blank), left side and top (non-zero is true) and the seconds the text takes to appear.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

struct DialogLine {
    std::string m_text;      // blanks and line breaks already decoded
    std::string m_speaker;   // a DialogSpeakerCode or a character's nameId
    bool m_leftSide = true;  // portrait and bubble background on the left
    bool m_top = false;      // bubble in the upper part of the window
    float m_revealSeconds = 0.0f;
};

struct DialogFile {
    int mode = 0;   // 2 opens the item menu, 3 the class change panel, at the last line
    std::vector<DialogLine> lines;
};

// A dialog is a few short lines; anything far bigger is not one.
constexpr size_t kDialogFileMaxBytes = 64 * 1024;
constexpr int kDialogMaxLines = 200;

// Reads the whole stream. False, with the reason in error and file left empty, when the stream is
// larger than kDialogFileMaxBytes, holds more than kDialogMaxLines lines, or any value is missing or
// does not parse.
bool ReadDialogFile(std::istream& in, DialogFile& file, std::string& error);
