#include "platform/scripts/page_scripts.hpp"

#include <gtest/gtest.h>

#include "context/global_api_scripts.hpp"
#include "platform/bridge/ipc_message.hpp"

namespace tembrel::platform::scripts {
namespace {

TEST(PageScripts, TheGlobalApiTakesTheLaunchKeyAndTheAdditionNeedsNone) {
  const std::string key(64, 'f');
  const std::string prepared = with_invoke_key(global_api_script(), key);
  EXPECT_EQ(prepared.find(INVOKE_KEY_PLACEHOLDER), std::string::npos);
  EXPECT_NE(prepared.find("'" + key + "'"), std::string::npos);
  EXPECT_EQ(with_invoke_key(notification_script(), key), notification_script());
}

// The page script rejects its own calls over the bridge's bounds before sending them; the bounds
// and the texts must be the bridge's, or a call would be dropped unanswered instead.
TEST(PageScripts, TheGlobalApiRefusesWithTheBridgesBoundsAndTexts) {
  const std::string_view script = global_api_script();
  for (const std::string& line : {
           "var MAX_MESSAGE_BYTES = " + std::to_string(bridge::MAX_MESSAGE_BYTES) + ";",
           "var MAX_MESSAGE_DEPTH = " + std::to_string(bridge::MAX_MESSAGE_DEPTH) + ";",
           "var MESSAGE_TOO_LARGE = '" + std::string(bridge::MESSAGE_TOO_LARGE) + "';",
           "var MESSAGE_TOO_DEEP = '" + std::string(bridge::MESSAGE_TOO_DEEP) + "';",
       }) {
    EXPECT_NE(script.find(line), std::string_view::npos) << line;
  }
  EXPECT_NE(bridge::MESSAGE_TOO_LARGE.find(std::to_string(bridge::MAX_MESSAGE_BYTES)),
            std::string_view::npos);
  EXPECT_NE(bridge::MESSAGE_TOO_DEEP.find(std::to_string(bridge::MAX_MESSAGE_DEPTH)), std::string_view::npos);
}

TEST(PageScripts, EveryPlaceholderIsReplaced) {
  EXPECT_EQ(with_invoke_key("a __SHELL_INVOKE_KEY__ b __SHELL_INVOKE_KEY__", "k"), "a k b k");
  EXPECT_EQ(with_invoke_key("__SHELL_INVOKE_KEY__", "k"), "k");
}

}  // namespace
}  // namespace tembrel::platform::scripts

namespace tembrel::context {
namespace {

TEST(PageScripts, TheContextCarriesTheGlobalApiFirstThenTheNotificationAddition) {
  const GlobalApiScripts scripts = global_api_scripts();
  ASSERT_EQ(scripts.scripts.size(), 2u);
  EXPECT_EQ(scripts.scripts[0], platform::scripts::global_api_script());
  EXPECT_EQ(scripts.scripts[1], platform::scripts::notification_script());
  // Borrowed from the program's constant data, not copied.
  EXPECT_EQ(scripts.scripts[0].data(), platform::scripts::global_api_script().data());
}

}  // namespace
}  // namespace tembrel::context
