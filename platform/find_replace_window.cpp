#include "find_replace_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "qt_cp1251.h"
#include "shell/grid_commands.h"
#include "tables/cell_table.h"
#include "tables/unicode.h"
#include "ui_font.h"

namespace orvanel {
namespace {
const QString kNotFound = QStringLiteral("Не найдено");
}

FindReplaceWindow::FindReplaceWindow(Grid& grid, Editor& editor, FindReplaceHost& host)
    : QWidget(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      grid_(grid),
      editor_(editor),
      host_(host),
      findBox_(new QLineEdit(this)),
      replaceBox_(new QLineEdit(this)),
      matchCase_(new QCheckBox(QStringLiteral("Учитывать регистр"), this)),
      allColumns_(new QCheckBox(QStringLiteral("Все столбцы"), this)),
      up_(new QRadioButton(QStringLiteral("Вверх"), this)),
      down_(new QRadioButton(QStringLiteral("Вниз"), this)),
      findNext_(new QPushButton(QStringLiteral("Найти далее"), this)),
      replace_(new QPushButton(QStringLiteral("Заменить"), this)),
      replaceAll_(new QPushButton(QStringLiteral("Заменить все"), this)),
      status_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Найти и заменить"));
  setFont(UiFont());
  for (QLineEdit* box : {findBox_, replaceBox_}) box->setMaxLength(kMaxTypedCellChars);
  down_->setChecked(true);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Найти:"), findBox_);
  fields->addRow(QStringLiteral("Заменить на:"), replaceBox_);
  auto* options = new QHBoxLayout;
  for (QWidget* option : std::initializer_list<QWidget*>{matchCase_, allColumns_, up_, down_})
    options->addWidget(option);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(status_, 1);
  for (QPushButton* button : {findNext_, replace_, replaceAll_}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(options);
  layout->addLayout(buttons);
  findNext_->setDefault(true);

  connect(findNext_, &QPushButton::clicked, this, &FindReplaceWindow::FindNext);
  connect(findBox_, &QLineEdit::returnPressed, this, &FindReplaceWindow::FindNext);
  connect(replace_, &QPushButton::clicked, this, &FindReplaceWindow::Replace);
  connect(replaceAll_, &QPushButton::clicked, this, &FindReplaceWindow::ReplaceAll);
}

void FindReplaceWindow::Open() {
  show();
  raise();
  activateWindow();
  findBox_->setFocus(Qt::OtherFocusReason);
  findBox_->selectAll();
}

std::optional<TextMatcher> FindReplaceWindow::Matcher() {
  const auto text = QStringToCp1251(findBox_->text());
  if (!text || text->empty()) return std::nullopt;
  return TextMatcher(*text, matchCase_->isChecked());
}

std::optional<std::string> FindReplaceWindow::Replacement() {
  auto text = QStringToCp1251(replaceBox_->text());
  if (!text) status_->setText(QStringLiteral("В замене есть символ, которого нет в кодировке cp1251"));
  return text;
}

std::vector<int> FindReplaceWindow::Columns() const { return SearchColumns(grid_, allColumns_->isChecked()); }

void FindReplaceWindow::FindNext() {
  host_.CommitPendingEdit();
  const auto matcher = Matcher();
  const auto found =
      matcher ? FindCell(grid_, Columns(), *matcher, host_.CurrentCell(), up_->isChecked()) : std::nullopt;
  if (!found) {
    status_->setText(kNotFound);
    return;
  }
  host_.GoToCell(found->cell);
  if (!found->wrapped)
    status_->clear();
  else
    status_->setText(up_->isChecked() ? QStringLiteral("Поиск продолжен с конца таблицы")
                                      : QStringLiteral("Поиск продолжен с начала таблицы"));
}

void FindReplaceWindow::Replace() {
  host_.CommitPendingEdit();
  const auto matcher = Matcher();
  const auto replacement = Replacement();
  if (!replacement) return;
  const CellPos cell = host_.CurrentCell();
  const std::vector<int> columns = Columns();
  const bool searched = std::find(columns.begin(), columns.end(), cell.column) != columns.end();
  if (matcher && searched && cell.row >= 0 && cell.row < grid_.RowCount() - 1 &&
      matcher->Contains(grid_.CellRef(cell.column, cell.row))) {
    int count = 0;
    editor_.EditCell(cell.column, cell.row,
                     matcher->ReplaceAll(grid_.CellRef(cell.column, cell.row), *replacement, count));
  }
  FindNext();
}

void FindReplaceWindow::ReplaceAll() {
  host_.CommitPendingEdit();
  const auto matcher = Matcher();
  const auto replacement = Replacement();
  if (!replacement) return;
  int count = 0;
  if (matcher) editor_.EditCells(ReplaceAllChanges(grid_, Columns(), *matcher, *replacement, count));
  status_->setText(count == 0 ? kNotFound : QStringLiteral("Заменено: %1").arg(count));
}

}  // namespace orvanel
