/*
 * Parses and writes the two collection file formats through one table of 28 entry descriptions,
 * whose order is the file order for both readers and both writers. CollectionTokenReader walks a
 * string_view with a position and a sticky failed flag: SkipBlanks sets the flag at the end of the
 * text, and every read goes through it first, so once one value fails every later value keeps what
 * it held. ReadSingleRecordText stores plain numbers through member pointers. ReadCollectionText
 * reads a count, bounds it by the bytes left, and matches trait tokens against the name tables.
 * The writers emit the same labels in the same order.
 */
#include "characters/LumexBuddyFiles.h"

#include "characters/LumexBuddyTraitNames.h"

#include <charconv>
#include <climits>
#include <string>

namespace {

// The six characters std::isspace treats as blank in the C locale, tested without any locale
// lookup.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// How each of the 28 values of an entry is stored. Both files share the order; the full file writes
// the named ones as display names, the single-record file as numbers.
enum ValueKind { VALUE_ID, VALUE_SCORE, VALUE_TRAIT, VALUE_STAT };

// One row of the entry table: the label written before the value, how the value is read and
// written, the record member it goes to (null for the score, which is a double with its own
// member) and, for trait rows, the name table used; LUMEX_BUDDY_TRAIT__COUNT marks rows that have
// no name table.
struct EntryValue {
    const char* label;
    ValueKind kind;
    int32_t LumexBuddyRecord::* field;
    LumexBuddyTrait trait;
};

// Every reader and writer walks these rows in order, so adding, removing or moving a row changes
// both file formats at once.
const EntryValue kEntryValues[kCollectionEntryValues] = {
    {"Id", VALUE_ID, &LumexBuddyRecord::m_id, LUMEX_BUDDY_TRAIT__COUNT},
    {"Rarity", VALUE_TRAIT, &LumexBuddyRecord::m_rarity, LUMEX_BUDDY_TRAIT__RARITY},
    {"RarityScore", VALUE_SCORE, nullptr, LUMEX_BUDDY_TRAIT__COUNT},
    {"Race", VALUE_TRAIT, &LumexBuddyRecord::m_race, LUMEX_BUDDY_TRAIT__RACE},
    {"SkinTone", VALUE_TRAIT, &LumexBuddyRecord::m_skinTone, LUMEX_BUDDY_TRAIT__SKIN_TONE},
    {"Expression", VALUE_TRAIT, &LumexBuddyRecord::m_expression, LUMEX_BUDDY_TRAIT__EXPRESSION},
    {"HairStyle", VALUE_TRAIT, &LumexBuddyRecord::m_hairStyle, LUMEX_BUDDY_TRAIT__HAIR_STYLE},
    {"HairColour", VALUE_TRAIT, &LumexBuddyRecord::m_hairColour, LUMEX_BUDDY_TRAIT__HAIR_COLOUR},
    {"EyeColour", VALUE_TRAIT, &LumexBuddyRecord::m_eyeColour, LUMEX_BUDDY_TRAIT__EYE_COLOUR},
    {"TopCostume", VALUE_TRAIT, &LumexBuddyRecord::m_topCostume, LUMEX_BUDDY_TRAIT__TOP_COSTUME},
    {"BottomCostume", VALUE_TRAIT, &LumexBuddyRecord::m_bottomCostume, LUMEX_BUDDY_TRAIT__BOTTOM_COSTUME},
    {"Hat", VALUE_TRAIT, &LumexBuddyRecord::m_hat, LUMEX_BUDDY_TRAIT__HAT},
    {"Accessory", VALUE_TRAIT, &LumexBuddyRecord::m_accessory, LUMEX_BUDDY_TRAIT__ACCESSORY},
    {"HeldItem", VALUE_TRAIT, &LumexBuddyRecord::m_heldItem, LUMEX_BUDDY_TRAIT__HELD_ITEM},
    {"Background", VALUE_TRAIT, &LumexBuddyRecord::m_background, LUMEX_BUDDY_TRAIT__BACKGROUND},
    {"GroundTile", VALUE_TRAIT, &LumexBuddyRecord::m_groundTile, LUMEX_BUDDY_TRAIT__GROUND_TILE},
    {"Companion", VALUE_TRAIT, &LumexBuddyRecord::m_companion, LUMEX_BUDDY_TRAIT__COMPANION},
    {"Emote", VALUE_TRAIT, &LumexBuddyRecord::m_emote, LUMEX_BUDDY_TRAIT__EMOTE},
    {"Ghost", VALUE_TRAIT, &LumexBuddyRecord::m_ghost, LUMEX_BUDDY_TRAIT__GHOST},
    {"Outline", VALUE_TRAIT, &LumexBuddyRecord::m_outline, LUMEX_BUDDY_TRAIT__OUTLINE},
    {"Shiny", VALUE_TRAIT, &LumexBuddyRecord::m_shiny, LUMEX_BUDDY_TRAIT__SHINY},
    {"GameClass", VALUE_TRAIT, &LumexBuddyRecord::m_gameClass, LUMEX_BUDDY_TRAIT__GAME_CLASS},
    {"Strength", VALUE_STAT, &LumexBuddyRecord::m_strength, LUMEX_BUDDY_TRAIT__COUNT},
    {"Dexterity", VALUE_STAT, &LumexBuddyRecord::m_dexterity, LUMEX_BUDDY_TRAIT__COUNT},
    {"Intelligence", VALUE_STAT, &LumexBuddyRecord::m_intelligence, LUMEX_BUDDY_TRAIT__COUNT},
    {"Luck", VALUE_STAT, &LumexBuddyRecord::m_luck, LUMEX_BUDDY_TRAIT__COUNT},
    {"Armor", VALUE_STAT, &LumexBuddyRecord::m_armor, LUMEX_BUDDY_TRAIT__COUNT},
    {"Movement", VALUE_STAT, &LumexBuddyRecord::m_movement, LUMEX_BUDDY_TRAIT__COUNT},
};

// Names the full file tries for a trait: the whole table, except the backgrounds past 17.
int TriedValues(LumexBuddyTrait trait)
{
    // A background name past the first 18 matches nothing when read; every other trait is tried
    // against its whole name table.
    return trait == LUMEX_BUDDY_TRAIT__BACKGROUND ? 18 : TraitNameTableSize(trait);
}

// Each value follows two label tokens, the label and "=". Both skips run even when the first
// fails. Callers ignore the result and rely on the reader's failed flag instead.
bool SkipLabels(CollectionTokenReader& reader)
{
    const bool first = reader.SkipToken();
    const bool second = reader.SkipToken();
    return first && second;
}

// std::to_chars with no format writes the shortest text that reads back to the same double,
// whatever the stream's precision or locale.
void WriteScore(std::ostream& out, double score)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), score);
    out.write(buffer, result.ptr - buffer);
}

