// The main window's side of spelling: which cells are checked (the text
// columns of the open table's kind), the dictionaries loaded once the
// window has shown, and the corrections at the top of the context menu.

#include <QMenu>
#include <QTimer>

#include "cell_delegate.h"
#include "grid_filter_model.h"
#include "main_window.h"
#include "qt_cp1251.h"
#include "shell/spell_checker.h"
#include "shown_text.h"
#include "spell_hunspell.h"
#include "tables/table_records.h"

namespace orvanel {
namespace {

// The most corrections the menu offers, as spreadsheet programs keep it short.
constexpr std::size_t kMostSuggestions = 6;

}  // namespace

void MainWindow::WireSpelling() {
  delegate_->SetSpelling([this](int column) { return SpellingOf(column); });
}

void MainWindow::SetSpellChecker(std::unique_ptr<SpellChecker> checker) {
  spelling_.reset();
  spellChecker_ = std::move(checker);
  if (spellChecker_) spelling_ = std::make_unique<SpellingCache>(*spellChecker_);
  spellingAsked_ = true;
  spellingChosen_ = true;
  view_->viewport()->update();
}

SpellingCache* MainWindow::SpellingOf(int column) {
  const FileKind* kind = editor_ ? editor_->CurrentKind() : nullptr;
  if (!kind || !IsTextColumn(*kind, column)) return nullptr;
  if (!spellingAsked_) {
    // Loading the dictionaries takes a moment: the first paint goes
    // without marks, and the view is painted again once they are in.
    spellingAsked_ = true;
    QTimer::singleShot(0, this, [this] {
      if (!spellingChosen_) SetSpellChecker(SharedSpellChecker());
    });
    return nullptr;
  }
  return spelling_.get();
}

void MainWindow::AddSpellingSuggestions(QMenu& menu, const QPoint& at) {
  const QModelIndex cell = view_->indexAt(at);
  const std::optional<CellDelegate::Misspelt> misspelt = delegate_->MisspeltAt(*view_, cell, at);
  // The word's place is in the text shown; a correction edits the text kept.
  if (!misspelt || !spelling_ || cell.data(Qt::EditRole).toString() != misspelt->text) return;
  const QString& text = misspelt->text;
  const auto start = static_cast<qsizetype>(misspelt->word.start);
  const auto length = static_cast<qsizetype>(misspelt->word.length);
  const QString word = text.mid(start, length);
  std::vector<std::string> suggestions = spelling_->Suggest(std::u16string_view(
      reinterpret_cast<const char16_t*>(word.utf16()), static_cast<std::size_t>(word.size())));
  if (suggestions.size() > kMostSuggestions) suggestions.resize(kMostSuggestions);
  const bool editable = cell.flags() & Qt::ItemIsEditable;
  const QPersistentModelIndex where(cell);
  int offered = 0;
  for (const std::string& suggestion : suggestions) {
    const QString fixed = QString(text).replace(start, length, QString::fromStdString(suggestion));
    // A correction the cell's encoding cannot hold would be refused: not offered.
    if (!QStringToCell(EncodingOf(cell), fixed)) continue;
    QAction* correction = menu.addAction(QString::fromStdString(suggestion));
    correction->setEnabled(editable);
    ++offered;
    // Through the model, as typing goes: one step to undo.
    connect(correction, &QAction::triggered, this, [this, where, fixed] {
      if (where.isValid()) filter_->setData(where, fixed, Qt::EditRole);
    });
  }
  if (offered == 0) menu.addAction(Shown("Нет вариантов для «{0}»", word))->setEnabled(false);
  menu.addSeparator();
}

}  // namespace orvanel
