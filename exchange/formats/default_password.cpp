#include "default_password.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "crypto_primitives.h"
#include "tables/ui_text.h"
#include "xml_scanner.h"

namespace orvanel {
namespace {

constexpr std::string_view kDefaultPassword = "VelvetSweatshop";

// The agile encryption's spin count is at most this, by its definition; a
// larger one is no book that any program wrote, and would cost hours.
constexpr std::uint64_t kMostSpins = 10000000;

std::uint32_t U16(const std::uint8_t* p) { return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8; }
std::uint32_t U32(const std::uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

CryptoBytes Slice(const std::uint8_t* p, std::size_t size) { return CryptoBytes(p, p + size); }

CryptoBytes Cat(CryptoBytes a, const CryptoBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

CryptoBytes Le32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// The 16-bit verifier of XOR obfuscation (Excel 95, and Excel 97's weakest).
std::uint32_t XorVerifier(std::string_view password) {
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(password.size())};
  bytes.insert(bytes.end(), password.begin(), password.end());
  std::uint32_t verifier = 0;
  for (auto at = bytes.rbegin(); at != bytes.rend(); ++at)
    verifier = (((verifier & 0x4000) ? 1u : 0u) | (verifier << 1 & 0x7FFF)) ^ *at;
  return verifier ^ 0xCE4B;
}

// Excel 97's own RC4: MD5 of the password and the salt.
bool Rc4Takes(const std::uint8_t* salt, const std::uint8_t* verifier, const std::uint8_t* verifierHash) {
  const CryptoBytes h0 = Md5(Utf16LeOfAscii(kDefaultPassword));
  CryptoBytes mixed;
  for (int i = 0; i < 16; ++i) {
    mixed.insert(mixed.end(), h0.begin(), h0.begin() + 5);
    mixed.insert(mixed.end(), salt, salt + 16);
  }
  const CryptoBytes h1 = Md5(mixed);
  Rc4 rc4(Md5(Cat(Slice(h1.data(), 5), Le32(0))));
  CryptoBytes plain = Cat(Slice(verifier, 16), Slice(verifierHash, 16));
  rc4.Apply(plain.data(), plain.size());
  return Md5(Slice(plain.data(), 16)) == Slice(plain.data() + 16, 16);
}

// RC4 through the CryptoAPI: SHA-1 of the salt and the password.
bool CryptoApiRc4Takes(const std::uint8_t* data, std::size_t size) {
  // Flags, the header's size, the header, then the verifier.
  if (size < 8) return false;
  const std::size_t headerSize = U32(data + 4);
  if (headerSize < 20 || headerSize > size - 8) return false;
  const std::uint8_t* header = data + 8;
  const std::uint32_t keyBits = U32(header + 16);
  const std::size_t keyBytes = keyBits == 0 ? 5 : keyBits / 8;
  const std::uint8_t* v = header + headerSize;
  if (static_cast<std::size_t>(data + size - v) < 4 + 16 + 16 + 4 + 20 || U32(v) != 16 || keyBytes < 5 ||
      keyBytes > 16)
    return false;
  const CryptoBytes h0 = Sha1(Cat(Slice(v + 4, 16), Utf16LeOfAscii(kDefaultPassword)));
  CryptoBytes key = Sha1(Cat(h0, Le32(0)));
  key.resize(keyBytes);
  if (keyBytes == 5) key.resize(16, 0);  // a 40-bit key is used as 128 bits, the rest zero
  Rc4 rc4(key);
  CryptoBytes plain = Cat(Slice(v + 20, 16), Slice(v + 40, 20));
  rc4.Apply(plain.data(), plain.size());
  return Sha1(Slice(plain.data(), 16)) == Slice(plain.data() + 16, 20);
}

// Standard encryption of .xlsx: AES, its key from 50 000 rounds of SHA-1.
bool StandardTakes(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return false;
  const std::size_t headerSize = U32(data + 4);
  if (headerSize < 20 || headerSize > size - 8) return false;
  const std::uint8_t* header = data + 8;
  const std::uint32_t algorithm = U32(header + 8);
  const std::uint32_t keyBits = U32(header + 16);
  if (algorithm < 0x660E || algorithm > 0x6610 || (keyBits != 128 && keyBits != 192 && keyBits != 256))
    return false;
  const std::uint8_t* v = header + headerSize;
  if (static_cast<std::size_t>(data + size - v) < 4 + 16 + 16 + 4 + 32 || U32(v) != 16) return false;
  CryptoBytes h = Sha1(Cat(Slice(v + 4, 16), Utf16LeOfAscii(kDefaultPassword)));
  for (std::uint32_t i = 0; i < 50000; ++i) h = Sha1(Cat(Le32(i), h));
  h = Sha1(Cat(h, Le32(0)));
  const auto derived = [&h](std::uint8_t fill) {
    CryptoBytes buffer(64, fill);
    for (std::size_t i = 0; i < h.size(); ++i) buffer[i] ^= h[i];
    return Sha1(buffer);
  };
  CryptoBytes key = Cat(derived(0x36), derived(0x5C));
  key.resize(keyBits / 8);
  const AesDecryptor aes(key);
  CryptoBytes verifier = Slice(v + 20, 16), hash = Slice(v + 40, 32);
  aes.Decrypt(verifier.data(), verifier.size());
  aes.Decrypt(hash.data(), hash.size());
  hash.resize(20);
  return Sha1(verifier) == hash;
}

CryptoBytes Base64(std::string_view text) {
  CryptoBytes out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    if (c >= '0' && c <= '9') value = c - '0' + 52;
    if (c == '+') value = 62;
    if (c == '/') value = 63;
    if (value < 0) continue;
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> count));
    }
  }
  return out;
}

