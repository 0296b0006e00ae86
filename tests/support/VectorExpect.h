#pragma once
// Closeness of vectors, component by component, for tests of placements and directions.

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

namespace testsupport {

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace testsupport
