/*
 * Shows that EnvironmentValue returns "" both for an empty variable and for an unset one, and that
 * only EnvironmentHas tells the two apart.
 */
#include "platform/environment.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(Environment, SetEmptyAndUnsetVariables) {
    {
        EnvironmentChange set("VEXO_TEST_VALUE", "C:/some dir");
        EXPECT_EQ(EnvironmentValue("VEXO_TEST_VALUE"), "C:/some dir");
        EXPECT_TRUE(EnvironmentHas("VEXO_TEST_VALUE"));
    }
    {
        EnvironmentChange empty("VEXO_TEST_VALUE", "");
        EXPECT_EQ(EnvironmentValue("VEXO_TEST_VALUE"), "");
        EXPECT_TRUE(EnvironmentHas("VEXO_TEST_VALUE"));
    }
    // A null value unsets the variable instead of setting it.
    EnvironmentChange unset("VEXO_TEST_VALUE", nullptr);
    EXPECT_EQ(EnvironmentValue("VEXO_TEST_VALUE"), "");
    EXPECT_FALSE(EnvironmentHas("VEXO_TEST_VALUE"));
}

}  // namespace
