/*
 * Pins the table that keeps, for each event name, the numbers of its listeners in the order they
 * came. Each test fills a table of its own, so none depends on another.
 */
#include "platform/bridge/listener_table.hpp"

#include <gtest/gtest.h>

namespace tembrel::platform::bridge {
namespace {

using Ids = std::vector<std::uint64_t>;

TEST(ListenerTable, KeepsListenersPerEventInOrderAndOnce) {
  ListenerTable table;
  table.listen("tabs-changed", 3);
  table.listen("tabs-changed", 1);
  // Listening again neither adds a second entry nor moves the first: the order stays 3, 1.
  table.listen("tabs-changed", 3);
  table.listen("tab-loading", 2);
  EXPECT_EQ(table.listeners("tabs-changed"), (Ids{3, 1}));
  EXPECT_EQ(table.listeners("tab-loading"), (Ids{2}));
  EXPECT_FALSE(table.listens("tabs"));  // names match whole
  EXPECT_EQ(table.listeners("other"), Ids{});
}

TEST(ListenerTable, UnlistenRemovesOneListenerAndTheNameWithTheLast) {
  ListenerTable table;
  table.listen("tabs-changed", 1);
  table.listen("tabs-changed", 2);
  // An unknown listener and an unknown event both give false, and the two real listeners stay in
  // place for the removals that follow.
  EXPECT_FALSE(table.unlisten("tabs-changed", 7));
  EXPECT_FALSE(table.unlisten("tab-loading", 1));
  EXPECT_TRUE(table.unlisten("tabs-changed", 1));
  EXPECT_EQ(table.listeners("tabs-changed"), (Ids{2}));
  EXPECT_TRUE(table.unlisten("tabs-changed", 2));
  EXPECT_FALSE(table.listens("tabs-changed"));
}

TEST(ListenerTable, ANewPageStartsWithNone) {
  ListenerTable table;
  table.listen("tabs-changed", 1);
  table.listen("tab-loading", 2);
  table.clear();
  EXPECT_FALSE(table.listens("tabs-changed"));
  EXPECT_FALSE(table.listens("tab-loading"));
}

}  // namespace
}  // namespace tembrel::platform::bridge
