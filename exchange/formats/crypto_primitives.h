#pragma once
// The few cryptographic functions that telling an encrypted workbook's
// password needs: the hashes MD5, SHA-1 and SHA-512 (SHA-384), the RC4
// stream cipher and AES decryption of single blocks. They check a
// password verifier of a few dozen bytes and never decrypt a workbook, so
// plain, short code serves; it is checked against the published test
// vectors. No library that the Windows build also has offers them.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvanel {

using CryptoBytes = std::vector<std::uint8_t>;

CryptoBytes Md5(const CryptoBytes& data);
CryptoBytes Sha1(const CryptoBytes& data);
CryptoBytes Sha512(const CryptoBytes& data);
CryptoBytes Sha384(const CryptoBytes& data);

// RC4 with a key of 1 to 256 bytes: XORs its key stream into bytes, the
// stream going on from one call to the next.
class Rc4 {
 public:
  explicit Rc4(const CryptoBytes& key);
  void Apply(std::uint8_t* bytes, std::size_t size);

 private:
  std::array<std::uint8_t, 256> s_{};
  std::uint8_t i_ = 0, j_ = 0;
};

// AES decryption (FIPS 197) with a key of 16, 24 or 32 bytes.
class AesDecryptor {
 public:
  explicit AesDecryptor(const CryptoBytes& key);
  // Decrypts one block of 16 bytes in place.
  void DecryptBlock(std::uint8_t* block) const;
  // Decrypts whole blocks in place: ECB with an empty iv, else CBC.
  void Decrypt(std::uint8_t* bytes, std::size_t size, const CryptoBytes& iv = {}) const;

 private:
  int rounds_;
  std::vector<std::array<std::uint8_t, 16>> roundKeys_;
};

// A text as the password functions take it: UTF-16LE code units, for the
// ASCII passwords they are given here.
CryptoBytes Utf16LeOfAscii(std::string_view ascii);

}  // namespace orvanel
