// The yield service: a price for a yield and a yield for a price by the data set's formula, the rest of
// the request echoed, and a reply error for anything of another form.
#include "sandbox/YieldServer.h"

#include "link/Bcd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A request body: the length 48, then line 3, "TBILL27", a request time, the direction, price, yield.
std::string YieldBody(std::uint16_t direction, const char* price, const char* yield) {
  // The 52 bytes are four for the length and the 48 it counts. Bytes never written stay zero,
  // among them the last six, from 46 on.
  std::string body(52, '\0');
  body[0] = 48;
  body[4] = 3;
  std::memcpy(&body[6], "TBILL27", 7);
  const double time = 46371.5;
  // Copied bytewise because offset 20 in a character buffer need not be aligned for a double.
  std::memcpy(&body[20], &time, 8);
  // The direction goes in low byte first, so 2 becomes the bytes 02 00.
  body[28] = static_cast<char>(direction & 0xFF);
  body[29] = static_cast<char>(direction >> 8);
  BcdFromTextA(&body[30], kBcdPrice, price);
  BcdFromTextA(&body[38], kBcdSignedPrice, yield);
  return body;
}

SandboxReply AskYieldServer(const std::string& body, std::uint16_t type = kMsgYieldRequest) {
  SandboxMessage message;
  message.to = "ROOT.YieldServ";
  message.from = "ALFA@trader1.GUI3";
  message.type = type;
  message.body = body;
  return AnswerYieldRequest(message);
}

// The caller must have checked that the body reaches past the whole field at `at`, as nothing here
// looks at its size.
std::string YieldFieldText(const std::string& body, std::size_t at, BcdFormat format) {
  char text[40] = {};
  BcdToTextA(text, body.data() + at, format);
  return text;
}

// The expected values follow price = 100 / (1 + yield / 100): a yield of 4.75 gives 100 / 1.0475 =
// 95.46539, and a price of 125 gives (100 / 125 - 1) * 100 = -20. Direction 1 asks for the price,
// direction 2 for the yield.
TEST(YieldServer, FillsTheMissingPriceOrYieldAndEchoesTheRestOfTheRequest) {
  const struct {
    std::uint16_t direction;
    const char* price;
    const char* yield;
    const char* wantPrice;
    const char* wantYield;
  } cases[] = {
      {1, "0", "4.75", "95.46539", "4.75000"},
      {1, "0", "0", "100.00000", "0.00000"},
      {1, "0", "-20", "125.00000", "-20.00000"},
      {2, "98.5", "0", "98.50000", "1.52284"},
      {2, "125", "0", "125.00000", "-20.00000"},
      {2, "0.00001", "0", "0.00001", "999999900.00000"},
  };
  for (const auto& c : cases) {
    const std::string request = YieldBody(c.direction, c.price, c.yield);
    const SandboxReply reply = AskYieldServer(request);
    ASSERT_FALSE(reply.error) << reply.errorText;
    // Fatal, since the checks below read at fixed offsets up to byte 51.
    ASSERT_EQ(reply.body.size(), 52u);
    const std::string what = std::to_string(c.direction) + " " + c.price + " " + c.yield;
    EXPECT_EQ(YieldFieldText(reply.body, 30, kBcdPrice), c.wantPrice) << what;
    EXPECT_EQ(YieldFieldText(reply.body, 38, kBcdSignedPrice), c.wantYield) << what;
    EXPECT_EQ(reply.body.substr(0, 30), request.substr(0, 30)) << "length, line, instrument, time and direction";
    EXPECT_EQ(reply.body.substr(46), request.substr(46));
  }
}

// Most cases change one thing in a request that would otherwise be answered, so the error can be
// traced to it. The last two are well formed but would divide by zero: 100 / 0, and 100 / (1 - 1).
TEST(YieldServer, ARequestOfAnotherFormOrWithoutAnAnswerGetsAReplyError) {
  std::string badLength = YieldBody(2, "98.5", "0");
  badLength[0] = 47;
  std::string badDigit = YieldBody(2, "98.5", "0");
  // Byte 33 lies inside the price, at 30 to 37, and neither half of 0xAB is a decimal digit.
  badDigit[33] = static_cast<char>(0xAB);
  const struct {
    const char* what;
    std::string body;
    std::uint16_t type;
  } cases[] = {
      {"51 bytes", YieldBody(2, "98.5", "0").substr(0, 51), kMsgYieldRequest},
      {"53 bytes", YieldBody(2, "98.5", "0") + '\0', kMsgYieldRequest},
      {"empty", std::string(), kMsgYieldRequest},
      {"a length other than 48", badLength, kMsgYieldRequest},
      {"another message type", YieldBody(2, "98.5", "0"), 1794},
      {"direction 0", YieldBody(0, "98.5", "0"), kMsgYieldRequest},
      {"direction 3", YieldBody(3, "98.5", "0"), kMsgYieldRequest},
      {"a price that is no decimal", badDigit, kMsgYieldRequest},
      {"no yield for a zero price", YieldBody(2, "0", "0"), kMsgYieldRequest},
      {"no price for a yield of -100", YieldBody(1, "0", "-100"), kMsgYieldRequest},
  };
  for (const auto& c : cases) {
    const SandboxReply reply = AskYieldServer(c.body, c.type);
    // Non-fatal checks let the remaining cases run after one fails, and the label tells which it
    // was.
    EXPECT_TRUE(reply.error) << c.what;
    EXPECT_FALSE(reply.errorText.empty()) << c.what;
    EXPECT_TRUE(reply.body.empty()) << c.what;
  }
}

}  // namespace
