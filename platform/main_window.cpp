#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "about_pro.h"
#include "cell_delegate.h"
#include "change_notice.h"
#include "compare_view.h"
#include "filter_bar.h"
#include "grid_filter_model.h"
#include "grid_model.h"
#include "grid_view.h"
#include "guide_window.h"
#include "kind_dialog.h"
#include "language_menu.h"
#include "progress_window.h"
#include "search_window.h"
#include "settings.h"
#include "shell/spell_checker.h"
#include "shown_text.h"
#include "ui_font.h"

namespace orvanel {
namespace {
// Applied at first without regard to the frame; ApplyOuterStartSize later takes the frame off, and
// compares with this value to see whether the size is still untouched.
const QSize kStartSize(696, 473);

// keys, then the platform's keys for a standard command that keys lacks:
// one key in two shortcuts of an action makes both ambiguous.
QList<QKeySequence> WithPlatformKeys(const QKeySequence& keys, QKeySequence::StandardKey standard) {
  // The order matters, as a menu shows the first key of a list. If the platform binds Ctrl+Y and
  // Ctrl+Shift+Z to redo and keys is Ctrl+Y, the result is those two, each once.
  QList<QKeySequence> all{keys};
  for (const QKeySequence& platform : QKeySequence::keyBindings(standard))
    if (!all.contains(platform)) all.push_back(platform);
  return all;
}
}  // namespace

MainWindow::MainWindow(Grid& grid)
    : grid_(grid),
      model_(new GridModel(grid_, this)),
      filter_(new GridFilterModel(grid_, this)),
      view_(new GridView),
      filterBar_(new FilterBar),
      changeNotice_(new ChangeNotice),
      compareView_(new CompareView),
      delegate_(new CellDelegate(this)),
      statusText_(new QLabel),
      typingCount_(new QLabel) {
  setWindowTitle(QString::fromUtf8(kProgramTitle));
  setWindowIcon(ProgramIcon());
  move(244, 127);
  resize(kStartSize);
  if (auto remembered = settings::WindowSize()) {
    resize(*remembered);
    outerSizeApplied_ = true;
  }
  setAcceptDrops(true);
  BuildView();
  statusText_->setFont(UiFont());
  statusBar()->addWidget(statusText_, 1);
  WireTyping();
  WireSpelling();
  searchWindow_ = std::make_unique<SearchWindow>();
  searchWindow_->move(frameGeometry().x() + 20, frameGeometry().y() + 20);
  progressWindow_ = std::make_unique<ProgressWindow>(this);
}

MainWindow::~MainWindow() {
  // The view and the model outlive this class's members as Qt children;
  // detach them before the Grid they show goes away.
  view_->setModel(nullptr);
  // The model's destructor unregisters it from the Grid, so it is deleted here by hand and not
  // left to the later clean-up of Qt children.
  delete model_;
  grid_.SetViewport(nullptr);
}

void MainWindow::BuildView() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(0);
  layout->addWidget(changeNotice_);
  layout->addWidget(filterBar_);
  layout->addWidget(view_);
  layout->addWidget(compareView_);
  compareView_->hide();
  setCentralWidget(central);

  filter_->setSourceModel(model_);
  view_->setModel(filter_);
  view_->setFont(UiFont());
  view_->setSelectionBehavior(QAbstractItemView::SelectItems);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setShowGrid(true);
  view_->setItemDelegate(delegate_);
  view_->setWordWrap(false);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Row numbers as messages count them: the row of the file, 1 first.
  view_->verticalHeader()->setDefaultSectionSize(QFontMetrics(UiFont()).height() + 4);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setFont(UiFont());
  view_->horizontalHeader()->setFont(UiFont());
  view_->horizontalHeader()->setHighlightSections(false);
  view_->horizontalHeader()->setSortIndicatorShown(false);
  view_->horizontalHeader()->setSectionsClickable(true);
  grid_.SetViewport(this);
  connect(model_, &GridModel::layoutReset, this, &MainWindow::TableLaidOut);
  connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int column, int, int width) { RememberColumnWidth(column, width); });
  // A click on a column's title sorts by it; the cell the user was on stays
  // the current and only selected one.
  view_->horizontalHeader()->viewport()->installEventFilter(this);
  connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, &MainWindow::SortByHeader);
  connect(view_, &GridView::clearRequested, this, [this] { editor_->Dispatch(kClearCommand); });
  connect(view_, &GridView::typingRefused, this, &MainWindow::SayWhyReadOnly);
  connect(view_, &QWidget::customContextMenuRequested, this, &MainWindow::ShowContextMenu);
  connect(filterBar_, &FilterBar::textChanged, this, [this](const QString& text) {
    CommitPendingEdit();
    filter_->SetFilterText(text);
    // Rows the filter hides are no longer selected.
    PullSelectionFromView();
    UpdateStatus();
  });
  connect(filterBar_, &FilterBar::dismissed, this, [this] { view_->setFocus(); });
  connect(changeNotice_, &ChangeNotice::fileMayHaveChanged, this, [this] { editor_->CheckFileOnDisk(); });
  connect(changeNotice_, &ChangeNotice::kept, this, [this] { view_->setFocus(); });
  connect(model_, &GridModel::gridSelectionChanged, this, &MainWindow::PushSelectionToView);
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &MainWindow::PullSelectionFromView);
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &MainWindow::PullSelectionFromView);
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(filter_, signal, this, &MainWindow::UpdateStatus);
}

