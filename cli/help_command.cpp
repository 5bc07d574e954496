#include <algorithm>

#include "command.h"
#include "failures.h"
#include "kind_names.h"
#include "tables/file_kind.h"
#include "tables/ui_text.h"

namespace orvanel {
namespace {

bool IsIn(const std::vector<int>& columns, int column) {
  return std::find(columns.begin(), columns.end(), column) != columns.end();
}

// One line a column: its number, its id, its title, its form and what it
// is to the record ("ключ", "перевод", "скрыт").
std::string KindDescription(const FileKind& kind) {
  std::string text = kind.fileName + "\n";
  for (int c = 0; c <= kind.LastColumn(); ++c) {
    const ColumnSpec& column = kind.columns[static_cast<std::size_t>(c)];
    std::string roles;
    const auto add = [&roles](const std::string& role) { roles += (roles.empty() ? "" : ", ") + role; };
    if (IsIn(kind.keyColumns, c)) add(Tr("ключ"));
    if (IsIn(kind.textColumns, c)) add(Tr("переводится"));
    if (column.width == 0) add(Tr("скрыт"));
    const std::string title = Tr(column.title);
    text += "  " + std::to_string(c + 1) + "\t" + column.id + "\t" + (title.empty() ? "-" : title) + "\t" +
            DescribeForm(column.form) + (roles.empty() ? "" : "\t(" + roles + ")") + "\n";
  }
  return text;
}

int RunHelp(Session& session, const Arguments& arguments) {
  if (arguments.files.empty()) {
    session.out << ToolUsage();
  } else {
    const Command* command = FindCommand(arguments.files[0]);
    const FileKind* kind = command ? nullptr : FindFileKind(arguments.files[0]);
    if (!command && !kind) throw UsageError(Tr("неизвестная команда: {0}", arguments.files[0]));
    session.out << (command ? CommandUsage(*command) : KindDescription(*kind));
  }
  session.FinishOutput();
  return 0;
}

}  // namespace

Command HelpCommand() {
  Command command;
  command.name = "help";
  command.synopsis = "[COMMAND | KIND]";
  command.summary = TrNoop(
      "печатает описание команды COMMAND (то же, что COMMAND --help), столбцы вида таблицы KIND "
      "(номер, имя, заголовок, форма и предел) или этот список");
  command.maxFiles = 1;
  command.run = RunHelp;
  return command;
}

}  // namespace orvanel
