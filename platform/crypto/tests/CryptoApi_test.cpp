// Certificates, keys and detached signatures over a throw-away GOST key made with the openssl
// command line in a private temporary folder.
#include "platform/crypto/CryptoApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr char kGostR341194[] = "1.2.643.2.2.9";

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class CryptoApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vantor-crypto-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        const std::string d = dir_.string();
        const std::string make =
            "openssl genpkey -engine gost -algorithm gost2001 -pkeyopt paramset:A -out '" + d + "/k.pem' >/dev/null 2>&1"
            " && openssl req -engine gost -new -x509 -key '" + d + "/k.pem' -md_gost94 -subj /CN=test -days 1"
            " -outform DER -out '" + d + "/c.der' >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0)
            GTEST_SKIP() << "openssl with the GOST engine cannot make a GOST key here";
        der_ = ReadBytes(dir_ / "c.der");
        ASSERT_FALSE(der_.empty());
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_;
    std::vector<std::uint8_t> der_;
};

TEST_F(CryptoApiTest, LengthQueryThenSignatureGiveTheSameBytes)
{
    PCCERT_CONTEXT context = CertCreateCertificateContext(X509_ASN_ENCODING, der_.data(), std::uint32_t(der_.size()));
    ASSERT_NE(context, nullptr) << GetLastCryptErrorText();
    HCRYPTPROV provider = nullptr;
    std::uint32_t spec = 0;
    ASSERT_TRUE(CryptAcquireCertificatePrivateKey(context, (dir_ / "k.pem").c_str(), "", &provider, &spec))
        << GetLastCryptErrorText();
    EXPECT_EQ(spec, AT_SIGNATURE);

    const std::uint8_t data[] = "signed text";
    std::uint32_t length = 0;
    ASSERT_TRUE(CryptSignDetached(context, provider, kGostR341194, data, sizeof data, nullptr, &length));
    ASSERT_GT(length, 64u);

    std::vector<std::uint8_t> small(length - 1);
    std::uint32_t smallLength = length - 1;
    EXPECT_FALSE(CryptSignDetached(context, provider, kGostR341194, data, sizeof data, small.data(), &smallLength));
    EXPECT_EQ(GetLastCryptError(), kCryptErrorMoreData);
    EXPECT_EQ(smallLength, length);

    std::vector<std::uint8_t> signature(length);
    std::uint32_t written = length;
    ASSERT_TRUE(CryptSignDetached(context, provider, kGostR341194, data, sizeof data, signature.data(), &written));
    EXPECT_EQ(written, length);
    EXPECT_EQ(signature[0], 0x30);  // a DER sequence: the CMS ContentInfo

    EXPECT_FALSE(CryptSignDetached(context, provider, "1.2.3.4.5", data, sizeof data, nullptr, &length));
    EXPECT_EQ(GetLastCryptError(), kCryptErrorBadHash);

    EXPECT_TRUE(CryptReleaseContext(provider, 0));
    EXPECT_TRUE(CertFreeCertificateContext(context));
}

TEST_F(CryptoApiTest, RefusesWhatIsNotACertificateOrItsKey)
{
    const std::uint8_t garbage[] = {0x30, 0x03, 0x02, 0x01};
    EXPECT_EQ(CertCreateCertificateContext(X509_ASN_ENCODING, garbage, sizeof garbage), nullptr);
    EXPECT_EQ(GetLastCryptError(), kCryptErrorBadEncoding);
    EXPECT_EQ(CertCreateCertificateContext(X509_ASN_ENCODING, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastCryptError(), kCryptErrorInvalidParameter);

    PCCERT_CONTEXT context = CertCreateCertificateContext(X509_ASN_ENCODING, der_.data(), std::uint32_t(der_.size()));
    ASSERT_NE(context, nullptr);
    HCRYPTPROV provider = nullptr;
    EXPECT_FALSE(CryptAcquireCertificatePrivateKey(context, (dir_ / "none.pem").c_str(), "", &provider, nullptr));
    EXPECT_EQ(GetLastCryptError(), kCryptErrorFileNotFound);
    std::ofstream((dir_ / "bad.pem").string()) << "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n";
    EXPECT_FALSE(CryptAcquireCertificatePrivateKey(context, (dir_ / "bad.pem").c_str(), "", &provider, nullptr));
    EXPECT_EQ(GetLastCryptError(), kCryptErrorBadEncoding);
    EXPECT_EQ(provider, nullptr);
    CertFreeCertificateContext(context);
}

} // namespace
