// The order of a header click: numbers by value, texts by the alphabet with
// digit runs by value, equal cells in their order; checked on small tables
// and, against a plain comparison sort, on large random ones.
#include "shell/grid_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "shell/L_view.h"
#include "tables/unicode.h"

namespace orvanel::test {
namespace {

std::string W(const char* utf8) { return Utf8ToCp1251(utf8).value(); }

// A table of one column holding cells, with the blank last row.
void Fill(Grid& grid, const std::vector<std::string>& cells) {
  grid.AddColumn("", 10, 0);
  for (std::size_t r = 0; r < cells.size(); ++r) grid.InsertRow(cells[r], static_cast<int>(r));
  grid.InsertRow("", static_cast<int>(cells.size()));
}

std::vector<std::string> Sorted(const std::vector<std::string>& cells, CellForm form, bool descending) {
  Grid grid;
  Fill(grid, cells);
  std::vector<std::string> out;
  for (int row : SortedRows(grid, 0, form, descending)) out.push_back(grid.GetCellText(0, row));
  return out;
}

TEST(GridOrderTest, OrdersEachFormAsItsValues) {
  struct Case {
    const char* name;
    CellForm form;
    bool descending;
    std::vector<std::string> cells;
    std::vector<std::string> sorted;
  };
  const Case cases[] = {
      {"texts: empty first, digit runs by value, the alphabet, capitals first among equals",
       CellForm::Text,
       false,
       {W("б"), W("А"), W("а"), W("Ё"), W("е"), W("ж"), "10", "9", "z", "Z", "", W("ж2"), W("ж10")},
       {"", "9", "10", W("А"), W("а"), W("б"), W("е"), W("Ё"), W("ж"), W("ж2"), W("ж10"), "Z", "z"}},
      {"UTF-16 texts as their cp1251 forms, characters cp1251 lacks after every letter",
       CellForm::Utf16Text,
       false,
       {"б", "А", "а", "Ё", "е", "10", "9", "z", "é", "Z", "", "ж2", "ж10", "жé", "жz"},
       {"", "9", "10", "А", "а", "б", "е", "Ё", "ж2", "ж10", "жz", "жé", "Z", "z", "é"}},
      {"decimal numbers by value, equal values in their order, other texts after",
       CellForm::DecimalDword,
       false,
       {"10", "-5", "9", "x", "", "007", "7"},
       {"-5", "007", "7", "9", "10", "", "x"}},
      {"the same descending: equal values still in their order",
       CellForm::DecimalDword,
       true,
       {"10", "-5", "9", "x", "", "007", "7"},
       {"x", "", "10", "9", "007", "7", "-5"}},
      {"hexadecimal colours by value, either case",
       CellForm::HexDword,
       false,
       {"FF000000", "0000000A", "ff000001", "00000009"},
       {"00000009", "0000000A", "FF000000", "ff000001"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Sorted(c.cells, c.form, c.descending), c.sorted) << c.name;
}

// The reference: a comparison sort that reads the cells anew at every
// comparison, by the same rules said plainly.
class Reference {
 public:
  static bool Before(const std::string& a, const std::string& b, CellForm form) {
    if (form == CellForm::DecimalDword) {
      const bool na = IsNumber(a), nb = IsNumber(b);
      if (na != nb) return na;
      if (na) return std::stoll(a) < std::stoll(b);
    }
    const std::vector<Token> x = Tokens(a), y = Tokens(b);
    if (x != y) return x < y;
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char p, char q) {
      return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
    });
  }

 private:
  enum { kOther, kDigits, kCyrillic, kLatin };
  // A character, or a run of digits: its class, then what orders it within
  // the class (a run by its length without leading zeros, then its digits).
  struct Token {
    int kind;
    std::size_t length;
    std::string value;
    bool operator==(const Token& o) const { return kind == o.kind && length == o.length && value == o.value; }
    bool operator!=(const Token& o) const { return !(*this == o); }
    bool operator<(const Token& o) const {
      if (kind != o.kind) return kind < o.kind;
      if (length != o.length) return length < o.length;
      return value < o.value;
    }
  };
  static std::vector<Token> Tokens(const std::string& text) {
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (c >= '0' && c <= '9') {
        std::string run;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) run += text[i];
        run.erase(0, std::min(run.find_first_not_of('0'), run.size() - 1));
        tokens.push_back({kDigits, run.size(), run});
        continue;
      }
      const int letter = Alphabet(c);
      const int kind = letter < 0 ? kOther : letter < 33 ? kCyrillic : kLatin;
      const int weight = letter < 0 ? static_cast<unsigned char>(c) : letter;
      tokens.push_back({kind, 1, std::string(1, static_cast<char>(weight))});
      ++i;
    }
    return tokens;
  }
  // The letter's place: а to я with ё after е, then a to z; -1 for none.
  static int Alphabet(char c) {
    static const std::string lower = W("абвгдеёжзийклмнопрстуфхцчшщъыьэюяabcdefghijklmnopqrstuvwxyz");
    static const std::string upper = W("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const auto at = lower.find(c);
    if (at != std::string::npos) return static_cast<int>(at);
    const auto big = upper.find(c);
    return big == std::string::npos ? -1 : static_cast<int>(big);
  }
  static bool IsNumber(const std::string& text) {
    const std::size_t digits = text.size() - (!text.empty() && text[0] == '-');
    return digits > 0 && digits < 18 &&
           text.find_first_not_of("0123456789", text.size() - digits) == std::string::npos;
  }
};

// Random short texts of letters of both cases and both alphabets, digits
// with leading zeros, blanks and signs; many of them equal.
std::vector<std::string> RandomCells(std::mt19937& random, std::size_t count, bool numbers) {
  const std::string alphabet = W("аАбБеЕёЁжЖяЯzZaA0123456789 -.,_");
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < count; ++i) {
    if (numbers && random() % 4 != 0) {
      cells.push_back(std::to_string(static_cast<int>(random() % 2000) - 1000));
      continue;
    }
    std::string cell;
    for (std::size_t n = random() % 7; n > 0; --n) cell.push_back(alphabet[random() % alphabet.size()]);
    cells.push_back(cell);
  }
  return cells;
}

TEST(GridOrderTest, EqualsAReferenceSortOfRandomCells) {
  std::mt19937 random(20270103);
  for (CellForm form : {CellForm::Text, CellForm::DecimalDword})
    for (bool descending : {false, true}) {
      const std::vector<std::string> cells = RandomCells(random, 5000, form == CellForm::DecimalDword);
      // Rows, not texts, so that the order of equal cells counts too.
      std::vector<int> reference(cells.size());
      for (std::size_t r = 0; r < cells.size(); ++r) reference[r] = static_cast<int>(r);
      std::stable_sort(reference.begin(), reference.end(), [&](int a, int b) {
        const std::string &x = cells[static_cast<std::size_t>(a)], &y = cells[static_cast<std::size_t>(b)];
        return descending ? Reference::Before(y, x, form) : Reference::Before(x, y, form);
      });
      Grid grid;
      Fill(grid, cells);
      EXPECT_EQ(SortedRows(grid, 0, form, descending), reference)
          << (form == CellForm::Text ? "texts" : "numbers") << (descending ? ", descending" : "");
    }
}

}  // namespace
}  // namespace orvanel::test
