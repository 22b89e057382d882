/*
 * Lets tests use a message record as a scoped value: it is cleared on construction, filled from
 * bytes, reached through * and ->, and freed on destruction.
 */
#pragma once

#include "link/MsgRecord.h"

#include <cstdint>
#include <vector>

namespace schema::testing {

// A message record that frees itself; its body as a byte vector.
class TestMessage {
public:
  TestMessage() { ClearMsgRecord(m_); }
  // Delegating first means the record is cleared before SetBody touches it.
  explicit TestMessage(const std::vector<std::uint8_t>& body) : TestMessage() { SetBody(body); }
  ~TestMessage() { FreeMsgRecord(m_); }
  // A copy would share the body pointer, and both destructors would free it.
  TestMessage(const TestMessage&) = delete;
  TestMessage& operator=(const TestMessage&) = delete;

  MsgRecord& operator*() { return m_; }
  MsgRecord* operator->() { return &m_; }

  void SetBody(const std::vector<std::uint8_t>& body) {
    // An empty body is passed as null with length 0.
    SetMsgRecordBody(m_, body.empty() ? nullptr : body.data(), static_cast<std::uint32_t>(body.size()));
  }
  std::vector<std::uint8_t> Body() const {
    return m_.length ? std::vector<std::uint8_t>(m_.body, m_.body + m_.length) : std::vector<std::uint8_t>();
  }
  std::uint32_t ReadPosition() const { return m_.readPosition; }

private:
  MsgRecord m_;
};

} // namespace schema::testing