void MainWindow::Attach(Editor& editor) {
  editor_ = &editor;
  model_->SetCellProblems([this](int column, int row) { return editor_->CellProblem(column, row); });
  BuildMenu();
  connect(model_, &GridModel::cellEdited, this,
          [this](int column, int row, const std::string& text) { editor_->EditCell(column, row, text); });
  findReplace_ = std::make_unique<FindReplaceWindow>(editor);
  WireToolWindows();
  connect(searchWindow_.get(), &SearchWindow::findClicked, this, [this] { editor_->Dispatch(kFindButton); });
}

QAction* MainWindow::AddCommand(QMenu* menu, const QString& text, int commandId) {
  QAction* action = menu->addAction(text);
  action->setData(commandId);
  connect(action, &QAction::triggered, this, [this, commandId] { RunCommand(commandId); });
  actions_[commandId] = action;
  return action;
}

void MainWindow::BuildMenu() {
  QMenu* file = menuBar()->addMenu(Shown("Файл"));
  AddCommand(file, Shown("Создать…"), kNewTableCommand)->setShortcut(QKeySequence::New);
  AddCommand(file, Shown("Открыть"), kOpenCommand);
  AddCommand(file, Shown("Сохранить"), kSaveCommand);
  // Ctrl+S: into the table's own file, without a dialog.
  AddCommand(file, Shown("Сохранить в файл"), kQuickSaveCommand)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  recentMenu_ = file->addMenu(Shown("Последние файлы"));
  recentMenu_->menuAction()->setData(kRecentFilesMenu);
  connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::FillRecentMenu);
  AddCommand(file, Shown("Выбрать цвет"), kChooseColourCommand);
  AddCommand(file, Shown("Добавить строку"), kAddRowCommand);
  AddCommand(file, Shown("Экспортировать в  Excel"), kExportCommand);
  AddCommand(file, Shown("Синхронизировать c Excel"), kSyncTitlesCommand);
  AddCommand(file, Shown("Импортировать из Excel"), kImportCommand);
  AddCommand(file, Shown("Экспортировать для перевода (PO)…"), kExportTranslationCommand);
  AddCommand(file, Shown("Импортировать перевод (PO)…"), kImportTranslationCommand);
  AddCommand(file, Shown("Сравнить с файлом…"), kCompareCommand);
  AddCommand(file, Shown("Следующее различие"), kNextDifferenceCommand)->setShortcut(Qt::Key_F7);
  AddCommand(file, Shown("Предыдущее различие"), kPreviousDifferenceCommand)
      ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));
  AddCommand(file, Shown("Закончить сравнение"), kEndCompareCommand);
  AddCommand(file, Shown("Выход"), kExitCommand);
  QMenu* edit = menuBar()->addMenu(Shown("Правка"));
  const std::pair<const char*, int> editItems[] = {
      {TrNoop("Отменить"), kUndoCommand},
      {TrNoop("Повторить"), kRedoCommand},
      {TrNoop("Вырезать"), kCutCommand},
      {TrNoop("Копировать"), kCopyCommand},
      {TrNoop("Вставить"), kPasteCommand},
      {TrNoop("Очистить"), kClearCommand},
      {TrNoop("Вставить строку"), kInsertRowCommand},
      {TrNoop("Удалить строки"), kDeleteRowsCommand},
      {TrNoop("Цвет выделенных строк…"), kColourSelectionCommand},
      {TrNoop("Перейти к строке…"), kGoToRowCommand}};
  for (const auto& [text, id] : editItems) AddCommand(edit, Shown(text), id);
  // The language of the menus and messages, chosen for the next start.
  edit->addSeparator()->setData(kLanguageMenu);
  QMenu* language = edit->addMenu(Shown("Язык"));
  language->menuAction()->setData(kLanguageMenu);
  FillLanguageMenu(language, this);
  QMenu* search = menuBar()->addMenu(Shown("Поиск"));
  AddCommand(search, Shown("Найти"), kFindCommand);
  AddCommand(search, Shown("Найти далее"), kFindNextCommand);
  AddCommand(search, Shown("Найти и заменить"), kFindReplaceCommand);
  AddCommand(search, Shown("Фильтр"), kFilterCommand);
  // The new items show their keys; the old ones keep their bare texts and
  // get theirs from window-wide shortcuts.
  const std::pair<int, QList<QKeySequence>> shown[] = {
      {kUndoCommand, {QKeySequence::Undo}},
      {kRedoCommand, WithPlatformKeys(QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo)},
      {kCutCommand, {QKeySequence::Cut}},
      {kCopyCommand, {QKeySequence::Copy}},
      {kPasteCommand, {QKeySequence::Paste}},
      {kClearCommand, {QKeySequence::Delete}},
      {kInsertRowCommand, {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}},
      {kDeleteRowsCommand, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}},
      {kGoToRowCommand, {QKeySequence(Qt::CTRL | Qt::Key_G)}},
      {kFindNextCommand, {QKeySequence(Qt::Key_F3)}},
      {kFindReplaceCommand, {QKeySequence(Qt::CTRL | Qt::Key_H)}},
      {kFilterCommand, {QKeySequence(Qt::CTRL | Qt::Key_L)}},
  };
  for (const auto& [id, keys] : shown) action(id)->setShortcuts(keys);
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), kOpenCommand);
  AddShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), kSaveCommand);
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), kFindCommand);
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), kExitCommand);
  // «Перечитать» of the notice that another program changed the file.
  auto* reload = new QAction(Shown("Перечитать"), this);
  connect(reload, &QAction::triggered, this, [this] { editor_->Dispatch(kReloadCommand); });
  actions_[kReloadCommand] = reload;
  changeNotice_->SetReloadAction(reload);
  QMenu* help = menuBar()->addMenu(Shown("Справка"));
  AddCommand(help, Shown("Руководство"), kGuideCommand)->setShortcut(QKeySequence(Qt::Key_F1));
  AddCommand(help, Shown("О программе"), kAboutCommand);
  // F10 opens the first menu, as on the platforms the game runs on.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(menuKey, &QShortcut::activated, this,
          [this, file] { menuBar()->setActiveAction(file->menuAction()); });
}

