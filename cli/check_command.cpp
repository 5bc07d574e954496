#include <map>
#include <set>

#include "cli.h"
#include "command.h"
#include "exchange/formats/csv.h"
#include "exchange/po_file.h"
#include "exchange/po_translation.h"
#include "failures.h"
#include "shell/translation_review.h"
#include "tables/cell_encoding.h"
#include "tables/ui_text.h"
#include "tables/unicode.h"
#include "translation_files.h"

namespace orvanel {
namespace {

const std::string& ColumnId(const FileKind& kind, int column) {
  return kind.columns.at(static_cast<std::size_t>(column)).id;
}

// Prints one line a finding; returns how many there were.
int PrintFindings(Session& session, const std::vector<CsvRow>& findings) {
  for (const CsvRow& finding : findings) {
    if (!session.out) break;  // FinishOutput reports the failed write
    session.out << CsvLine(finding);
  }
  session.FinishOutput();
  return findings.empty() ? kExitDone : kExitFailed;
}

int CheckTables(Session& session, const Arguments& arguments) {
  const std::string& originalFile = arguments.files[0];
  const std::string& translatedFile = arguments.files[1];
  const FileKind& kind = session.KindOf(arguments, originalFile, translatedFile);
  const InputFile original = session.OpenInput(originalFile);
  const InputFile translated = session.OpenInput(translatedFile);
  Grid originalGrid, translatedGrid;
  session.Load(original, kind, originalGrid);
  session.Load(translated, kind, translatedGrid);
  std::vector<CsvRow> lines;
  for (const TranslationFinding& finding : ReviewTranslation(kind, originalGrid, translatedGrid)) {
    const std::string text = finding.row < 0
                                 ? std::string()
                                 : CellToUtf8(translatedGrid.Encoding(finding.column),
                                              translatedGrid.CellRef(finding.column, finding.row));
    // The key cells are numbers, which every encoding holds alike.
    lines.push_back({Cp1251ToUtf8(finding.key), ColumnId(kind, finding.column), finding.reason, text});
  }
  return PrintFindings(session, lines);
}

// The limit of the column a PO context names ("1001|name", or a title).
std::size_t ContextLimit(const FileKind* kind, const std::string& context) {
  if (!kind) return 0;
  const std::string column = context.substr(context.rfind('|') + 1);
  for (const ColumnSpec& spec : kind->columns)
    if (spec.id == column || spec.title == column) return MaxChars(spec.form);
  return 0;
}

int CheckPoFile(Session& session, const Arguments& arguments) {
  const std::string& file = arguments.files[0];
  session.ExpectInputFile(file);
  const PoCatalog catalog = AboutFile(file, [&] { return ReadPoFile(file); });
  const FileKind* kind = arguments.Has("--kind") ? &session.KindOf(arguments, file)
                                                 : FindFileKind(PoHeaderField(catalog.header, kPoKindField));
  std::map<std::string, std::set<std::string>> translationsOf;
  for (const PoEntry& entry : catalog.entries)
    if (!entry.translation.empty() && !entry.fuzzy) translationsOf[entry.original].insert(entry.translation);
  std::vector<CsvRow> lines;
  for (const PoEntry& entry : catalog.entries) {
    const std::string line = std::to_string(entry.line);
    if (entry.fuzzy && !entry.translation.empty()) {
      lines.push_back({line, entry.context, Tr("неточный (fuzzy)"), entry.translation});
      continue;
    }
    for (const std::string& reason :
         ReviewText(entry.original, entry.translation, ContextLimit(kind, entry.context)))
      lines.push_back({line, entry.context, reason, entry.translation});
    const std::set<std::string>& ways = translationsOf[entry.original];
    if (ways.size() > 1 && !entry.translation.empty())
      lines.push_back({line, entry.context,
                       Tr("тот же оригинал переведён по-разному, вариантов: {0}", ways.size()),
                       entry.translation});
  }
  return PrintFindings(session, lines);
}

int RunCheck(Session& session, const Arguments& arguments) {
  if (arguments.files.size() == 1) {
    if (!IsTranslationFile(arguments.files[0]))
      throw UsageError(Tr("check: один файл — только PO-файл; таблицы — ORIGINAL TRANSLATED"));
    return CheckPoFile(session, arguments);
  }
  return CheckTables(session, arguments);
}

}  // namespace

Command CheckCommand() {
  Command command;
  command.name = "check";
  command.synopsis = "ORIGINAL TRANSLATED [--kind NAME] | FILE.po";
  command.summary = TrNoop("перечисляет тексты перевода, которые стоит проверить, по ключу записи");
  command.details = TrNoop(
      "Для каждой находки — строка CSV «ключ,столбец,что не так,перевод» (для PO-файла — номер\n"
      "строки msgstr вместо ключа и msgctxt вместо столбца). Находки: нет перевода или он такой\n"
      "же, как оригинал; потеряны или добавлены метки ($s1, %d, {0}, теги, \\n, пробелы по краям);\n"
      "текст длиннее поля; двойной пробел; один оригинал переведён по-разному; в PO — неточный\n"
      "(fuzzy) перевод. Код выхода: 0 — находок нет, 1 — есть, 2 — ошибка.\n");
  command.options = {"--kind"};
  command.minFiles = 1;
  command.maxFiles = 2;
  command.run = RunCheck;
  command.failureStatus = kExitUsage;
  return command;
}

}  // namespace orvanel
