#pragma once
// Plays a tracker module (XM and the other formats libopenmpt reads): the
// module is loaded on the calling thread, then a thread of the player's own
// renders it at 44100 Hz, 16-bit stereo, and feeds the default audio output,
// so the caller never waits for the sound. Without an output device, or
// without a module libopenmpt accepts, the player is simply silent.

#include <QByteArray>
#include <QObject>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace orvanel {

class MusicPlayer final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSampleRate = 44100;

  explicit MusicPlayer(QObject* parent = nullptr);
  ~MusicPlayer() override;  // stops the sound first

  // Replaces the module with the one in `bytes`, set to loop for ever. False,
  // and nothing loaded, when libopenmpt refuses them.
  bool Load(const QByteArray& bytes);
  bool IsLoaded() const { return song_ != nullptr; }

  // Rewinds the module and starts the thread that plays it; returns at once.
  // False when nothing is loaded. The thread opens the output device itself;
  // when there is none it ends at once and nothing is heard.
  bool Start();
  // Stops the sound; the thread has ended and the output is closed when this
  // returns. Does nothing when not started.
  void Stop();
  bool IsStarted() const { return thread_ != nullptr; }

  // The module's length in seconds for one pass; 0 when nothing is loaded.
  double DurationSeconds() const;
  // The position that rendering has reached; call only while not started.
  double PositionSeconds() const;
  // Renders `frames` frames of interleaved stereo into `stereo` (silence once
  // a module without looping ends, or when nothing is loaded) and returns
  // `frames`. The playing thread calls it; others may only while not started.
  std::size_t Render(std::int16_t* stereo, std::size_t frames);

  // Player threads alive in the process, all players together.
  static int RunningThreads();

 private:
  struct Song;
  class Thread;

  std::unique_ptr<Song> song_;
  std::unique_ptr<Thread> thread_;
};

}  // namespace orvanel
