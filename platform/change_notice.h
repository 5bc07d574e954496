#pragma once
// The notice above the Grid that another program changed the table's file:
// a line naming the file and the offer to read it again («Перечитать», the
// action given) or to keep the table as it stands («Оставить»). It asks
// nothing by itself: the table and its edits stay until the user chooses.
// The table's file is watched here too (QFileSystemWatcher, in the UI
// thread on Linux; on Windows Qt's own watcher thread, which touches
// nothing of ours and reports through queued signals).

#include <QFileSystemWatcher>
#include <QWidget>

class QAction;
class QLabel;
class QToolButton;

namespace orvanel {

class ChangeNotice final : public QWidget {
  Q_OBJECT

 public:
  explicit ChangeNotice(QWidget* parent = nullptr);
  // The action of «Перечитать».
  void SetReloadAction(QAction* reload);
  // Shows the notice about the file at path.
  void Show(const QString& path);
  QLabel* text() const { return text_; }
  QToolButton* reloadButton() const { return reload_; }
  QToolButton* keepButton() const { return keep_; }

  // Watches the file at path (empty: none) for changes by others.
  void Watch(const QString& path);

 signals:
  // The watched file, or the folder that holds it, changed.
  void fileMayHaveChanged();
  // «Оставить»: the notice was hidden and the table kept.
  void kept();

 private:
  void Rewatch();

  QLabel* text_;
  QToolButton* reload_;
  QToolButton* keep_;
  QFileSystemWatcher watcher_;
  QString watched_;
};

}  // namespace orvanel
