#include "xml_out.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "tables/unicode.h"

namespace orvanel {
namespace {

// What one cp1251 byte becomes in a cell's XML text: its UTF-8 bytes, or
// the entity of a character that XML text cannot hold as it is.
struct XmlByte {
  char bytes[6];
  std::uint8_t size;
};

const std::array<XmlByte, 256>& Cp1251XmlBytes() {
  static const std::array<XmlByte, 256> table = [] {
    std::array<XmlByte, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
      XmlByte& x = t[b];
      const std::string_view entity = b == '&' ? "&amp;" : b == '<' ? "&lt;" : b == '>' ? "&gt;" : "";
      if (!entity.empty()) {
        std::memcpy(x.bytes, entity.data(), entity.size());
        x.size = static_cast<std::uint8_t>(entity.size());
        continue;
      }
      const char16_t u = Cp1251ToUnicode(static_cast<unsigned char>(b));
      if (u < 0x80) {
        x.bytes[0] = static_cast<char>(u);
        x.size = 1;
      } else if (u < 0x800) {
        x.bytes[0] = static_cast<char>(0xC0 | u >> 6);
        x.bytes[1] = static_cast<char>(0x80 | (u & 0x3F));
        x.size = 2;
      } else {
        x.bytes[0] = static_cast<char>(0xE0 | u >> 12);
        x.bytes[1] = static_cast<char>(0x80 | (u >> 6 & 0x3F));
        x.bytes[2] = static_cast<char>(0x80 | (u & 0x3F));
        x.size = 3;
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

XmlOut::XmlOut(ZipWriter& zip) : zip_(zip) { buffer_.resize(kBufferBytes); }

void XmlOut::Put(std::string_view text) {
  char* to = Room(text.size());
  std::memcpy(to, text.data(), text.size());
  used_ += text.size();
}

void XmlOut::PutNumber(std::size_t value) {
  char* to = Room(24);
  used_ = static_cast<std::size_t>(std::to_chars(to, to + 24, value).ptr - buffer_.data());
}

void XmlOut::PutUtf8Text(std::string_view text) {
  char* to = Room(5 * text.size());
  for (const char c : text) {
    const std::string_view entity = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : "";
    if (entity.empty()) {
      *to++ = c;
    } else {
      std::memcpy(to, entity.data(), entity.size());
      to += entity.size();
    }
  }
  used_ = static_cast<std::size_t>(to - buffer_.data());
}

void XmlOut::PutCp1251Text(std::string_view text) {
  static_assert(sizeof(XmlByte::bytes) <= kSpare);
  const auto& table = Cp1251XmlBytes();
  char* to = Room(5 * text.size());
  for (const char c : text) {
    const XmlByte& x = table[static_cast<unsigned char>(c)];
    std::memcpy(to, x.bytes, sizeof x.bytes);  // a fixed size copies fastest
    to += x.size;
  }
  used_ = static_cast<std::size_t>(to - buffer_.data());
}

void XmlOut::Flush() {
  zip_.Write(std::string_view(buffer_.data(), used_));
  used_ = 0;
}

char* XmlOut::Room(std::size_t size) {
  const std::size_t need = size + kSpare;
  if (buffer_.size() - used_ < need) {
    Flush();
    if (buffer_.size() < need) buffer_.resize(need);
  }
  return buffer_.data() + used_;
}

}  // namespace orvanel
