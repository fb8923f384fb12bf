/*
 * Checks which characters EventName::make accepts: a good name comes back unchanged through str(),
 * while an empty name or one with another character yields nothing.
 */
#include <gtest/gtest.h>

#include "platform/events.hpp"

namespace tembrel::platform {
namespace {

TEST(EventName, AcceptsLettersDigitsAndFourMarks) {
  for (const char* name : {"tabs-changed", "tab-loading", "a/b:c_d", "X9"}) {
    auto made = EventName::make(name);
    ASSERT_TRUE(made) << name;
    EXPECT_EQ(made->str(), name);
  }
  for (const char* name : {"", "tabs changed", "tabs.changed", "标签", "a\n", "a*"}) {
    EXPECT_FALSE(EventName::make(name)) << name;
  }
}

}  // namespace
}  // namespace tembrel::platform
