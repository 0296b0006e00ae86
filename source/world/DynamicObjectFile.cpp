/*
 * Parses a dynamic object description from whitespace-separated tokens. The text is split once
 * into a token list, and a cursor hands out values, skipping a fixed number of unchecked label
 * tokens before each one. ReadDescription reads the model name, then the node trees (recursively,
 * with a depth limit), then the parts with their steps; any failure unwinds with false, and the
 * reason of the first failure is kept. ParseDynamicObjectFile empties the description both before
 * parsing and after a failed parse, so a caller never receives a half-filled result.
 */
#include "world/DynamicObjectFile.h"

#include "core/Printable.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>

namespace {

// Tokens each record takes at the least: two labels before every value.
constexpr size_t kNodeTokens = 3 + 3 + 5 + 5 + 3;   // name, scale, offset, rotation, child count
// Example: a node takes 2 labels plus its name (3 tokens), 2 labels plus three numbers for each
// vector (5 tokens) and 2 labels plus its count (3 tokens), so 19 tokens in all. Count uses these
// minimums to refuse any count that the remaining tokens cannot hold.
constexpr size_t kPartTokens = 3 + 3 + 5 + 5 + 3;   // name, scale, offset, rotation, step count
// A step is 5 + 5 + 3 + 3 = 16 tokens: two vectors, the duration and the easing name, each with
// two labels.
constexpr size_t kStepTokens = 5 + 5 + 3 + 3;       // from, to, duration, easing

class TokenCursor {
public:
    explicit TokenCursor(const std::string& text)
    {
        std::istringstream in(text);
        std::string token;
        while (in >> token) {
            m_tokens.push_back(std::move(token));
        }
    }

    // m_next never passes the token count, because Skip checks Left before advancing.
    size_t Left() const { return m_tokens.size() - m_next; }

    bool Skip(size_t labels)
    {
        if (Left() < labels) {
            return Fail("the file ends early");
        }
        m_next += labels;
        return true;
    }

    bool Text(size_t labels, std::string& value)
    {
        // The value itself is skipped as one more token, which leaves m_next just past it, so
        // m_tokens[m_next - 1] is the value.
        if (!Skip(labels) || !Skip(1)) {
            return false;
        }
        value = m_tokens[m_next - 1];
        return true;
    }

    bool Float(size_t labels, float& value)
    {
        std::string token;
        if (!Text(labels, token)) {
            return false;
        }
        // from_chars does not accept a leading '+', so one is stripped first. The token must then
        // be consumed whole and must be finite, so "1.5x", "inf" and "nan" all fail.
        std::string_view v(token);
        if (!v.empty() && v[0] == '+') {
            v.remove_prefix(1);
        }
        const auto result = std::from_chars(v.data(), v.data() + v.size(), value);
        if (v.empty() || result.ec != std::errc() || result.ptr != v.data() + v.size() || !std::isfinite(value)) {
            return Fail("\"" + Printable(token) + "\" is not a number");
        }
        return true;
    }

    bool Vector(size_t labels, glm::vec3& value)
    {
        return Float(labels, value.x) && Float(0, value.y) && Float(0, value.z);
    }

    // A count of records of at least perRecord tokens each, which must fit the tokens left.
    bool Count(size_t labels, size_t perRecord, size_t& count)
    {
        std::string token;
        if (!Text(labels, token)) {
            return false;
        }
        long long value = 0;
        const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
        if (token.empty() || result.ec != std::errc() || result.ptr != token.data() + token.size()) {
            return Fail("\"" + Printable(token) + "\" is not a count");
        }
        // Dividing the tokens left by the per-record minimum bounds the count before any resize,
        // so a huge count in a short file fails before anything is allocated; for example 40
        // tokens left at 19 per node allow at most 2 nodes.
        if (value < 0 || static_cast<unsigned long long>(value) > Left() / perRecord) {
            return Fail("the count " + Printable(token) + " does not fit the file");
        }
        count = static_cast<size_t>(value);
        return true;
    }

    bool Fail(const std::string& reason)
    {
        // Only the first reason is kept, so the error names the innermost check that failed.
        if (m_error.empty()) {
            m_error = reason;
        }
        return false;
    }

    const std::string& Error() const { return m_error; }

private:
    std::vector<std::string> m_tokens;
    size_t m_next = 0;
    std::string m_error;
};

bool ReadNode(TokenCursor& in, int depth, DynamicObjectNodeDescription& node)
{
    // Top-level nodes are read at depth 1, so a chain of 32 nested nodes passes and a 33rd level
    // fails.
    if (depth > kMaxDynamicObjectNodeDepth) {
        return in.Fail("the nodes nest too deep");
    }
    size_t children = 0;
    if (!in.Text(2, node.name) || !in.Float(2, node.scale) || !in.Vector(2, node.offset) ||
        !in.Vector(2, node.rotationDegrees) || !in.Count(2, kNodeTokens, children)) {
        return false;
    }
    // The count was already checked against the tokens left, so this resize is bounded by the size
    // of the file.
    node.children.resize(children);
    for (DynamicObjectNodeDescription& child : node.children) {
        if (!ReadNode(in, depth + 1, child)) {
            return false;
        }
    }
    return true;
}

bool ReadPart(TokenCursor& in, DynamicObjectPartDescription& part)
{
    size_t steps = 0;
    if (!in.Text(2, part.name) || !in.Float(2, part.scale) || !in.Vector(2, part.offset) ||
        !in.Vector(2, part.rotationDegrees) || !in.Count(2, kStepTokens, steps)) {
        return false;
    }
    part.steps.resize(steps);
    for (DynamicObjectStepDescription& step : part.steps) {
        if (!in.Vector(2, step.fromDegrees) || !in.Vector(2, step.toDegrees) || !in.Float(2, step.duration) ||
            !in.Text(2, step.easing)) {
            return false;
        }
    }
    return true;
}

bool ReadDescription(TokenCursor& in, DynamicObjectDescription& description)
{
    size_t nodes = 0;
    // Header values take one label each, while node, part and step values take two.
    if (!in.Text(1, description.modelName) || !in.Count(1, kNodeTokens, nodes)) {
        return false;
    }
    description.nodes.resize(nodes);
    for (DynamicObjectNodeDescription& node : description.nodes) {
        if (!ReadNode(in, 1, node)) {
            return false;
        }
    }
    size_t parts = 0;
    // The part count follows the last token of the node trees, so the node records must be
    // complete before the parts can be found.
    if (!in.Count(1, kPartTokens, parts)) {
        return false;
    }
    description.parts.resize(parts);
    for (DynamicObjectPartDescription& part : description.parts) {
        if (!ReadPart(in, part)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool ParseDynamicObjectFile(const std::string& text, DynamicObjectDescription& description, std::string& error)
{
    // Starting from an empty description means a successful parse never carries over values from
    // an earlier one.
    description = DynamicObjectDescription();
    TokenCursor in(text);
    if (!ReadDescription(in, description)) {
        description = DynamicObjectDescription();
        error = in.Error();
        return false;
    }
    error.clear();
    return true;
}
