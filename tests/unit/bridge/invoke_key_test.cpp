#include "platform/bridge/invoke_key.hpp"

#include <gtest/gtest.h>

namespace tembrel::platform::bridge {
namespace {

TEST(InvokeKey, IsFreshAtEachDrawAnd64HexDigits) {
  auto first = fresh_invoke_key();
  auto second = fresh_invoke_key();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->size(), 64u);
  EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(*first, *second);
}

TEST(InvokeKey, OnlyTheWholeKeyMatches) {
  const std::string key(64, 'a');
  EXPECT_TRUE(same_key(key, key));
  EXPECT_FALSE(same_key(key, key.substr(1)));
  EXPECT_FALSE(same_key(key, key + "a"));
  EXPECT_FALSE(same_key(key, std::string(63, 'a') + "b"));
  EXPECT_FALSE(same_key(key, ""));
  // A launch without a key lets nothing through, not even an empty key.
  EXPECT_FALSE(same_key("", ""));
}

}  // namespace
}  // namespace tembrel::platform::bridge
