/*
 * Builds an archive in memory as header, compressed data blocks and then the directory, and writes
 * it out in one go. The directory comes last because offsets and packed sizes are known only after
 * compression; offsets[i] and packedSizes[i] belong to entries_[i]. The two script encoders are
 * independent of the class and produce bytes meant as an entry's data.
 */
#include "launcher/ArchiveWriter.h"

#include "launcher/Archive.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <zlib.h>

namespace {

// Overwrites four existing bytes in little-endian order; the caller must already have sized the
// buffer.
void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    out[at + i] = std::uint8_t(v >> (8 * i));
}

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    out.push_back(std::uint8_t(v >> (8 * i)));
}

// Texts carry no length, so the zero byte is what ends each field.
void AppendText(std::vector<std::uint8_t>& out, const std::string& text)
{
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data)
{
  // compressBound gives the worst-case size, so the buffer cannot be too small. compress2 then
  // replaces bound with the size really used.
  uLongf bound = ::compressBound(data.size());
  std::vector<std::uint8_t> packed(bound);
  if (::compress2(packed.data(), &bound, data.data(), data.size(), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("compression failed");
  packed.resize(bound);
  return packed;
}

} // namespace

std::vector<std::uint8_t> ArchiveWriter::Build() const
{
  std::vector<std::uint8_t> out(kArchiveHeaderSize, 0);
  std::memcpy(out.data(), "QZPACK\0\1", 8);
  std::vector<std::uint32_t> offsets, packedSizes;
  for (const ArchiveWriterEntry& e : entries_) {
    // The fixed 260-byte field needs room for a terminating zero: 259 bytes pass, 260 are refused.
    // An embedded zero would cut the stored name short.
    if (e.name.size() >= kArchiveNameSize || e.name.find('\0') != std::string::npos)
      throw std::invalid_argument("entry name too long: " + e.name);
    std::vector<std::uint8_t> packed = Deflate(e.data);
    offsets.push_back(std::uint32_t(out.size()));
    packedSizes.push_back(std::uint32_t(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
  }
  // Fills in the directory offset left as zero in the header. With no entries it is 20, the end of
  // the header.
  PutU32(out, 8, std::uint32_t(out.size()));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const ArchiveWriterEntry& e = entries_[i];
    std::size_t at = out.size();
    // Zero filling supplies the name's terminator and the bytes not set below. The name occupies
    // bytes 4 to 263, so the data offset follows at 264.
    out.resize(at + kArchiveEntrySize, 0);
    PutU32(out, at, std::uint32_t(kArchiveEntrySize));
    std::memcpy(&out[at + 4], e.name.data(), e.name.size());
    PutU32(out, at + 264, offsets[i]);
    PutU32(out, at + 268, packedSizes[i]);
    PutU32(out, at + 272, std::uint32_t(e.data.size()));
    out[at + 280] = e.stage;
    out[at + 281] = e.flags;
    out[at + 282] = e.action;
    PutU32(out, at + 288, e.creationTime);
    PutU32(out, at + 292, e.writeTime);
  }
  return out;
}

bool ArchiveWriter::WriteFile(const std::string& path, std::string& error) const
{
  std::vector<std::uint8_t> bytes;
  // Building comes before opening the file, so an entry that cannot be encoded leaves an existing
  // file at path untouched.
  try {
    bytes = Build();
  } catch (const std::exception& ex) {
    error = ex.what();
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot create " + path;
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose runs even after a short write, and its own result counts because buffered bytes may
  // fail only then.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok)
    error = "cannot write " + path;
  return ok;
}

std::vector<std::uint8_t> EncodeIniScript(const std::vector<IniScriptRecord>& records)
{
  std::vector<std::uint8_t> out;
  for (const IniScriptRecord& r : records) {
    // The operation decides how many texts follow: deleting section "A" gives just 83 41 00, while
    // writing a key adds key and value.
    out.push_back(r.op);
    AppendText(out, r.section);
    if (r.op == 0x81 || r.op == 0x82)
      AppendText(out, r.key);
    if (r.op == 0x81)
      AppendText(out, r.value);
  }
  return out;
}

std::vector<std::uint8_t> EncodeRegistryScript(const std::vector<RegistryScriptRecord>& records)
{
  std::vector<std::uint8_t> out;
  for (const RegistryScriptRecord& r : records) {
    out.push_back(r.op);
    AppendU32(out, r.root);
    AppendText(out, r.path);
    // Deleting a key tree needs only root and path; deleting a value stops after its name.
    if (r.op == 0x83)
      continue;
    AppendText(out, r.valueName);
    if (r.op != 0x81)
      continue;
    out.push_back(r.type);
    // The data length is 16 bits, low byte first: 300 bytes are stored as 2C 01.
    out.push_back(std::uint8_t(r.data.size()));
    out.push_back(std::uint8_t(r.data.size() >> 8));
    out.insert(out.end(), r.data.begin(), r.data.end());
  }
  return out;
}
