#include "exchange/formats/default_password.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "compound_fixture.h"
#include "editor_fakes.h"
#include "exchange/formats/crypto_primitives.h"
#include "exchange/formats/workbook.h"
#include "shell/user_error.h"
#include "test_support.h"

namespace orvanel::test {
namespace {

CryptoBytes Hex(std::string_view hex) {
  CryptoBytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

CryptoBytes Text(std::string_view text) { return CryptoBytes(text.begin(), text.end()); }

TEST(CryptoPrimitivesTest, MatchThePublishedTestVectors) {
  std::string long1000;
  for (int i = 0; i < 1000; ++i) long1000 += static_cast<char>('a' + i % 26);
  const struct {
    const char* what;
    CryptoBytes (*hash)(const CryptoBytes&);
    std::string message;
    const char* digest;
  } hashes[] = {
      {"MD5 of nothing", Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"MD5", Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"MD5, many blocks", Md5, long1000, "303fb697b589019cb3edba04b794e575"},
      {"SHA-1", Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"SHA-1 of 56 bytes: the length takes a block of its own", Sha1,
       "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"SHA-1, many blocks", Sha1, long1000, "0c1e754ad8a0130e18bf2d3b0a57e29ad95e75cd"},
      {"SHA-512", Sha512, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
       "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
      {"SHA-512, many blocks", Sha512, long1000,
       "c6017363f579f50a015ce5e21b966a94ecd72a32f624b648263b891df07a2780"
       "533400778bd6a71a3507733ddfc4a81454a17859cf4f68571fbaeb73bd70b09d"},
      {"SHA-384", Sha384, "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed"
       "8086072ba1e7cc2358baeca134c825a7"},
  };
  for (const auto& c : hashes) EXPECT_EQ(c.hash(Text(c.message)), Hex(c.digest)) << c.what;

  // FIPS 197, appendix C: the key 00 01 02 ... of each length.
  const std::pair<std::size_t, const char*> blocks[] = {
      {16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {32, "8ea2b7ca516745bfeafc49904b496089"},
  };
  for (const auto& [keySize, cipher] : blocks) {
    CryptoBytes key(keySize);
    for (std::size_t i = 0; i < keySize; ++i) key[i] = static_cast<std::uint8_t>(i);
    CryptoBytes block = Hex(cipher);
    AesDecryptor(key).DecryptBlock(block.data());
    EXPECT_EQ(block, Hex("00112233445566778899aabbccddeeff")) << keySize << "-byte key";
  }
  // CBC over two blocks: key 00..1f, iv 00..0f, plain 00..1f (made with another AES).
  CryptoBytes key(32), iv(16), plain(32);
  for (std::uint8_t i = 0; i < 32; ++i) key[i] = plain[i] = i;
  for (std::uint8_t i = 0; i < 16; ++i) iv[i] = i;
  CryptoBytes cbc = Hex("f29000b62a499fd0a9f39a6add2e77809543b86fc046fa883a9446b82e47d12d");
  AesDecryptor(key).Decrypt(cbc.data(), cbc.size(), iv);
  EXPECT_EQ(cbc, plain);

  CryptoBytes rc4 = Text("Plaintext");
  Rc4(Text("Key")).Apply(rc4.data(), rc4.size());
  EXPECT_EQ(rc4, Hex("bbf316e8d940af0ad3"));
}

enum Kind { kBiff8, kBiff5, kPackage };

bool TakesDefaultPassword(Kind kind, const CryptoBytes& data) {
  if (kind == kPackage) return EncryptionInfoTakesDefaultPassword(Bytes(data.begin(), data.end()));
  return FilePassTakesDefaultPassword(data.data(), data.size(), kind == kBiff8);
}

// Each scheme's verifier made for the default password (by other code than
// ours); with one byte of it changed, it is another password's.
TEST(DefaultPasswordTest, EachSchemeTellsTheDefaultPasswordFromAnother) {
  const struct {
    const char* what;
    Kind kind;
    const char* hex;
  } cases[] = {
      {"XOR obfuscation of Excel 97", kBiff8, "000034120a9a"},
      {"XOR obfuscation of Excel 95", kBiff5, "34120a9a"},
      {"RC4 of Excel 97", kBiff8,
       "010001000100000102030405060708090a0b0c0d0e0f01fd4e05dc6e0e72fcc4b72175686883ded643a3b989170bc6e1"
       "63b5debaf714"},
      {"RC4 through the CryptoAPI, 128-bit key", kBiff8,
       "010004000200040000007e00000004000000000000000168000004800000800000000100000000000000000000004d00"
       "6900630072006f0073006f0066007400200045006e00680061006e006300650064002000430072007900700074006f00"
       "67007200610070006800690063002000500072006f00760069006400650072002000760031002e003000000010000000"
       "000102030405060708090a0b0c0d0e0fa024a295d910dcd16b2b69c9dfef19191400000074a70eb0e7278136e857318b"
       "9e9a13d19115d50b"},
      {"RC4 through the CryptoAPI, 40-bit key", kBiff8,
       "010004000200040000007e00000004000000000000000168000004800000280000000100000000000000000000004d00"
       "6900630072006f0073006f0066007400200045006e00680061006e006300650064002000430072007900700074006f00"
       "67007200610070006800690063002000500072006f00760069006400650072002000760031002e003000000010000000"
       "000102030405060708090a0b0c0d0e0fc872728f14b55d849b7dde3f7cfd96a714000000d5e6c96d597b070d79bf31b1"
       "599eddf2ece8d44b"},
      {"standard encryption of .xlsx (AES-128)", kPackage,
       "04000200240000008c00000024000000000000000e66000004800000800000001800000000000000000000004d006900"
       "630072006f0073006f0066007400200045006e00680061006e006300650064002000520053004100200061006e006400"
       "20004100450053002000430072007900700074006f0067007200610070006800690063002000500072006f0076006900"
       "640065007200000010000000000102030405060708090a0b0c0d0e0fc9c388ad490e94704544db5bb838b6ee14000000"
       "be5b1399420b30a6bd10f8474fc01c60b4ea54ab54faf94e4e62a270c21bb933"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CryptoBytes data = Hex(c.hex);
    EXPECT_TRUE(TakesDefaultPassword(c.kind, data));
    data.back() ^= 1;
    EXPECT_FALSE(TakesDefaultPassword(c.kind, data));
    data.resize(data.size() / 2);
    EXPECT_FALSE(TakesDefaultPassword(c.kind, data)) << "cut short";
  }
}

// Agile encryption (SHA-512, 100 000 spins, AES-256): the default password
// and another; an unknown hash and a spin count past the format's are no
// default password.
TEST(DefaultPasswordTest, AgileEncryptionTellsTheDefaultPasswordFromAnother) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<encryption xmlns=\"http://schemas"
      ".microsoft.com/office/2006/encryption\" xmlns:p=\"http://schemas.microsoft.com/office/2006/k"
      "eyEncryption/password\"><keyData saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" c"
      "ipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\" saltValue=\"AA"
      "AAAAAAAAAAAAAAAAAAAA==\"/><keyEncryptors><keyEncryptor uri=\"http://schemas.microsoft.com/of"
      "fice/2006/keyEncryption/password\"><p:encryptedKey spinCount=\"100000\" saltSize=\"16\" blockSi"
      "ze=\"16\" keyBits=\"256\" hashSize=\"64\" cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\""
      " hashAlgorithm=\"SHA512\" saltValue=\"ICEiIyQlJicoKSorLC0uLw==\" encryptedVerifierHashInput=\"n"
      "HWBJ8A5Df/pIKYo3/3/sw==\" encryptedVerifierHashValue=\"bO7ld9LyQ0blL/kXX6ELQOEnIgaI7Nr71Hjk+"
      "+OnMda42ao/19KLCf7GJ80OoyGnP4bQ6dU4bZcnaRh63baVyA==\" encryptedKeyValue=\"AAAAAAAAAAAAAAAAAA"
      "AAAAAAAAAAAAAAAAAAAAAAAAA=\"/></keyEncryptor></keyEncryptors></encryption>";
  const auto info = [](const std::string& text) {
    Bytes bytes = {0x04, 0x00, 0x04, 0x00, 0x40, 0x00, 0x00, 0x00};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
  };
  EXPECT_TRUE(EncryptionInfoTakesDefaultPassword(info(xml)));
  std::string other = xml;
  other.replace(other.find("bO7l"), 4, "bO7m");
  EXPECT_FALSE(EncryptionInfoTakesDefaultPassword(info(other)));
  std::string unknownHash = xml;
  for (std::size_t at = 0; (at = unknownHash.find("SHA512")) != std::string::npos;)
    unknownHash.replace(at, 6, "MD4");
  EXPECT_FALSE(EncryptionInfoTakesDefaultPassword(info(unknownHash)));
  std::string endless = xml;
  endless.replace(endless.find("spinCount=\"100000\""), 18, "spinCount=\"4000000000\"");
  EXPECT_FALSE(EncryptionInfoTakesDefaultPassword(info(endless)));
}

// Through the readers: the default password gets its own advice, another
// the refusal it always had.
TEST(DefaultPasswordTest, TheReadersSayHowToSaveTheBookUnprotected) {
  const CryptoBytes rc4 =
      Hex("010001000100000102030405060708090a0b0c0d0e0f01fd4e05dc6e0e72fcc4b72175686883ded643a3b989170bc6e1"
          "63b5debaf714");
  const CryptoBytes standard =
      Hex("04000200240000008c00000024000000000000000e66000004800000800000001800000000000000000000004d006900"
          "630072006f0073006f0066007400200045006e00680061006e006300650064002000520053004100200061006e006400"
          "20004100450053002000430072007900700074006f0067007200610070006800690063002000500072006f0076006900"
          "640065007200000010000000000102030405060708090a0b0c0d0e0fc9c388ad490e94704544db5bb838b6ee14000000"
          "be5b1399420b30a6bd10f8474fc01c60b4ea54ab54faf94e4e62a270c21bb933");
  CryptoBytes otherRc4 = rc4, otherStandard = standard;
  otherRc4.back() ^= 1;
  otherStandard.back() ^= 1;
  const auto xls = [](const CryptoBytes& filePass) {
    // A workbook stream of a BOF of the globals, the FILEPASS record and an EOF.
    Bytes stream = {0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x05, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes record = {0x2F, 0x00, static_cast<std::uint8_t>(filePass.size()), 0x00};
    stream.insert(stream.end(), record.begin(), record.end());
    stream.insert(stream.end(), filePass.begin(), filePass.end());
    stream.insert(stream.end(), {0x0A, 0x00, 0x00, 0x00});
    return testing::CompoundDocument({{u"Workbook", stream}});
  };
  const auto xlsx = [](const CryptoBytes& info) {
    return testing::CompoundDocument(
        {{u"EncryptionInfo", Bytes(info.begin(), info.end())}, {u"EncryptedPackage", Bytes(4096, 2)}});
  };
  const struct {
    const char* name;
    Bytes file;
    const char* says;
  } cases[] = {
      {"default.xls", xls(rc4), "паролем по умолчанию"},
      {"other.xls", xls(otherRc4), "защищена паролем"},
      {"default.xlsx", xlsx(standard), "паролем по умолчанию"},
      {"other.xlsx", xlsx(otherStandard), "защищена паролем"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    const std::string path = folder.Write(c.name, c.file);
    const std::string error = UserErrorOf([&] { ReadWorkbook(path, *FormatOfName(path)); });
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace orvanel::test