// The action is looked up at once, so its command must have been added before. Firing the action,
// not Dispatch, is what makes the key respect greying.
void MainWindow::AddShortcut(const QKeySequence& keys, int commandId) {
  auto* shortcut = new QShortcut(keys, this);
  // A greyed command stays greyed: trigger() does nothing then.
  connect(shortcut, &QShortcut::activated, action(commandId), &QAction::trigger);
}

void MainWindow::FillRecentMenu() {
  // The menu owns the items made for it, so clearing deletes them together with their connections.
  recentMenu_->clear();
  const QStringList files = settings::RecentFiles();
  // An empty list still gets one greyed line, so the submenu does not open blank.
  if (files.isEmpty()) recentMenu_->addAction(Shown("(нет)"))->setEnabled(false);
  for (const QString& path : files) {
    // Shown with the system's own separators (backslashes on Windows).
    QAction* item = recentMenu_->addAction(QDir::toNativeSeparators(path));
    // A file that is gone is shown greyed until it is back.
    item->setEnabled(QFileInfo::exists(path));
    // The path is captured by value, as the list it comes from is gone by the time of the click.
    connect(item, &QAction::triggered, this, [this, path] { OpenRecent(path); });
  }
}

void MainWindow::OpenRecent(const QString& path) {
  // Checked again although missing files are greyed: the file can vanish between the opening of
  // the menu and the click.
  if (!QFileInfo::exists(path)) {
    settings::RemoveRecentFile(path);
    ShowMessage(Tr("Файла «{0}» больше нет; он убран из последних файлов.", path.toStdString()),
                MessageKind::Information);
    return;
  }
  editor_->OpenFile(path.toStdString());
}

