#include "music_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <libopenmpt/libopenmpt.hpp>
#include <ostream>
#include <vector>

namespace orvanel {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * 2;
// Half a second of sound waits in the output: enough against hiccups of the
// system, and stopping discards it rather than waiting for it.
constexpr int kBufferBytes = MusicPlayer::kSampleRate / 2 * kBytesPerFrame;
// How often the thread tops the output up: well inside the buffer's length.
constexpr int kFeedMilliseconds = 20;

std::atomic<int> runningThreads{0};

}  // namespace

// The module together with the log that libopenmpt keeps a reference to; the
// log discards everything, as a refused or odd module is no one's concern.
struct MusicPlayer::Song {
  Song(const char* data, std::size_t size) : log(nullptr), module(data, size, log) {}
  std::ostream log;
  openmpt::module module;
};

// Owns the output for as long as it runs: opens the default device, keeps
// its buffer full from the module on a timer of its own event loop, and
// closes the device when Stop() ends that loop.
class MusicPlayer::Thread final : public QThread {
 public:
  explicit Thread(MusicPlayer& player) : player_(player) {}

 protected:
  void run() override {
    ++runningThreads;
    Play();
    --runningThreads;
  }

 private:
  void Play() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(kChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) return;

    QAudioSink sink(device, format);
    sink.setBufferSize(kBufferBytes);
    QIODevice* output = sink.start();
    if (!output || sink.error() == QAudio::OpenError) return;
    std::vector<std::int16_t> samples;
    QByteArray pending;  // rendered, not yet taken by the output
    auto feed = [&] {
      if (pending.isEmpty()) {
        const qint64 frames = sink.bytesFree() / kBytesPerFrame;
        if (frames <= 0) return;
        samples.resize(static_cast<std::size_t>(frames) * kChannels);
        player_.Render(samples.data(), static_cast<std::size_t>(frames));
        pending = QByteArray(reinterpret_cast<const char*>(samples.data()), frames * kBytesPerFrame);
      }
      const qint64 written = output->write(pending);
      if (written > 0) pending.remove(0, written);
    };
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, feed);
    timer.start(kFeedMilliseconds);
    feed();
    exec();  // until Stop() quits it
    timer.stop();
    sink.reset();  // drops what is still buffered
    sink.stop();
  }

  MusicPlayer& player_;
};

MusicPlayer::MusicPlayer(QObject* parent) : QObject(parent) {}

MusicPlayer::~MusicPlayer() { Stop(); }

bool MusicPlayer::Load(const QByteArray& bytes) {
  Stop();
  song_.reset();
  try {
    song_ = std::make_unique<Song>(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    song_->module.set_repeat_count(-1);
  } catch (const std::exception&) {
    // openmpt::exception, or std::bad_alloc for absurd sizes: no music.
    song_.reset();
  }
  return song_ != nullptr;
}

bool MusicPlayer::Start() {
  Stop();
  if (!song_) return false;
  song_->module.set_position_order_row(0, 0);
  thread_ = std::make_unique<Thread>(*this);
  thread_->start();
  return true;
}

void MusicPlayer::Stop() {
  if (!thread_) return;
  // A quit that comes before the thread's event loop starts makes that loop
  // return at once, so this never waits for more than the device's closing.
  thread_->quit();
  thread_->wait();
  thread_.reset();
}

double MusicPlayer::DurationSeconds() const { return song_ ? song_->module.get_duration_seconds() : 0.0; }

double MusicPlayer::PositionSeconds() const { return song_ ? song_->module.get_position_seconds() : 0.0; }

std::size_t MusicPlayer::Render(std::int16_t* stereo, std::size_t frames) {
  std::size_t done = 0;
  if (song_) {
    while (done < frames) {
      const std::size_t got =
          song_->module.read_interleaved_stereo(kSampleRate, frames - done, stereo + done * kChannels);
      if (got == 0) break;
      done += got;
    }
  }
  std::fill(stereo + done * kChannels, stereo + frames * kChannels, std::int16_t{0});
  return frames;
}

int MusicPlayer::RunningThreads() { return runningThreads.load(); }

}  // namespace orvanel
