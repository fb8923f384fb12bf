/*
 * Pins both directions of the text exchanged with a page: decoding an incoming call into command,
 * callback, key and body, and building the scripts that carry answers and events back. Decoding
 * has three outcomes: an error when no call can be made out, a message with an empty refusal, or a
 * message whose refusal is set and whose body is emptied, so that its callback can still be
 * rejected. Small builders make calls of an exact size or depth, which lets the tests sit right on
 * the bounds.
 */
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
  // The body holds either JSON or bytes; std::get throws on the wrong one, which fails the test.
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

// The text that opens and closes one level. An object level needs a member name to be valid JSON,
// so two object levels around 0 read {"a":{"a":0}}.
struct Nesting {
  std::string_view open;
  std::string_view close;
};
constexpr Nesting ARRAYS{"[", "]"};
constexpr Nesting OBJECTS{R"({"a":)", "}"};

// Arguments that nest `levels` deep; the message object around them is one level more.
std::string nested_args(std::size_t levels, Nesting nesting) {
  // The 0 in the middle gives the innermost object a value; two array levels give [[0]], and no
  // levels give a bare 0.
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text.append(nesting.open);
  text.append("0");
  for (std::size_t i = 0; i < levels; ++i) text.append(nesting.close);
  return text;
}

// The key goes behind the arguments by default, so a decoder that stopped reading at the depth
// bound would miss it.
std::string nested_call(std::size_t levels, Nesting nesting, std::string_view after_args = R"(,"key":"k")") {
  return R"({"cmd":"x","callback":9,"args":)" + nested_args(levels, nesting) + std::string(after_args) + "}";
}

constexpr std::string_view SIZED_HEAD = R"({"cmd":"x","callback":1,"key":"k","args":")";
constexpr std::string_view SIZED_TAIL = R"("})";

// A call of exactly `size` bytes, its length made up by the argument's text.
std::string call_of_size(std::size_t size) {
  // The size must be at least that of head and tail together, or the unsigned subtraction wraps
  // round to a huge length.
  return std::string(SIZED_HEAD) + std::string(size - SIZED_HEAD.size() - SIZED_TAIL.size(), 'y') +
         std::string(SIZED_TAIL);
}

TEST(IpcMessage, AMessageOverTheSizeBoundIsRefusedUnread) {
  auto largest = decode_ipc_message(call_of_size(MAX_MESSAGE_BYTES));
  ASSERT_TRUE(largest) << largest.error().message;
  EXPECT_TRUE(largest->refusal.empty());
  EXPECT_EQ(std::get<json>(largest->body).get<std::string>().size(),
            MAX_MESSAGE_BYTES - SIZED_HEAD.size() - SIZED_TAIL.size());

  // The second text is not valid JSON either. Getting the size error for it, and not a parse
  // error, shows that the size is checked first.
  for (const std::string& text :
       {call_of_size(MAX_MESSAGE_BYTES + 1), std::string(MAX_MESSAGE_BYTES + 1, '[')}) {
    auto refused = decode_ipc_message(text);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, MESSAGE_TOO_LARGE);
  }
}

TEST(IpcMessage, AMessageNestedPastTheBoundKeepsItsCallButNotItsBody) {
  // The message object is itself the first level, so arguments of this depth reach the bound
  // exactly and must still pass.
  constexpr std::size_t deepest = MAX_MESSAGE_DEPTH - 1;
  for (Nesting nesting : {ARRAYS, OBJECTS}) {
    auto kept = decode_ipc_message(nested_call(deepest, nesting));
    ASSERT_TRUE(kept) << kept.error().message;
    EXPECT_TRUE(kept->refusal.empty());
    // dump() writes without spaces, as nested_args does, so the two texts can be compared
    // directly.
    EXPECT_EQ(std::get<json>(kept->body).dump(), nested_args(deepest, nesting));
  }

  // Just past the bound, and as deep as a page likes within the size bound: the key after the
  // arguments is still read, so that the call can be rejected, and nothing of the body is kept.
  const struct {
    std::size_t levels;
    Nesting nesting;
  } too_deep[] = {{deepest + 1, ARRAYS}, {deepest + 1, OBJECTS}, {300'000, ARRAYS}, {150'000, OBJECTS}};
  // An array level costs two bytes and an object level six, so these reach about 600,000 and
  // 900,000 bytes. They must stay under the size bound, or the call would fail as too large and
  // never get to the depth check.
  for (const auto& nested : too_deep) {
    auto refused = decode_ipc_message(nested_call(nested.levels, nested.nesting));
    ASSERT_TRUE(refused) << nested.levels << nested.nesting.open;
    EXPECT_EQ(refused->refusal, MESSAGE_TOO_DEEP);
    EXPECT_EQ(refused->command, "x");
    EXPECT_EQ(refused->callback, 9u);
    EXPECT_EQ(refused->key, "k");
    EXPECT_EQ(std::get<json>(refused->body), json::object());
  }
  // Deep inside another field refuses the call as well; deep and cut off is not JSON at all.
  auto extra = decode_ipc_message(
      nested_call(0, ARRAYS, R"(,"key":"k","extra":)" + std::string(200, '[') + std::string(200, ']')));
  // The arguments here are a bare 0, so the depth comes from the "extra" field alone.
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->refusal, MESSAGE_TOO_DEEP);
  EXPECT_FALSE(decode_ipc_message(std::string(300'000, '[')));
}

TEST(IpcMessage, AKeyThatIsNotAStringIsNoKey) {
  // A key of the wrong type does not make the message malformed, as a wrong command or callback
  // does. It reads as the empty key, which same_key matches with nothing.
  auto message = decode_ipc_message(R"({"cmd":"x","callback":1,"key":42})");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->key, "");
}

TEST(IpcMessage, AnswersSettleTheCallbackWithTheJsonValue) {
  // The leading && makes the script do nothing in a page that has no __SHELL_IPC__ object.
  EXPECT_EQ(answer_script(3, {true, R"({"tabs":[],"active":null})"}),
            R"(window.__SHELL_IPC__&&window.__SHELL_IPC__.answer(3,true,{"tabs":[],"active":null}))");
  EXPECT_EQ(answer_script(4, {false, R"("Command x not found")"}),
            R"(window.__SHELL_IPC__&&window.__SHELL_IPC__.answer(4,false,"Command x not found"))");
}

TEST(IpcMessage, AnAnswerThatIsNotJsonNeverReachesThePageAsCode) {
  // Pasted in as it stands, this text would close the call early and run a second statement. The
  // success flag turns to false along with the replaced value, so the caller still gets its
  // callback settled.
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
