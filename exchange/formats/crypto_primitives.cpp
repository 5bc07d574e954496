#include "crypto_primitives.h"

#include <cstring>
#include <stdexcept>

namespace orvanel {
namespace {

std::uint32_t RotateLeft(std::uint32_t x, int n) { return x << n | x >> (32 - n); }
std::uint64_t RotateRight(std::uint64_t x, int n) { return x >> n | x << (64 - n); }

// The message padded as MD5 and the SHA family pad it: a 1 bit, zeros, and
// the length in bits in lengthBytes bytes, to a whole number of blocks.
CryptoBytes Padded(const CryptoBytes& data, std::size_t block, std::size_t lengthBytes, bool bigEndian) {
  CryptoBytes padded = data;
  padded.push_back(0x80);
  while ((padded.size() + lengthBytes) % block != 0) padded.push_back(0);
  const std::uint64_t bits = std::uint64_t{data.size()} * 8;
  for (std::size_t i = 0; i < lengthBytes; ++i) {
    const std::size_t shift = bigEndian ? lengthBytes - 1 - i : i;
    padded.push_back(shift < 8 ? static_cast<std::uint8_t>(bits >> (8 * shift)) : 0);
  }
  return padded;
}

std::uint32_t Big32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint64_t Big64(const std::uint8_t* p) { return std::uint64_t{Big32(p)} << 32 | Big32(p + 4); }

template <typename Word>
void PutBig(CryptoBytes& out, Word word) {
  for (int shift = 8 * static_cast<int>(sizeof(Word)) - 8; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(word >> shift));
}

constexpr std::uint64_t kSha512K[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
    0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
    0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
    0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
    0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
    0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
    0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
    0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
    0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817,
};

CryptoBytes Sha512Family(const CryptoBytes& data, std::array<std::uint64_t, 8> h, std::size_t outBytes) {
  const CryptoBytes padded = Padded(data, 128, 16, true);
  for (std::size_t at = 0; at < padded.size(); at += 128) {
    std::uint64_t w[80];
    for (int t = 0; t < 16; ++t) w[t] = Big64(&padded[at + 8 * static_cast<std::size_t>(t)]);
    for (int t = 16; t < 80; ++t) {
      const std::uint64_t s0 = RotateRight(w[t - 15], 1) ^ RotateRight(w[t - 15], 8) ^ (w[t - 15] >> 7);
      const std::uint64_t s1 = RotateRight(w[t - 2], 19) ^ RotateRight(w[t - 2], 61) ^ (w[t - 2] >> 6);
      w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    std::array<std::uint64_t, 8> v = h;
    for (int t = 0; t < 80; ++t) {
      const std::uint64_t s1 = RotateRight(v[4], 14) ^ RotateRight(v[4], 18) ^ RotateRight(v[4], 41);
      const std::uint64_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
      const std::uint64_t t1 = v[7] + s1 + choice + kSha512K[t] + w[t];
      const std::uint64_t s0 = RotateRight(v[0], 28) ^ RotateRight(v[0], 34) ^ RotateRight(v[0], 39);
      const std::uint64_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
      const std::uint64_t t2 = s0 + majority;
      v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    for (int i = 0; i < 8; ++i) h[i] += v[i];
  }
  CryptoBytes out;
  for (const std::uint64_t word : h) PutBig(out, word);
  out.resize(outBytes);
  return out;
}

// Multiplication in AES's field.
std::uint8_t Times(std::uint8_t a, std::uint8_t b) {
  std::uint8_t product = 0;
  while (b) {
    if (b & 1) product ^= a;
    a = static_cast<std::uint8_t>(a << 1 ^ (a & 0x80 ? 0x1B : 0));
    b >>= 1;
  }
  return product;
}

struct SBoxes {
  std::array<std::uint8_t, 256> forward{}, inverse{};
  SBoxes() {
    for (int x = 0; x < 256; ++x) {
      std::uint8_t inv = 0;  // the field's inverse of x; 0 for 0
      for (int y = 1; y < 256 && x != 0; ++y)
        if (Times(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1)
          inv = static_cast<std::uint8_t>(y);
      std::uint8_t s = inv;
      for (int k = 1; k <= 4; ++k) s ^= static_cast<std::uint8_t>(inv << k | inv >> (8 - k));
      s ^= 0x63;
      forward[static_cast<std::size_t>(x)] = s;
      inverse[s] = static_cast<std::uint8_t>(x);
    }
  }
};

const SBoxes& Boxes() {
  static const SBoxes boxes;
  return boxes;
}

}  // namespace

CryptoBytes Md5(const CryptoBytes& data) {
  static constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                     5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                     4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                     6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
  static const std::array<std::uint32_t, 64> kSine = [] {
    std::array<std::uint32_t, 64> k{};
    // floor(|sin(i + 1)| * 2^32), as the algorithm defines them.
    const std::uint32_t table[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    std::memcpy(k.data(), table, sizeof table);
    return k;
  }();
  std::uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const CryptoBytes padded = Padded(data, 64, 8, false);
  for (std::size_t at = 0; at < padded.size(); at += 64) {
    std::uint32_t m[16];
    for (std::size_t i = 0; i < 16; ++i) {
      const std::uint8_t* p = &padded[at + 4 * i];
      m[i] = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
             std::uint32_t{p[3]} << 24;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    for (int i = 0; i < 64; ++i) {
      std::uint32_t f = 0;
      int g = 0;
      if (i < 16) {
        f = (b & c) | (~b & d);
        g = i;
      } else if (i < 32) {
        f = (d & b) | (~d & c);
        g = (5 * i + 1) % 16;
      } else if (i < 48) {
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
      } else {
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
      }
      const std::uint32_t next = b + RotateLeft(a + f + kSine[static_cast<std::size_t>(i)] + m[g], kShift[i]);
      a = d;
      d = c;
      c = b;
      b = next;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
  }
  CryptoBytes out;
  for (const std::uint32_t word : h)
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
  return out;
}

CryptoBytes Sha1(const CryptoBytes& data) {
  std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  const CryptoBytes padded = Padded(data, 64, 8, true);
  for (std::size_t at = 0; at < padded.size(); at += 64) {
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t) w[t] = Big32(&padded[at + 4 * static_cast<std::size_t>(t)]);
    for (int t = 16; t < 80; ++t) w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int t = 0; t < 80; ++t) {
      std::uint32_t f = 0, k = 0;
      if (t < 20) {
        f = (b & c) | (~b & d);
        k = 0x5A827999;
      } else if (t < 40) {
        f = b ^ c ^ d;
        k = 0x6ED9EBA1;
      } else if (t < 60) {
        f = (b & c) | (b & d) | (c & d);
        k = 0x8F1BBCDC;
      } else {
        f = b ^ c ^ d;
        k = 0xCA62C1D6;
      }
      const std::uint32_t next = RotateLeft(a, 5) + f + e + k + w[t];
      e = d;
      d = c;
      c = RotateLeft(b, 30);
      b = a;
      a = next;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
  }
  CryptoBytes out;
  for (const std::uint32_t word : h) PutBig(out, word);
  return out;
}

CryptoBytes Sha512(const CryptoBytes& data) {
  return Sha512Family(data,
                      {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
                       0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179},
                      64);
}

CryptoBytes Sha384(const CryptoBytes& data) {
  return Sha512Family(data,
                      {0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17, 0x152fecd8f70e5939,
                       0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4},
                      48);
}

Rc4::Rc4(const CryptoBytes& key) {
  if (key.empty() || key.size() > 256) throw std::invalid_argument("RC4 key size");
  for (std::size_t n = 0; n < 256; ++n) s_[n] = static_cast<std::uint8_t>(n);
  std::uint8_t j = 0;
  for (std::size_t n = 0; n < 256; ++n) {
    j = static_cast<std::uint8_t>(j + s_[n] + key[n % key.size()]);
    std::swap(s_[n], s_[j]);
  }
}

void Rc4::Apply(std::uint8_t* bytes, std::size_t size) {
  for (std::size_t n = 0; n < size; ++n) {
    ++i_;
    j_ = static_cast<std::uint8_t>(j_ + s_[i_]);
    std::swap(s_[i_], s_[j_]);
    bytes[n] ^= s_[static_cast<std::uint8_t>(s_[i_] + s_[j_])];
  }
}

AesDecryptor::AesDecryptor(const CryptoBytes& key) {
  if (key.size() != 16 && key.size() != 24 && key.size() != 32) throw std::invalid_argument("AES key size");
  const auto& box = Boxes().forward;
  const std::size_t nk = key.size() / 4;
  rounds_ = static_cast<int>(nk) + 6;
  const std::size_t words = 4 * (static_cast<std::size_t>(rounds_) + 1);
  std::vector<std::array<std::uint8_t, 4>> w(words);
  for (std::size_t i = 0; i < nk; ++i) w[i] = {key[4 * i], key[4 * i + 1], key[4 * i + 2], key[4 * i + 3]};
  std::uint8_t rcon = 1;
  for (std::size_t i = nk; i < words; ++i) {
    std::array<std::uint8_t, 4> t = w[i - 1];
    if (i % nk == 0) {
      t = {static_cast<std::uint8_t>(box[t[1]] ^ rcon), box[t[2]], box[t[3]], box[t[0]]};
      rcon = Times(rcon, 2);
    } else if (nk > 6 && i % nk == 4) {
      for (auto& b : t) b = box[b];
    }
    for (std::size_t b = 0; b < 4; ++b) w[i][b] = static_cast<std::uint8_t>(w[i - nk][b] ^ t[b]);
  }
  roundKeys_.resize(static_cast<std::size_t>(rounds_) + 1);
  for (std::size_t r = 0; r < roundKeys_.size(); ++r)
    for (std::size_t c = 0; c < 4; ++c)
      for (std::size_t b = 0; b < 4; ++b) roundKeys_[r][4 * c + b] = w[4 * r + c][b];
}

void AesDecryptor::DecryptBlock(std::uint8_t* block) const {
  const auto& inverse = Boxes().inverse;
  const auto addKey = [&](int round) {
    for (std::size_t i = 0; i < 16; ++i) block[i] ^= roundKeys_[static_cast<std::size_t>(round)][i];
  };
  const auto invShiftAndSub = [&] {
    std::uint8_t state[16];
    // Byte i is row i % 4 of column i / 4; row r moves r columns right.
    for (std::size_t i = 0; i < 16; ++i) {
      const std::size_t row = i % 4, column = i / 4;
      state[4 * ((column + row) % 4) + row] = inverse[block[i]];
    }
    std::memcpy(block, state, 16);
  };
  addKey(rounds_);
  for (int round = rounds_ - 1; round >= 1; --round) {
    invShiftAndSub();
    addKey(round);
    for (std::size_t c = 0; c < 4; ++c) {
      std::uint8_t* col = block + 4 * c;
      const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
      col[0] = static_cast<std::uint8_t>(Times(a0, 14) ^ Times(a1, 11) ^ Times(a2, 13) ^ Times(a3, 9));
      col[1] = static_cast<std::uint8_t>(Times(a0, 9) ^ Times(a1, 14) ^ Times(a2, 11) ^ Times(a3, 13));
      col[2] = static_cast<std::uint8_t>(Times(a0, 13) ^ Times(a1, 9) ^ Times(a2, 14) ^ Times(a3, 11));
      col[3] = static_cast<std::uint8_t>(Times(a0, 11) ^ Times(a1, 13) ^ Times(a2, 9) ^ Times(a3, 14));
    }
  }
  invShiftAndSub();
  addKey(0);
}

void AesDecryptor::Decrypt(std::uint8_t* bytes, std::size_t size, const CryptoBytes& iv) const {
  std::uint8_t previous[16] = {};
  if (!iv.empty()) std::memcpy(previous, iv.data(), std::min<std::size_t>(16, iv.size()));
  for (std::size_t at = 0; at + 16 <= size; at += 16) {
    std::uint8_t cipher[16];
    std::memcpy(cipher, bytes + at, 16);
    DecryptBlock(bytes + at);
    if (!iv.empty())
      for (std::size_t i = 0; i < 16; ++i) bytes[at + i] ^= previous[i];
    std::memcpy(previous, cipher, 16);
  }
}

CryptoBytes Utf16LeOfAscii(std::string_view ascii) {
  CryptoBytes out;
  for (const char c : ascii) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(0);
  }
  return out;
}

}  // namespace orvanel
