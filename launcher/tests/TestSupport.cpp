/*
 * Gives the tests temporary directories, whole-file reading and writing, archive entries built in
 * one call, and key pairs in PEM files. Setup that cannot go on, such as a directory or key that
 * cannot be made, throws and so fails the test that asked for it.
 */
#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdexcept>
#include <unistd.h>

TempDir::TempDir()
{
  std::string pattern = (std::filesystem::temp_directory_path() / "launcher-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, hence the writable buffer.
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("mkdtemp failed");
  // The path is kept with links resolved, because tests compare it with paths the system reports,
  // such as a child's working directory.
  path_ = std::filesystem::canonical(pattern).string();
}

TempDir::~TempDir()
{
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::uint8_t> Bytes(const std::string& text)
{
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators skip no white space, so binary content arrives unchanged. A file that
  // cannot be opened reads as empty.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& path)
{
  std::vector<std::uint8_t> b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

bool Exists(const std::string& path)
{
  return ::access(path.c_str(), F_OK) == 0;
}

ArchiveWriterEntry Entry(const std::string& name, const std::string& data, std::uint8_t action, std::uint8_t stage,
                         std::uint8_t flags)
{
  ArchiveWriterEntry e;
  e.name = name;
  e.data = Bytes(data);
  e.action = action;
  e.stage = stage;
  e.flags = flags;
  return e;
}

void MakeKeyPair(const std::string& privatePem, const std::string& publicPem, const std::string& type)
{
  // Any type other than EC or RSA gives an ED25519 key. The RSA size travels through a variable
  // argument list, where OpenSSL reads a size_t, so the cast is required.
  EVP_PKEY* key = type == "EC"    ? EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")
                  : type == "RSA" ? EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", std::size_t(2048))
                                  : EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  if (!key)
    throw std::runtime_error("key generation failed");
  std::FILE* f = std::fopen(privatePem.c_str(), "wb");
  // No cipher is given, so the private key is written unencrypted.
  PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
  f = std::fopen(publicPem.c_str(), "wb");
  PEM_write_PUBKEY(f, key);
  std::fclose(f);
  EVP_PKEY_free(key);
}
