#pragma once
// Counting the pages of a server reply: the paging buttons and the "Page x of y" lines share these,
// so a page line never promises a page that has no button.

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>

// ceil(count / perPage); 0 when perPage is 0 or less.
inline int64_t PageCount(int64_t count, int64_t perPage)
{
    if (perPage <= 0 || count <= 0) {
        return 0;
    }
    return count / perPage + (count % perPage != 0 ? 1 : 0);
}

// A JSON number member as a whole count; a missing member, a negative number or anything but a number
// counts 0; a count too large for int64 saturates.
inline int64_t JsonCount(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject()) {
        return 0;
    }
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd()) {
        return 0;
    }
    const rapidjson::Value& v = it->value;
    if (v.IsInt64()) {
        return std::max<int64_t>(v.GetInt64(), 0);
    }
    if (v.IsUint64()) {
        return INT64_MAX;
    }
    if (v.IsNumber()) {
        const double d = v.GetDouble();
        return d > 0.0 ? (d < 9.0e18 ? static_cast<int64_t>(d) : INT64_MAX) : 0;
    }
    return 0;
}
