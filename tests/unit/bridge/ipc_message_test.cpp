#include "platform/bridge/ipc_message.hpp"

#include <gtest/gtest.h>

namespace tembrel::platform::bridge {
namespace {

using nlohmann::json;

TEST(IpcMessage, DecodesACallWithArguments) {
  auto message =
      decode_ipc_message(R"({"cmd":"switch_tab","callback":7,"key":"k","args":{"label":"tab-2"}})");
  ASSERT_TRUE(message) << message.error().message;
  EXPECT_EQ(message->command, "switch_tab");
  EXPECT_EQ(message->callback, 7u);
  EXPECT_EQ(message->key, "k");
  EXPECT_EQ(std::get<json>(message->body), json({{"label", "tab-2"}}));
}

TEST(IpcMessage, MissingArgumentsAreAnEmptyObjectAndBytesStayBytes) {
  auto plain = decode_ipc_message(R"({"cmd":"get_tabs","callback":1,"key":"k"})");
  ASSERT_TRUE(plain);
  EXPECT_EQ(std::get<json>(plain->body), json::object());

  auto bytes = decode_ipc_message(R"({"cmd":"close_tab","callback":2,"key":"k","bytes":[0,1,255]})");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(bytes->body), (std::vector<std::uint8_t>{0, 1, 255}));
}

TEST(IpcMessage, MalformedMessagesAreRefused) {
  for (std::string_view text : {
           "", "not json", "[]",
           R"({"callback":1,"key":"k"})",                           // no command
           R"({"cmd":5,"callback":1,"key":"k"})",                   // command not a string
           R"({"cmd":"x","key":"k"})",                              // no callback
           R"({"cmd":"x","callback":-1,"key":"k"})",                // negative callback
           R"({"cmd":"x","callback":1.5,"key":"k"})",               // fractional callback
           R"({"cmd":"x","callback":1,"key":"k","bytes":[256]})",   // not a byte
           R"({"cmd":"x","callback":1,"key":"k","bytes":"AAEC"})",  // not an array
       }) {
    EXPECT_FALSE(decode_ipc_message(text)) << text;
  }
}

TEST(IpcMessage, AKeyThatIsNotAStringIsNoKey) {
  auto message = decode_ipc_message(R"({"cmd":"x","callback":1,"key":42})");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->key, "");
}

TEST(IpcMessage, AnswersSettleTheCallbackWithTheJsonValue) {
  EXPECT_EQ(answer_script(3, {true, R"({"tabs":[],"active":null})"}),
            R"(window.__SHELL_IPC__&&window.__SHELL_IPC__.answer(3,true,{"tabs":[],"active":null}))");
  EXPECT_EQ(answer_script(4, {false, R"("Command x not found")"}),
            R"(window.__SHELL_IPC__&&window.__SHELL_IPC__.answer(4,false,"Command x not found"))");
}

TEST(IpcMessage, AnAnswerThatIsNotJsonNeverReachesThePageAsCode) {
  const std::string script = answer_script(5, {true, "1);alert(document.cookie"});
  EXPECT_EQ(
      script,
      R"(window.__SHELL_IPC__&&window.__SHELL_IPC__.answer(5,false,"the command's answer is not JSON"))");
}

TEST(IpcMessage, EventsNameTheListenersThatGetThem) {
  const std::vector<std::uint64_t> ids{2, 9};
  EXPECT_EQ(
      event_script("tab-loading", R"({"label":"tab-1","loading":true})", ids),
      R"(window.__SHELL_IPC__&&window.__SHELL_IPC__.deliver("tab-loading",[2,9],{"label":"tab-1","loading":true}))");
}

}  // namespace
}  // namespace tembrel::platform::bridge