// Display names can hold spaces, which would split the name into two tokens on reading, so each
// space is written as '+'.
std::string NameToken(LumexBuddyTrait trait, int value)
{
    std::string name = GetTraitName(trait, value);
    for (char& c : name) {
        if (c == ' ') {
            c = '+';
        }
    }
    return name;
}

} // namespace

// Common first step of every read. It returns false at once after any earlier failure. Reaching
// the end of the text while skipping blanks also fails the reader, so trailing blanks fail just as
// an empty text does.
bool CollectionTokenReader::SkipBlanks()
{
    if (m_failed) {
        return false;
    }
    while (m_pos < m_text.size() && IsBlank(m_text[m_pos])) {
        ++m_pos;
    }
    if (m_pos == m_text.size()) {
        m_failed = true;   // end of the text: like a stream, every later read fails too
        return false;
    }
    return true;
}

// A token is the longest run of non-blank characters. It views the caller's text, so it stays
// valid only as long as that text does.
bool CollectionTokenReader::ReadToken(std::string_view& token)
{
    if (!SkipBlanks()) {
        return false;
    }
    const size_t start = m_pos;
    while (m_pos < m_text.size() && !IsBlank(m_text[m_pos])) {
        ++m_pos;
    }
    token = m_text.substr(start, m_pos - start);
    return true;
}

