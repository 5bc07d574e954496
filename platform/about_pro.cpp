#include "about_pro.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <cmath>
#include <iterator>

#include "music_player.h"
#include "shown_text.h"
#include "ui_font.h"

// Registers the program's resources (icon and music). A static library's
// resources are not registered by themselves; Q_INIT_RESOURCE must stand
// outside any namespace.
static void InitProgramResources() { Q_INIT_RESOURCE(resources); }

namespace orvanel {
namespace {

// The help text, one line each (43 lines); the blanks at the start and end
// of a line are part of it. Long lines are split into adjacent literals on
// purpose, which the missing-comma check would take for a slip.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
const char* const kHelpLines[] = {
    "       ",
    "",
    TrNoop("предназначена для более удобного изменения цветов чата, меню и т.д. игры Orvanel II C3 и, при "
           "желании, "
           "их перевода и редактирования. "),
    TrNoop("Перед применением данного редактора dat файл следует расскриптовать (если он уже не "
           "расскриптован) с "
           "помощью утилиты "),
    "",
    TrNoop("Н: dat-tool -d sysstring-e.dat"),
    TrNoop(" и переименовать полученный файл dec_sysstring-e.dat в sysstring-e.dat"),
    "",
    TrNoop(" После изменений незабудьте закриптовать обратно ))"),
    TrNoop("Н: dat-tool -e sysstring-e.dat"),
    "",
    "-=HELP=-",
    TrNoop("Меню Файл"),
    TrNoop("Выбрать цвет"),
    "---------------------------------------------------",
    TrNoop(" - вы выделяете"),
    TrNoop("строку в которой хотите поменять"),
    TrNoop("цвет и выбираете эту опцию. Выделять саму ячейку необязательно."),
    "",
    TrNoop("Добавить строку"),
    "---------------------------------------------------",
    TrNoop(" - работает только для файла  obscene-e.dat"),
    "",
    TrNoop("Экспорт в Excel"),
    "---------------------------------------------------",
    TrNoop(" - экспорт открытого файла в Excel"),
    "",
    TrNoop("Синхронизировать с Excel"),
    "---------------------------------------------------",
    TrNoop(" - работает только для файла obscene-e.dat"),
    TrNoop(" структура excel файла  должна быть "),
    TrNoop(" такой:"),
    TrNoop("имя     ур-нь агрессия   HP  Quest       "),
    TrNoop("Gremlin     1   agressive  х2  Quest Monster"),
    "",
    TrNoop("! внимание файл заполняется со 2й строки"),
    "",
    "",
    "",
    TrNoop("Команда Orvanel Dat Editor"),
    "",
    TrNoop("разработано для сервера"),
    "https://orvanel.example/",
};
// NOLINTEND(bugprone-suspicious-missing-comma)
static_assert(std::size(kHelpLines) == 43);

const QSize kBoxSize(250, 325);
// The client area never gets smaller than the text and the button need.
const QSize kContentSize(244, 297);
const QPoint kOffsetFromMainWindow(20, 20);

// A window with a close box and neither minimise nor maximise. 250 x 325 is
// its whole outer size, frame included, as for the main window: the window
// manager makes the frame known only once the window is shown.
class AboutWindow final : public QDialog {
 public:
  AboutWindow()
      : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                             Qt::MSWindowsFixedSizeDialogHint) {
    setFixedSize(kBoxSize);
  }

 protected:
  void moveEvent(QMoveEvent* event) override {
    QDialog::moveEvent(event);
    FitOuterSize();
  }
  void resizeEvent(QResizeEvent* event) override {
    QDialog::resizeEvent(event);
    FitOuterSize();
  }

 private:
  void FitOuterSize() {
    const QSize frame = frameGeometry().size() - size();
    if (fitted_ || !isVisible() || frame.isEmpty()) return;
    fitted_ = true;
    setFixedSize((kBoxSize - frame).expandedTo(kContentSize));
  }

  bool fitted_ = false;
};

// The lines of hyphens under the headings are rules: where the font makes
// them wider than the text's width they are set closer, so that each stays
// one line instead of wrapping into a stray "--".
void KeepRulesOnOneLine(QTextEdit& text) {
  const int scrollBar = text.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &text);
  const qreal width =
      text.width() - 2 * text.frameWidth() - scrollBar - 2 * text.document()->documentMargin();
  const QFontMetricsF metrics(text.font());
  for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next()) {
    const QString line = block.text();
    if (line.isEmpty() || line.count(QLatin1Char('-')) != line.size()) continue;
    const qreal needed = metrics.horizontalAdvance(line);
    if (needed <= width) continue;
    QTextCharFormat closer;
    closer.setFontLetterSpacingType(QFont::PercentageSpacing);
    closer.setFontLetterSpacing(std::floor(100.0 * width / needed) - 1);
    QTextCursor rule(block);
    rule.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    rule.mergeCharFormat(closer);
  }
}

// The read-only help text: centred lines, wrapped at the width, white on
// black, with a vertical scroll bar that is always there.
void AddHelpText(QDialog& box) {
  auto* text = new QTextEdit(&box);
  text->setObjectName(QStringLiteral("AboutText"));
  text->setGeometry(2, 2, 240, 270);
  text->setFont(UiFont());
  text->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text->setLineWrapMode(QTextEdit::WidgetWidth);
  text->setAcceptRichText(false);
  text->setPlainText(AboutHelpText());
  text->setReadOnly(true);
  QTextCursor all(text->document());
  all.select(QTextCursor::Document);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  all.mergeBlockFormat(centred);
  KeepRulesOnOneLine(*text);
  QPalette colours = text->palette();
  colours.setColor(QPalette::Base, Qt::black);
  colours.setColor(QPalette::Text, Qt::white);
  text->setPalette(colours);
}

// The music from the resources; it stays silent when the module is missing
// or refused, or when there is no sound device.
MusicPlayer* StartMusic(QDialog& box) {
  auto* music = new MusicPlayer(&box);
  QFile track(QString::fromUtf8(kTrackResource));
  if (track.open(QIODevice::ReadOnly) && music->Load(track.readAll())) music->Start();
  return music;
}

}  // namespace

const char* const kTrackResource = ":/MUSIK/TRACK";
const char* const kIconResource = ":/MAINICON";

QString AboutHelpText() {
  QStringList lines;
  for (const char* line : kHelpLines) lines << Shown(line);
  return lines.join(QStringLiteral("\r\n"));
}

QIcon ProgramIcon() {
  InitProgramResources();
  return QIcon(QString::fromUtf8(kIconResource));
}

void ShowAboutBox(QWidget* mainWindow) {
  InitProgramResources();
  // No owner: the box is a window of its own, and it blocks every other
  // window while open.
  AboutWindow box;
  box.setObjectName(QStringLiteral("AboutWindow"));
  box.setWindowTitle(Shown("О программе"));
  box.setWindowIcon(ProgramIcon());
  box.setWindowModality(Qt::ApplicationModal);
  if (mainWindow) box.move(mainWindow->frameGeometry().topLeft() + kOffsetFromMainWindow);

  AddHelpText(box);
  auto* ok = new QPushButton(Shown("ОК"), &box);
  ok->setGeometry(60, 275, 90, 20);
  ok->setFont(UiFont());
  ok->setAutoDefault(false);
  QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);

  MusicPlayer* music = StartMusic(box);
  // The button and the close box both end exec(); the sound stops as the
  // window goes away, before control returns to the main window.
  QObject::connect(&box, &QDialog::finished, music, &MusicPlayer::Stop);
  box.exec();
  music->Stop();
}

}  // namespace orvanel
