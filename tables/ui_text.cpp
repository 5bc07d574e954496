#include "ui_text.h"

#include <atomic>

#include "message_catalogue.h"

namespace orvanel {

// The English catalogue, compiled from po/en.po at build time.
extern const unsigned char kEnglishCatalogue[];
extern const std::size_t kEnglishCatalogueSize;

namespace {

// Atomic so that threads can read it while another sets it; relaxed order is enough because no
// other data is published through it.
std::atomic<UiLanguage> shownLanguage{UiLanguage::Russian};

const MessageCatalogue& English() {
  // Built on first use, which a lookup under Russian never reaches.
  static const MessageCatalogue catalogue(
      std::string_view(reinterpret_cast<const char*>(kEnglishCatalogue), kEnglishCatalogueSize));
  return catalogue;
}

}  // namespace

UiLanguage CurrentUiLanguage() { return shownLanguage.load(std::memory_order_relaxed); }

void SetUiLanguage(UiLanguage language) { shownLanguage.store(language, std::memory_order_relaxed); }

const char* TrIn(UiLanguage language, const char* russian) {
  if (language == UiLanguage::Russian || russian == nullptr || *russian == '\0') return russian;
  const char* english = English().Find(russian);
  return english ? english : russian;
}

std::string TrIn(UiLanguage language, const std::string& russian) { return TrIn(language, russian.c_str()); }

const char* Tr(const char* russian) { return TrIn(CurrentUiLanguage(), russian); }

std::string Tr(const std::string& russian) { return Tr(russian.c_str()); }

std::string FormatText(std::string_view pattern, const std::string* args, std::size_t count) {
  std::string text;
  text.reserve(pattern.size() + 16);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      text += c;
      ++i;
      continue;
    }
    const std::size_t close = c == '{' ? pattern.find('}', i) : std::string_view::npos;
    std::size_t index = 0;
    bool numbered = close != std::string_view::npos && close > i + 1;
    for (std::size_t d = i + 1; numbered && d < close; ++d) {
      const char digit = pattern[d];
      // At most three digits count, which keeps index small: "{123}" has close - i = 4, while
      // "{1234}" stays as text.
      numbered = digit >= '0' && digit <= '9' && close - i <= 4;
      if (numbered) index = index * 10 + static_cast<std::size_t>(digit - '0');
    }
    // A number without an argument is copied as text, so "{5}" with two arguments stays "{5}".
    // Braces inside an inserted argument are not scanned again.
    if (numbered && index < count) {
      text += args[index];
      i = close;
    } else {
      text += c;
    }
  }
  return text;
}

std::string CountText(std::size_t count, const char* forms) {
  std::size_t form = count == 1 ? 0 : 1;
  if (CurrentUiLanguage() == UiLanguage::Russian) {
    const std::size_t last = count % 10, lastTwo = count % 100;
    form = last == 1 && lastTwo != 11 ? 0 : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? 1 : 2;
  }
  // The form asked for, or the last one there is.
  std::string_view rest = Tr(forms);
  for (; form > 0 && rest.find('|') != std::string_view::npos; --form) rest.remove_prefix(rest.find('|') + 1);
  return std::to_string(count) + " " + std::string(rest.substr(0, rest.find('|')));
}

std::vector<CatalogueEntry> EnglishCatalogueEntries() {
  std::vector<CatalogueEntry> entries;
  const MessageCatalogue& catalogue = English();
  for (std::size_t i = 0; i < catalogue.Size(); ++i)
    entries.push_back({catalogue.Source(i), catalogue.Translation(i)});
  return entries;
}

}  // namespace orvanel