bool CollectionTokenReader::SkipToken()
{
    std::string_view ignored;
    return ReadToken(ignored);
}

// Reads an optional sign, then decimal digits, and stops at the first non-digit, which is left for
// the next read: "12abc" gives 12 and leaves "abc".
bool CollectionTokenReader::ReadInt(int32_t& value)
{
    if (!SkipBlanks()) {
        return false;
    }
    size_t pos = m_pos;
    bool negative = false;
    if (m_text[pos] == '+' || m_text[pos] == '-') {
        negative = m_text[pos] == '-';
        ++pos;
    }
    const size_t digitsStart = pos;
    int64_t magnitude = 0;
    bool overflow = false;
    while (pos < m_text.size() && IsDigit(m_text[pos])) {
        if (!overflow) {
            magnitude = magnitude * 10 + (m_text[pos] - '0');
            // Once the magnitude passes INT_MAX + 1, the largest magnitude an int32 can hold when
            // negative, it stops growing, so the int64 can't overflow. The remaining digits are
            // still consumed.
            overflow = magnitude > static_cast<int64_t>(INT_MAX) + 1;
        }
        ++pos;
    }
    // A lone sign or a non-digit sets 0 and fails without moving the position, as a stream's
    // failed extraction does.
    if (pos == digitsStart) {
        value = 0;
        m_failed = true;
        return false;
    }
    m_pos = pos;
    if (negative) {
        magnitude = -magnitude;
    }
    // Example: "2147483648" clamps to INT_MAX and fails the reader, while "-2147483648" has
    // magnitude INT_MAX + 1 and fits exactly as INT_MIN. The digits are consumed either way.
    if (overflow || magnitude > INT_MAX || magnitude < INT_MIN) {
        value = negative ? INT_MIN : INT_MAX;
        m_failed = true;
        return false;
    }
    value = static_cast<int32_t>(magnitude);
    return true;
}