void MainWindow::SetTitle(const std::string& utf8) { setWindowTitle(QString::fromStdString(utf8)); }

void MainWindow::SetCommandEnabled(int commandId, bool enabled) {
  auto it = actions_.find(commandId);
  // A number without an action is ignored, so commands that have no menu item or key here may be
  // passed as well.
  if (it != actions_.end()) it->second->setEnabled(enabled);
}

// Read errors get their own title and are placed over the grid; the other kinds carry the
// program's title and belong to the window.
void MainWindow::ShowMessage(const std::string& utf8, MessageKind kind) {
  const QString text = QString::fromStdString(utf8);
  if (kind == MessageKind::ReadError)
    QMessageBox::critical(view_, Shown("Ошибка"), text);
  else if (kind == MessageKind::Error)
    QMessageBox::warning(this, QString::fromUtf8(kProgramTitle), text);
  else
    QMessageBox::information(this, QString::fromUtf8(kProgramTitle), text);
}

void MainWindow::CommitPendingEdit() { delegate_->CommitOpenEditor(); }

void MainWindow::ShowSearchWindow() {
  searchWindow_->show();
  searchWindow_->raise();
  searchWindow_->activateWindow();
  searchWindow_->searchBox()->setFocus(Qt::OtherFocusReason);
}

std::optional<std::string> MainWindow::ChooseKind(const std::string& fileName,
                                                  const std::vector<std::string>& kindNames,
                                                  const std::vector<bool>& fits, std::size_t preselected) {
  KindDialog dialog(QString::fromStdString(fileName), kindNames, this, fits, static_cast<int>(preselected));
  // Cancel and an empty choice both give nullopt, so a returned name is never empty.
  if (dialog.exec() != QDialog::Accepted || dialog.ChosenName().empty()) return std::nullopt;
  return dialog.ChosenName();
}

void MainWindow::HideSearchWindow() { searchWindow_->hide(); }

std::string MainWindow::SearchText() { return searchWindow_->searchBox()->text().toStdString(); }

// The qualification is needed: inside the class the bare name finds this member, which hides the
// free function.
void MainWindow::ShowAboutBox() { orvanel::ShowAboutBox(this); }

void MainWindow::ShowGuide() {
  if (!guide_) guide_ = new GuideWindow(this);
  guide_->Open();
}

// The window is made in the constructor, so the reference holds from then until this window is
// destroyed.
Progress& MainWindow::progress() { return *progressWindow_; }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Mouse presses go to the header's viewport, not to the header. The cell is noted at the press,
  // before the header reacts and sectionClicked follows at the release, and as a source index,
  // because sorting moves view rows. The event is not consumed, so the header still works.
  if (watched == view_->horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress)
    cellBeforeHeaderClick_ = filter_->mapToSource(view_->currentIndex());
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Back in the window, the user sees at once what another program did to
  // the table's file meanwhile, should the watcher have missed it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && editor_) editor_->CheckFileOnDisk();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The close box and Alt+F4 keep a typed text as "Выход" does.
  CommitPendingEdit();
  if (!editor_->MayClose()) {
    event->ignore();
    return;
  }
  settings::SetWindowSize(size());
  searchWindow_->close();
  findReplace_->close();
  if (guide_) guide_->close();
  progressWindow_->close();
  event->accept();
  QApplication::quit();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // Tried on both moves and resizes, since either may be the first event after the frame becomes
  // known; until then the call changes nothing.
  ApplyOuterStartSize();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ApplyOuterStartSize();
}

void MainWindow::ApplyOuterStartSize() {
  // The start-up size is that of the whole window, frame included; the
  // window manager makes the frame known only after the window is shown.
  const QSize frame = frameGeometry().size() - size();
  // Without a frame the two sizes are equal and their difference is zero. For a frame that adds 16
  // by 39, the start size becomes 680 by 434 inside, 696 by 473 outside.
  if (outerSizeApplied_ || !isVisible() || frame.isEmpty()) return;
  // Set before resizing, because the resize brings resizeEvent and with it this method again; the
  // flag stops a second subtraction.
  outerSizeApplied_ = true;
  // A size set before the frame was known (by the user) stays.
  if (size() == kStartSize) resize(kStartSize - frame);
}

}  // namespace orvanel
