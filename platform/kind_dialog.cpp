/*
 * Lets the user pick one name from a list and warns when the pick does not suit the file. Each row
 * carries its fit as a bool under Qt::UserRole, which the warn lambda reads back whenever the
 * current row changes. ChosenName reads the current row, so it gives a name even after Cancel:
 * callers must check the result of exec first.
 */
#include "kind_dialog.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QSize>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "shown_text.h"

namespace orvanel {

KindDialog::KindDialog(const QString& fileName, const std::vector<std::string>& kindNames, QWidget* parent,
                       const std::vector<bool>& fits, int preselected)
    : QDialog(parent), list_(new QListWidget(this)), warning_(new QLabel(this)) {
  setWindowTitle(Shown("Вид таблицы"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(Shown("Какая это таблица — «{0}»? Прочитать файл как:", fileName), this);
  label->setWordWrap(true);
  layout->addWidget(label);
  const QIcon fitting = style()->standardIcon(QStyle::SP_DialogApplyButton);
  const int iconSide = fontMetrics().height();  // a mark no taller than its line
  list_->setIconSize(QSize(iconSide, iconSide));
  for (std::size_t i = 0; i < kindNames.size(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(kindNames[i]), list_);
    // A fits list shorter than the names counts the rest as not fitting: with 5 names and 3 fits,
    // rows 3 and 4 get no mark and are warned of.
    const bool fitsFile = i < fits.size() && fits[i];
    item->setData(Qt::UserRole, fitsFile);
    if (fitsFile) {
      item->setIcon(fitting);
      item->setToolTip(Shown("Файл читается как таблица этого вида без расхождений"));
    }
  }
  layout->addWidget(list_);
  warning_->setWordWrap(true);
  layout->addWidget(warning_);
  // Without the fit of the kinds given, nothing is said of any choice.
  const bool fitsKnown = !fits.empty();
  // If some kind fits, the warning names the chosen one; if none does, it says that the file
  // resembles no table at all.
  const bool anyFits = std::find(fits.begin(), fits.end(), true) != fits.end();
  auto warn = [this, fitsKnown, anyFits](int row) {
    // The item is null for row -1, when nothing is current; the warning is hidden then.
    const QListWidgetItem* item = list_->item(row);
    warning_->setText(anyFits
                          ? Shown("Файл не похож на таблицу «{0}»: прочитанное окажется бессмыслицей.",
                                  item ? item->text() : QString())
                          : Shown("Файл не похож ни на одну таблицу: прочитанное окажется бессмыслицей."));
    warning_->setVisible(fitsKnown && item && !item->data(Qt::UserRole).toBool());
  };
  connect(list_, &QListWidget::currentRowChanged, this, warn);
  // A preselected row outside the list falls back to row 0.
  list_->setCurrentRow(preselected >= 0 && preselected < list_->count() ? preselected : 0);
  // An empty list signals no row change, so the warning is brought up to date by hand once;
  // otherwise its empty label would stay visible.
  warn(list_->currentRow());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
}

// The name is the row's shown text, so two kinds of the same name could not be told apart by the
// caller.
std::string KindDialog::ChosenName() const {
  const QListWidgetItem* item = list_->currentItem();
  return item ? item->text().toStdString() : std::string();
}

}  // namespace orvanel