// Finds the extent of a decimal number by hand (sign, digits, optional point and fraction,
// optional exponent) and passes only that span, without the sign, to std::from_chars. Digits on
// either side of the point count, so "5." and ".5" are both numbers.
bool CollectionTokenReader::ReadDouble(double& value)
{
    if (!SkipBlanks()) {
        return false;
    }
    size_t pos = m_pos;
    bool negative = false;
    if (m_text[pos] == '+' || m_text[pos] == '-') {
        negative = m_text[pos] == '-';
        ++pos;
    }
    const size_t numberStart = pos;
    size_t digits = 0;
    while (pos < m_text.size() && IsDigit(m_text[pos])) {
        ++pos;
        ++digits;
    }
    if (pos < m_text.size() && m_text[pos] == '.') {
        ++pos;
        while (pos < m_text.size() && IsDigit(m_text[pos])) {
            ++pos;
            ++digits;
        }
    }
    // A sign or a point with no digits sets 0 and fails without moving the position.
    if (digits == 0) {
        value = 0.0;
        m_failed = true;
        return false;
    }
    // An exponent counts only when digits follow it.
    if (pos < m_text.size() && (m_text[pos] == 'e' || m_text[pos] == 'E')) {
        // Example: "1e" or "1e+x" stops before the 'e', reading 1 and leaving "e…" for the next
        // read, while "1e5" reads 100000.
        size_t exponent = pos + 1;
        if (exponent < m_text.size() && (m_text[exponent] == '+' || m_text[exponent] == '-')) {
            ++exponent;
        }
        if (exponent < m_text.size() && IsDigit(m_text[exponent])) {
            while (exponent < m_text.size() && IsDigit(m_text[exponent])) {
                ++exponent;
            }
            pos = exponent;
        }
    }
    double parsed = 0.0;
    // The span's shape has already been checked, so only a value outside double's range, such as
    // "1e999", fails here.
    const auto result = std::from_chars(m_text.data() + numberStart, m_text.data() + pos, parsed,
                                        std::chars_format::general);
    // The position moves past the span even when the conversion fails.
    m_pos = pos;
    if (result.ec != std::errc()) {
        value = 0.0;
        m_failed = true;
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

// The id in the file is read and dropped, so the record keeps the id its caller gave it. Traits
// are plain numbers here. After a failure the loop still runs but changes nothing, so the result
// only tells whether all 28 values were read.
bool ReadSingleRecordText(std::string_view text, LumexBuddyRecord& record)
{
    CollectionTokenReader reader(text);
    for (const EntryValue& entry : kEntryValues) {
        SkipLabels(reader);
        if (entry.kind == VALUE_SCORE) {
            reader.ReadDouble(record.m_rarityScore);
        } else if (entry.kind == VALUE_ID) {
            int32_t ignored = 0;
            reader.ReadInt(ignored);
        } else {
            reader.ReadInt(record.*entry.field);
        }
    }
    return !reader.Failed();
}

// The header is one label token and the count. A count of 0 or less, or one that can't be read,
// appends nothing.
CollectionFileResult ReadCollectionText(std::string_view text,
                                        std::vector<std::unique_ptr<LumexBuddyRecord>>& records)
{
    CollectionFileResult result;
    CollectionTokenReader reader(text);
    int32_t count = 0;
    reader.SkipToken();
    reader.ReadInt(count);
    result.declaredCount = count;
    if (count <= 0) {
        return result;
    }

    // A count the rest of the text can't hold would only add empty records.
    const size_t remaining = reader.Size() - reader.Position();
    // Example: 280 bytes left allow (280 + 139) / 140 = 2 entries, so a stated count of 1,000,000
    // appends only 2 records. Rounding up keeps a last entry that is a little shorter than the
    // minimum.
    const int64_t capacity =
        static_cast<int64_t>((remaining + kCollectionEntryMinBytes - 1) / kCollectionEntryMinBytes);
    result.readCount = std::min<int64_t>(count, capacity);
    records.reserve(records.size() + static_cast<size_t>(result.readCount));

    for (int64_t i = 0; i < result.readCount; ++i) {
        auto record = std::make_unique<LumexBuddyRecord>();
        // This stays when the reader has already failed before the id. An id that isn't a number
        // reads as 0 instead.
        record->m_id = -1;
        for (const EntryValue& entry : kEntryValues) {
            SkipLabels(reader);
            switch (entry.kind) {
            case VALUE_ID:
            case VALUE_STAT:
                reader.ReadInt(record.get()->*entry.field);
                break;
            case VALUE_SCORE:
                reader.ReadDouble(record->m_rarityScore);
                break;
            case VALUE_TRAIT: {
                std::string_view token;   // empty when missing: matches no name
                reader.ReadToken(token);
                // Every trait row is matched by name, Rarity included, against only the names
                // TriedValues allows.
                record.get()->*entry.field = MatchTraitName(entry.trait, token, TriedValues(entry.trait));
                break;
            }
            }
        }
        // Records are appended even after the reader has failed. They hold their start values for
        // everything that wasn't read.
        records.push_back(std::move(record));
    }
    return result;
}

// Writes every value as a number, traits included, as the "label = value" lines
// ReadSingleRecordText reads back; the id written here is ignored there.
void WriteSingleRecordText(std::ostream& out, const LumexBuddyRecord& record)
{
    for (const EntryValue& entry : kEntryValues) {
        out << entry.label << " = ";
        if (entry.kind == VALUE_SCORE) {
            WriteScore(out, record.m_rarityScore);
        } else {
            out << record.*entry.field;
        }
        out << '\n';
    }
}

// Writes the count header, then 28 lines per record: traits as names with '+' for spaces, the
// score through to_chars, and the id and stats as numbers.
void WriteCollectionText(std::ostream& out, const std::vector<const LumexBuddyRecord*>& records)
{
    out << "Count: " << records.size() << '\n';
    for (const LumexBuddyRecord* record : records) {
        for (const EntryValue& entry : kEntryValues) {
            out << entry.label << " = ";
            switch (entry.kind) {
            case VALUE_SCORE:
                WriteScore(out, record->m_rarityScore);
                break;
            case VALUE_TRAIT:
                out << NameToken(entry.trait, record->*entry.field);
                break;
            default:
                out << record->*entry.field;
                break;
            }
            out << '\n';
        }
    }
}
