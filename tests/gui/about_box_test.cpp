/*
 * Drives the About box as a user would and checks its place, text, colours and closing, then the
 * resources it uses and the MusicPlayer behind its music. The box blocks its caller while it is
 * open, so the checks on it run from a timer inside that call and have to close the box for the
 * test to go on. The player is also tested without the box: it renders samples into a buffer for
 * the tests to measure, and its count of running threads shows whether playback has stopped.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../editor_fakes.h"
#include "platform/about_pro.h"
#include "platform/main_window.h"
#include "platform/music_player.h"
#include "program_fixture.h"

namespace orvanel::test {
namespace {

// The About box is modal: `open` shows it and returns only when it is
// closed. A timer hands the box to `use` once it is up; `use` is to close
// it. Returns whether `use` did; a box left open is closed here so that the
// test goes on.
bool WhileAboutBoxIsOpen(const std::function<void()>& open, const std::function<void(QDialog&)>& use) {
  bool seen = false;
  bool closedByUse = false;
  QTimer poll;
  poll.setInterval(10);
  // The timer fires inside the event loop of the open box, while open() has not yet returned.
  // Until the active modal widget is the About box, the callback does nothing and the next tick
  // looks again.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box || box->objectName() != QStringLiteral("AboutWindow")) return;
    // Stopped before use() runs, since events handled during the checks could otherwise fire the
    // timer and start them a second time.
    poll.stop();
    seen = true;
    use(*box);
    // The box is looked at once more after use(), so use() may close it but must not delete it.
    closedByUse = !box->isVisible();
    // A failed ASSERT in use() leaves that function early with the box still up; without this,
    // open() would not return.
    if (!closedByUse) box->done(QDialog::Rejected);
  });
  poll.start();
  open();
  // If open() returns without having shown the box, use() has not run and its checks are missing,
  // which must not pass as success.
  EXPECT_TRUE(seen) << "the About box did not show";
  return seen && closedByUse;
}

bool ShowOver(QWidget& mainWindow, const std::function<void(QDialog&)>& use) {
  return WhileAboutBoxIsOpen([&] { ShowAboutBox(&mainWindow); }, use);
}

// The caption is Cyrillic and looks like the Latin "OK" without being equal to it, hence the
// escapes. Gives null if no button has that caption.
QPushButton* OkButton(QDialog& box) {
  for (auto* button : box.findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("\u041E\u041A")) return button;  // Cyrillic О and К
  return nullptr;
}

QByteArray TrackBytes() {
  ProgramIcon();  // registers the resources
  QFile file(QString::fromUtf8(kTrackResource));
  // An unreadable resource gives an empty array, which the callers notice by its size or by a
  // failed Load.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The largest magnitude among `frames` stereo frames.
int Peak(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t count) {
  // Start and count are in single samples, two to a stereo frame, and a range past the end is cut.
  // Widening to int before abs keeps -32768 from overflowing.
  int peak = 0;
  for (std::size_t i = first; i < first + count && i < samples.size(); ++i)
    peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  return peak;
}

std::vector<std::int16_t> Render(MusicPlayer& player, double seconds) {
  const auto frames = static_cast<std::size_t>(seconds * MusicPlayer::kSampleRate);
  // Filled with ones rather than zeros, so that a peak of 0 afterwards proves that the player
  // wrote the silence itself. Each frame takes two samples, left and right.
  std::vector<std::int16_t> samples(frames * 2, 1);
  EXPECT_EQ(player.Render(samples.data(), frames), frames);
  return samples;
}

TEST(AboutBox, OpensBesideTheMainWindowAsAFixedModalWindowOfItsOwn) {
  QWidget mainWindow;
  mainWindow.resize(300, 200);
  // Two places, so that a box at a fixed position cannot pass. A frame at (137, 91) puts the box
  // at (157, 111).
  for (const QPoint where : {QPoint(137, 91), QPoint(412, 260)}) {
    mainWindow.move(where);
    mainWindow.show();
    // Measured from the outer frame, title bar included, and only after show(), when the window
    // has its frame.
    const QPoint expected = mainWindow.frameGeometry().topLeft() + QPoint(20, 20);
    // The lambda returns nothing, which the ASSERT macros need: they leave the function they stand
    // in, here only the lambda.
    EXPECT_TRUE(ShowOver(mainWindow, [&](QDialog& box) {
      EXPECT_EQ(box.windowTitle().toStdString(), "О программе");
      EXPECT_EQ(box.size(), QSize(250, 325));
      EXPECT_EQ(box.minimumSize(), box.maximumSize()) << "the box is not to be resized";
      EXPECT_EQ(box.frameGeometry().topLeft(), expected);
      // The main window passed in serves for the position only. Without an owner, blocking that
      // window depends on the modality of the whole application, checked below.
      EXPECT_EQ(box.parentWidget(), nullptr) << "the box has no owner";
      EXPECT_TRUE(box.isModal());
      EXPECT_EQ(box.windowModality(), Qt::ApplicationModal) << "the main window must not react";
      const Qt::WindowFlags flags = box.windowFlags();
      EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
      EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
      EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
      EXPECT_FALSE(box.windowIcon().isNull());
      QPushButton* ok = OkButton(box);
      ASSERT_NE(ok, nullptr);
      EXPECT_EQ(ok->geometry(), QRect(60, 275, 90, 20));
      EXPECT_EQ(ok->font().pixelSize(), 12);
      ok->click();
    }));
  }
}

TEST(AboutBox, ShowsTheFortyThreeLinesOfHelpCentredWhiteOnBlack) {
  // Shared by the headings' rules in the list; further down, the box must show these 51 hyphens on
  // one line.
  const std::string hyphens(51, '-');
  // Long lines are adjacent literals on purpose.
  // NOLINTBEGIN(bugprone-suspicious-missing-comma)
  const std::vector<std::string> expected = {
      "       ",
      "",
      "предназначена для более удобного изменения цветов чата, меню и т.д. игры Orvanel II C3 и, при "
      "желании, их "
      "перевода и редактирования. ",
      "Перед применением данного редактора dat файл следует расскриптовать (если он уже не расскриптован) с "
      "помощью утилиты ",
      "",
      "(line 6)",
      " и переименовать полученный файл dec_sysstring-e.dat в sysstring-e.dat",
      "",
      " После изменений незабудьте закриптовать обратно ))",
      "(line 10)",
      "",
      "-=HELP=-",
      "Меню Файл",
      "Выбрать цвет",
      hyphens,
      " - вы выделяете",
      "строку в которой хотите поменять",
      "цвет и выбираете эту опцию. Выделять саму ячейку необязательно.",
      "",
      "Добавить строку",
      hyphens,
      " - работает только для файла  obscene-e.dat",
      "",
      "Экспорт в Excel",
      hyphens,
      " - экспорт открытого файла в Excel",
      "",
      "Синхронизировать \u0441 Excel",
      hyphens,
      " - работает только для файла obscene-e.dat",
      " структура excel файла  должна быть ",
      " такой:",
      "имя     ур-нь агрессия   HP  Quest       ",
      "Gremlin     1   agressive  \u04452  Quest Monster",
      "",
      "! внимание файл заполняется со 2й строки",
      "",
      "",
      "",
      "(line 40)",
      "",
      "разработано для сервера",
      "(line 43)",
  };
  // NOLINTEND(bugprone-suspicious-missing-comma)
  // Lines 6, 10, 40 and 43 are our own wording: checked by their shape.
  auto withOwnWording = [&](std::vector<std::string> lines) {
    // With another number of lines the fixed indices below could run past the end. The list goes
    // back unchanged, and the caller's comparison then fails and shows it.
    if (lines.size() != expected.size()) return lines;
    EXPECT_EQ(lines[5].rfind("Н: ", 0), 0u) << lines[5];
    EXPECT_NE(lines[5].find(" -d sysstring-e.dat"), std::string::npos) << lines[5];
    EXPECT_EQ(lines[9].rfind("Н: ", 0), 0u) << lines[9];
    EXPECT_NE(lines[9].find(" -e sysstring-e.dat"), std::string::npos) << lines[9];
    EXPECT_FALSE(lines[39].empty());
    EXPECT_EQ(lines[42].rfind("https://", 0), 0u) << lines[42];
    // Once their shape is checked, the four lines get the placeholders of the expected list, and
    // one comparison covers all 43.
    lines[5] = "(line 6)";
    lines[9] = "(line 10)";
    lines[39] = "(line 40)";
    lines[42] = "(line 43)";
    return lines;
  };

  // The text itself: CR LF between lines, none after the last.
  std::vector<std::string> joined;
  // A line end after the last line would give an empty 44th entry and fail the comparison.
  for (const QString& line : AboutHelpText().split(QStringLiteral("\r\n")))
    joined.push_back(line.toStdString());
  EXPECT_EQ(withOwnWording(joined), expected);
  // Looks for a CR without its LF or an LF without its CR. Such a stray one would stay inside a
  // line after the split, and in the lines checked only by shape it could pass unseen.
  EXPECT_FALSE(AboutHelpText().contains(QRegularExpression(QStringLiteral("\r(?!\n)|(?<!\r)\n"))));

  QWidget mainWindow;
  mainWindow.show();
  EXPECT_TRUE(ShowOver(mainWindow, [&](QDialog& box) {
    auto* text = box.findChild<QTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->geometry(), QRect(2, 2, 240, 270));
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->font().pixelSize(), 12);
    // One block to a line of the text, however many rows it wraps to; the loops below rely on this
    // to name the line that fails.
    EXPECT_EQ(text->document()->blockCount(), 43);
    std::vector<std::string> shown;
    // The document joins its blocks with a bare LF, unlike the CR LF of the source text, so the
    // split differs while the expected lines are the same.
    for (const QString& line : text->toPlainText().split(QLatin1Char('\n')))
      shown.push_back(line.toStdString());
    EXPECT_EQ(withOwnWording(shown), expected);
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
      EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter)
          << "line " << block.blockNumber() + 1;

    // Lines wrap at the width, and the rest scrolls vertically.
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Block 2 is the third line, one of the long ones. Line counts exist only once the text is
    // laid out, which is why this is checked in the open box.
    EXPECT_GT(text->document()->findBlockByNumber(2).layout()->lineCount(), 1);
    // The rules of hyphens under the headings stay one line each.
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
      if (block.text().startsWith(QStringLiteral("-----"))) {
        EXPECT_EQ(block.layout()->lineCount(), 1) << "line " << block.blockNumber() + 1;
      }
    // A maximum above zero means that the text is taller than its view.
    EXPECT_GT(text->verticalScrollBar()->maximum(), 0);

    // White on black, as painted: black at the top corner, some white in the text.
    const QImage shot = text->viewport()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(3, 3), QColor(Qt::black));
    int white = 0;
    int black = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        // Each comparison adds 0 or 1. Smoothed edges of letters are neither pure white nor pure
        // black, so the limits below are loose: some white, and black for more than half the area.
        white += c == QColor(Qt::white);
        black += c == QColor(Qt::black);
      }
    EXPECT_GT(white, 50);
    EXPECT_GT(black, shot.width() * shot.height() / 2);
    // The same corner is checked at the other end of the text, where a background painted only
    // behind the first page would show.
    text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
    EXPECT_EQ(text->viewport()->grab().toImage().pixelColor(3, 3), QColor(Qt::black));
    // Comes last, since the checks above need the box open.
    OkButton(box)->click();
  }));
}

TEST(AboutBox, ClosesByItsButtonOrItsCloseBoxAndTheMusicStopsWithIt) {
  QWidget mainWindow;
  mainWindow.show();
  // The second way calls close(), as the close box of the title bar does; both must end the music
  // alike.
  const std::vector<std::function<void(QDialog&)>> closers = {
      [](QDialog& box) { OkButton(box)->click(); },
      [](QDialog& box) { box.close(); },
  };
  for (const auto& closeBox : closers) {
    // A QPointer turns null when its object is deleted. It is declared outside the lambda so that
    // it can be read after the box is gone.
    QPointer<MusicPlayer> music;
    EXPECT_TRUE(ShowOver(mainWindow, [&](QDialog& box) {
      music = box.findChild<MusicPlayer*>();
      ASSERT_FALSE(music.isNull());
      EXPECT_TRUE(music->IsLoaded()) << "the module from the resources did not load";
      EXPECT_TRUE(music->IsStarted());
      closeBox(box);
    }));
    EXPECT_TRUE(music.isNull()) << "the player outlived the box";
    // The count covers all players of the process, so a thread left by the first way of closing
    // would also fail the second.
    EXPECT_EQ(MusicPlayer::RunningThreads(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

TEST(AboutBox, OpensFromTheMenuAgainAndAgainWithTheProgramIcon) {
  FakeDialogs dialogs;
  Program program{dialogs};
  MainWindow& window = program.window;
  window.move(230, 140);
  window.show();
  ASSERT_FALSE(window.windowIcon().isNull());
  // QIcon has no comparison of its own, so both icons are drawn at 32 by 32 and compared as
  // images.
  const QImage programIcon = window.windowIcon().pixmap(32, 32).toImage();
  EXPECT_EQ(programIcon.size(), QSize(32, 32));
  auto checkAndClose = [&](QDialog& box) {
    EXPECT_EQ(box.frameGeometry().topLeft(), window.frameGeometry().topLeft() + QPoint(20, 20));
    EXPECT_EQ(box.windowIcon().pixmap(32, 32).toImage(), programIcon);
    auto* music = box.findChild<MusicPlayer*>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsStarted());
    box.close();
  };
  // The second time shows that closing the box left nothing behind that keeps it, or its music,
  // from starting again.
  for (int time = 1; time <= 2; ++time) {
    // trigger() runs the menu command directly and returns only when the box is closed, as the
    // helper expects of its first argument.
    EXPECT_TRUE(WhileAboutBoxIsOpen([&] { window.action(kAboutCommand)->trigger(); }, checkAndClose))
        << "time " << time;
    EXPECT_EQ(MusicPlayer::RunningThreads(), 0);
  }
}

TEST(ProgramResources, HoldTheXmModuleAndTheIcon) {
  const QByteArray track = TrackBytes();
  ASSERT_FALSE(track.isEmpty()) << "no module at " << kTrackResource;
  EXPECT_TRUE(track.startsWith("Extended Module: "));
  // Checked before the two bytes at 58 and 59 are read; a shorter track ends the test here.
  ASSERT_GT(track.size(), 60);
  EXPECT_EQ(static_cast<unsigned char>(track[58]), 0x04u);  // version 0x0104, little-endian
  EXPECT_EQ(static_cast<unsigned char>(track[59]), 0x01u);
  EXPECT_LT(track.size(), 64 * 1024);

  // The path works because TrackBytes() above has already registered the resources.
  const QImage icon(QString::fromUtf8(kIconResource));
  EXPECT_EQ(icon.size(), QSize(32, 32));
  EXPECT_FALSE(ProgramIcon().isNull());
}

TEST(MusicPlayer, PlaysTheTrackAudiblyWithoutClippingAndLoopsIt) {
  MusicPlayer player;
  ASSERT_TRUE(player.Load(TrackBytes()));
  EXPECT_TRUE(player.IsLoaded());
  const double duration = player.DurationSeconds();
  EXPECT_GT(duration, 20.0);
  EXPECT_LT(duration, 120.0);

  // One pass and two seconds more: sound from the start, never clipped, and
  // still sound once the pass is over.
  const std::vector<std::int16_t> samples = Render(player, duration + 2.0);
  // One second in samples: two for each frame, the unit Peak() counts in.
  const auto second = 2 * static_cast<std::size_t>(MusicPlayer::kSampleRate);
  EXPECT_GT(Peak(samples, 0, second), 1000);
  // 32767 is the top of a 16-bit sample; a peak that reaches it is taken as clipped.
  EXPECT_LT(Peak(samples, 0, samples.size()), 32767);
  // Two extra seconds were rendered, so the last one lies wholly after the end of the first pass.
  // A player that stopped there would give silence.
  EXPECT_GT(Peak(samples, samples.size() - second, second), 1000) << "the music does not loop";
}

TEST(MusicPlayer, RefusesWhatIsNoModuleAndStaysSilent) {
  QByteArray garbage(4096, '\0');
  // Noise that is the same in every run: byte 0 is 13, byte 1 is 151, and none goes above 250.
  for (int i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
  // Nothing at all, noise of 4096 bytes, and a right beginning with nothing after it.
  for (const QByteArray& bytes : {QByteArray(), garbage, QByteArray("Extended Module: ")}) {
    MusicPlayer player;
    // A good module goes in first, so that the refused one has something to throw out.
    ASSERT_TRUE(player.Load(TrackBytes()));
    EXPECT_FALSE(player.Load(bytes)) << bytes.size() << " bytes";
    EXPECT_FALSE(player.IsLoaded()) << "a refused module leaves nothing loaded";
    EXPECT_FALSE(player.Start());
    EXPECT_FALSE(player.IsStarted());
    EXPECT_EQ(MusicPlayer::RunningThreads(), 0);
    // Rendering without a module still delivers all the frames asked for, filled with zeros.
    EXPECT_EQ(Peak(Render(player, 0.1), 0, 8820), 0);
  }
}

TEST(MusicPlayer, StartsFromTheBeginningAndStopsItsThreadWithOrWithoutADevice) {
  {
    MusicPlayer player;
    player.Stop();  // not started: nothing happens
    ASSERT_TRUE(player.Load(TrackBytes()));
    // Moves the position well away from the start, so that the rewind below can be told from a
    // player that was at 0 anyway.
    Render(player, 3.0);
    EXPECT_GT(player.PositionSeconds(), 2.5);

    EXPECT_TRUE(player.Start());
    EXPECT_TRUE(player.IsStarted());
    player.Stop();
    EXPECT_FALSE(player.IsStarted());
    EXPECT_EQ(MusicPlayer::RunningThreads(), 0);
    // Read after Stop(), when no thread moves the position any more. Without the rewind it would
    // still stand near 3 seconds; the margin allows for what was played in between.
    EXPECT_LT(player.PositionSeconds(), 1.0) << "Start did not rewind";

    EXPECT_TRUE(player.Start());
    // The first run is still going here; the restart must not leave its thread behind, which the
    // count after the scope shows.
    EXPECT_TRUE(player.Start()) << "starting again restarts";
    EXPECT_TRUE(player.IsStarted());
  }  // the destructor stops it
  EXPECT_EQ(MusicPlayer::RunningThreads(), 0);
}

}  // namespace
}  // namespace orvanel::test
