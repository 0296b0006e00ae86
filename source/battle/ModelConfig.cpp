// The placement-file readers: a token cursor and one field list per layout.
#include "battle/ModelConfig.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {

// Walks the bytes forward once and never rewinds, so each token is consumed exactly once, whether
// or not it parses.
class TokenCursor {
public:
    explicit TokenCursor(std::string_view bytes) : m_bytes(bytes) {}

    // Tokens are maximal runs of non-space characters. At the end of the bytes, after any trailing
    // whitespace, it reports no token.
    bool Next(std::string_view& token)
    {
        while (m_at < m_bytes.size() && std::isspace(static_cast<unsigned char>(m_bytes[m_at]))) {
            ++m_at;
        }
        if (m_at >= m_bytes.size()) {
            return false;
        }
        const std::size_t start = m_at;
        while (m_at < m_bytes.size() && !std::isspace(static_cast<unsigned char>(m_bytes[m_at]))) {
            ++m_at;
        }
        token = m_bytes.substr(start, m_at - start);
        return true;
    }

    // A whole token that is a finite decimal number.
    bool Number(float& value)
    {
        std::string_view token;
        if (!Next(token)) {
            return false;
        }
        // The view is copied because strtof needs a NUL-terminated string.
        const std::string text(token);
        char* end = nullptr;
        const float parsed = std::strtof(text.c_str(), &end);
        // The whole token must parse: "1.5x" fails because end stops early, and "nan" or "inf"
        // fail the finiteness test. The token is consumed even when it fails.
        if (end != text.c_str() + text.size() || !std::isfinite(parsed)) {
            return false;
        }
        value = parsed;
        return true;
    }

    // The label's text is never checked; any token is accepted in its place.
    bool Label()
    {
        std::string_view token;
        return Next(token);
    }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

// One entry: a label and count floats written one by one, as a stream read would.
struct Field {
    float* values;
    int count;
};

// Each value is stored as soon as it parses, so a failure partway keeps the earlier values. For
// example, "pivot 1 2 x" sets x = 1 and y = 2 and leaves z as it was.
bool ReadFields(TokenCursor& cursor, std::initializer_list<Field> fields)
{
    for (const Field& field : fields) {
        if (!cursor.Label()) {
            return false;
        }
        for (int i = 0; i < field.count; ++i) {
            if (!cursor.Number(field.values[i])) {
                return false;
            }
        }
    }
    return true;
}

// Treats x, y and z as three consecutive floats.
Field Vec(glm::vec3& v)
{
    return {&v.x, 3};
}

Field One(float& f)
{
    return {&f, 1};
}

} // namespace

void ParseCharacterModelConfig(std::string_view bytes, glm::vec3& rightHandPivot, glm::vec3& leftHandPivot)
{
    TokenCursor cursor(bytes);
    ReadFields(cursor, {Vec(rightHandPivot), Vec(leftHandPivot)});
}

void ParseLimbArmourConfig(std::string_view bytes, glm::vec3& rightPivot, glm::vec3& leftPivot, float& scale)
{
    TokenCursor cursor(bytes);
    ReadFields(cursor, {Vec(rightPivot), Vec(leftPivot), One(scale)});
}

void ParseBodyArmourConfig(std::string_view bytes, glm::vec3& bodyPivot, glm::vec3& rightPivot, glm::vec3& leftPivot,
                           float& scale)
{
    TokenCursor cursor(bytes);
    ReadFields(cursor, {Vec(bodyPivot), Vec(rightPivot), Vec(leftPivot), One(scale)});
}

void ParseHelmConfig(std::string_view bytes, bool& hidesHair, float& scale, glm::vec3& pivot)
{
    TokenCursor cursor(bytes);
    float hides = 0.0f;
    if (!ReadFields(cursor, {One(hides)})) {
        return;
    }
    // Any magnitude of at least 1 hides the hair: 0.5 reads false, -2 reads true. When the first
    // value fails to read, hidesHair is left untouched.
    hidesHair = std::fabs(hides) >= 1.0f;   // the integer part is non-zero
    ReadFields(cursor, {One(scale), Vec(pivot)});
}

WeaponConfig ParseWeaponConfig(std::string_view bytes, bool leftHand)
{
    WeaponConfig config;
    TokenCursor cursor(bytes);
    glm::vec3 colour(1.0f);
    if (!ReadFields(cursor, {Vec(config.pivot), One(config.scale), Vec(config.trailPointA), Vec(config.trailPointB)})) {
        return config;
    }
    // The colour starts at white and is copied even when reading stops partway, so components the
    // file gave are kept and the rest stay 1.
    const bool colourRead = ReadFields(cursor, {Vec(colour)});
    config.trailColour = glm::vec4(colour, 1.0f);
    if (!colourRead || !leftHand) {
        return config;
    }
    std::string_view name;
    // After the label, the next token is taken whole as the part name, without any number check.
    if (!cursor.Label() || !cursor.Next(name)) {
        return config;
    }
    config.attachPartName = std::string(name);
    ReadFields(cursor, {One(config.attachAngleZ), One(config.attachAngleX)});
    return config;
}
