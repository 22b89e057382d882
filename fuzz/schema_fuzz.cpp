// Fuzzes the record parsers of every catalogue table. The first byte picks the table (value % 26)
// and what to read (value / 26 % 3): 0 a full record, 1 a delta applied to a cleared record, 2 the
// data-set text of the table. The rest is the body (or text).
//
// Besides surviving any input, a record that parses cleanly must compose and parse back equal.
#include "link/MsgRecord.h"
#include "schema/RecordText.h"
#include "schema/SchemaRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void RoundTrip(const schema::TableDescriptor& t, const std::vector<std::uint8_t>& record) {
  MsgRecord m;
  ClearMsgRecord(m);
  Check(t.ComposeRecord(m, record.data()) == kResultOk);
  std::vector<std::uint8_t> back(t.recordSize);
  Check(t.ParseRecord(back.data(), m) == kResultOk);
  Check(m.readPosition == m.length);
  Check(t.EqualRecords(back.data(), record.data()) == 1);
  Check(t.HashRecord(back.data()) == t.HashRecord(record.data()));
  FreeMsgRecord(m);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int table = data[0] % schema::kSchemaTableCount;
  const int mode = data[0] / schema::kSchemaTableCount % 3;
  const schema::TableDescriptor& t = *schema::SchemaCatalogue[table].descriptor;
  ++data;
  --size;

  if (mode == 2) {
    std::vector<schema::RecordBytes> records;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (schema::ReadTableText(t, text, records) == kResultOk)
      for (const auto& r : records) RoundTrip(t, r);
    return 0;
  }

  MsgRecord m;
  ClearMsgRecord(m);
  if (SetMsgRecordBody(m, data, static_cast<std::uint32_t>(size)) != kResultOk) return 0;
  std::vector<std::uint8_t> record(t.recordSize);
  t.ZeroRecord(record.data());
  const ResultCode rc = mode == 0 ? t.ParseRecord(record.data(), m)
                                  : t.ParseRecordDelta(record.data(), record.data(), m);
  Check(m.readPosition <= m.length);
  FreeMsgRecord(m);
  if (rc == kResultOk) {
    Check(t.ValidateRecord(record.data()) == kResultOk);
    RoundTrip(t, record);
  }
  return 0;
}