// The password's key encryptor of an agile EncryptionInfo: the attributes
// of its encryptedKey element.
class PasswordKey final : public XmlScanHandler {
 public:
  std::vector<std::pair<std::string, std::string>> attributes;

  void Start(std::string_view local, const std::vector<XmlScanAttribute>& tag) override {
    if (local != "encryptedKey" || found_) return;
    found_ = true;
    for (const auto& attribute : tag) attributes.emplace_back(attribute.local, attribute.value);
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}

  std::string Get(std::string_view name) const {
    for (const auto& [key, value] : attributes)
      if (key == name) return value;
    return {};
  }

 private:
  bool found_ = false;
};

std::uint64_t Number(const std::string& text) {
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || value > kMostSpins) return 0;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// Agile encryption: its hash, spin count, salt and cipher named in XML.
bool AgileTakes(const std::uint8_t* xml, std::size_t size) {
  PasswordKey key;
  try {
    XmlScanner scanner(key);
    scanner.Feed(reinterpret_cast<const char*>(xml), size, true);
  } catch (...) {
    return false;  // what cannot be read is no default password
  }
  const std::string hashName = key.Get("hashAlgorithm");
  CryptoBytes (*hash)(const CryptoBytes&) = hashName == "SHA512"   ? Sha512
                                            : hashName == "SHA384" ? Sha384
                                            : hashName == "SHA1"   ? Sha1
                                                                   : nullptr;
  const std::uint64_t spins = Number(key.Get("spinCount"));
  const std::uint64_t keyBits = Number(key.Get("keyBits"));
  const std::uint64_t hashSize = Number(key.Get("hashSize"));
  const std::uint64_t saltSize = Number(key.Get("saltSize"));
  if (!hash || key.Get("cipherAlgorithm") != "AES" || key.Get("cipherChaining") != "ChainingModeCBC" ||
      spins > kMostSpins || (keyBits != 128 && keyBits != 192 && keyBits != 256))
    return false;
  const CryptoBytes salt = Base64(key.Get("saltValue"));
  CryptoBytes input = Base64(key.Get("encryptedVerifierHashInput"));
  CryptoBytes value = Base64(key.Get("encryptedVerifierHashValue"));
  if (salt.size() < 16 || input.size() < saltSize || input.size() % 16 || value.size() < hashSize ||
      value.size() % 16 || saltSize == 0 || hashSize == 0)
    return false;
  CryptoBytes h = hash(Cat(salt, Utf16LeOfAscii(kDefaultPassword)));
  for (std::uint32_t i = 0; i < spins; ++i) h = hash(Cat(Le32(i), h));
  const auto keyFor = [&](const CryptoBytes& block) {
    CryptoBytes derived = hash(Cat(h, block));
    derived.resize(keyBits / 8, 0x36);
    return derived;
  };
  const CryptoBytes iv(salt.begin(), salt.begin() + 16);
  AesDecryptor(keyFor({0xfe, 0xa7, 0xd2, 0x76, 0x3b, 0x4b, 0x9e, 0x79}))
      .Decrypt(input.data(), input.size(), iv);
  AesDecryptor(keyFor({0xd7, 0xaa, 0x0f, 0x6d, 0x30, 0x61, 0x34, 0x4e}))
      .Decrypt(value.data(), value.size(), iv);
  input.resize(saltSize);
  value.resize(hashSize);
  return hash(input) == value;
}

}  // namespace

bool FilePassTakesDefaultPassword(const std::uint8_t* data, std::size_t size, bool biff8) {
  if (!biff8) return size >= 4 && U16(data + 2) == XorVerifier(kDefaultPassword);
  if (size < 6) return false;
  const std::uint32_t type = U16(data);
  if (type == 0) return U16(data + 4) == XorVerifier(kDefaultPassword);
  if (type != 1) return false;
  const std::uint32_t major = U16(data + 2), minor = U16(data + 4);
  if (major == 1 && minor == 1) return size >= 6 + 48 && Rc4Takes(data + 6, data + 22, data + 38);
  if (major >= 2 && major <= 4 && minor == 2) return CryptoApiRc4Takes(data + 6, size - 6);
  return false;
}

bool EncryptionInfoTakesDefaultPassword(const Bytes& info) {
  if (info.size() < 8) return false;
  const std::uint32_t major = U16(info.data()), minor = U16(info.data() + 2);
  if ((major == 3 || major == 4) && minor == 2) return StandardTakes(info.data() + 4, info.size() - 4);
  if (major == 4 && minor == 4) return AgileTakes(info.data() + 8, info.size() - 8);
  return false;
}

std::string DefaultPasswordMessage() {
  return Tr(
      "книга зашифрована паролем по умолчанию: программы электронных таблиц открывают её, не спрашивая "
      "пароля. Откройте её в такой программе, снимите защиту книги и сохраните её снова без пароля.");
}

}  // namespace orvanel
