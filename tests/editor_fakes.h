#pragma once
// Fakes of the windows and dialogs for driving the editor's commands.

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "shell/Editor.h"
#include "tables/container.h"

namespace orvanel::test {

class FakeDialogs : public Dialogs {
 public:
  std::deque<std::optional<std::string>> openAnswers, saveAnswers;
  std::vector<std::string> suggestedNames;
  std::vector<FileFilter> filters;   // the first filter each dialog offered
  std::vector<FileFilters> offered;  // every filter each dialog offered

  std::optional<std::string> ChooseOpenFile(DialogOwner, const FileFilters& given) override {
    Note(given);
    return Next(openAnswers);
  }
  std::deque<std::optional<std::uint32_t>> colourAnswers;
  std::vector<std::uint32_t> initialColours;
  std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) override {
    initialColours.push_back(initial);
    if (colourAnswers.empty()) return std::nullopt;
    auto answer = colourAnswers.front();
    colourAnswers.pop_front();
    return answer;
  }
  std::optional<std::string> ChooseSaveFile(DialogOwner, const FileFilters& given,
                                            const std::string& suggested) override {
    Note(given);
    suggestedNames.push_back(suggested);
    return Next(saveAnswers);
  }
  // The filter the user chooses in a save dialog, one answer per dialog;
  // without one, the filter that the name's extension gives.
  std::deque<std::size_t> filterAnswers;
  std::optional<SaveChoice> ChooseSaveFileAndFilter(DialogOwner owner, const FileFilters& given,
                                                    const std::string& suggested) override {
    auto chosen = Dialogs::ChooseSaveFileAndFilter(owner, given, suggested);
    if (!filterAnswers.empty()) {
      if (chosen) chosen->filter = filterAnswers.front();
      filterAnswers.pop_front();
    }
    return chosen;
  }

 private:
  void Note(const FileFilters& given) {
    filters.push_back(given.entries.at(0));
    offered.push_back(given);
  }
  static std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class FakeWindow final : public MainWindowPort {
 public:
  std::string title;
  std::map<int, bool> enabled;
  std::vector<std::string> messages;
  std::vector<MessageKind> messageKinds;
  std::deque<SaveChangesAnswer> saveAnswers;
  int asked = 0;
  bool allowReplace = false;
  std::vector<std::string> replaceAsked;
  int commits = 0;
  std::pair<int, int> focusedCell{-1, -1};
  bool searchVisible = false;
  bool closeRequested = false;
  std::string searchText;
  NoProgress noProgress;

  void SetTitle(const std::string& utf8) override { title = utf8; }
  void SetCommandEnabled(int id, bool on) override { enabled[id] = on; }
  void ShowMessage(const std::string& utf8, MessageKind kind) override {
    messages.push_back(utf8);
    messageKinds.push_back(kind);
  }
  SaveChangesAnswer AskToSaveChanges() override {
    ++asked;
    auto answer = saveAnswers.empty() ? SaveChangesAnswer::Cancel : saveAnswers.front();
    if (!saveAnswers.empty()) saveAnswers.pop_front();
    return answer;
  }
  bool ConfirmReplace(const std::string& path) override {
    replaceAsked.push_back(path);
    return allowReplace;
  }
  void CommitPendingEdit() override { ++commits; }
  void FocusCell(int column, int row) override { focusedCell = {column, row}; }
  void ShowSearchWindow() override { searchVisible = true; }
  void HideSearchWindow() override { searchVisible = false; }
  std::string SearchText() override { return searchText; }
  void ShowAboutBox() override {}
  void CloseWindow() override { closeRequested = true; }
  Progress& progress() override { return noProgress; }

  // The kind question: what it offered, and the kind it answers (declined when empty).
  std::string kindAnswer;
  std::vector<std::string> offeredKinds;
  std::vector<bool> offeredFits;
  std::size_t offeredFirst = 0;
  std::optional<std::string> ChooseKind(const std::string&, const std::vector<std::string>& kindNames,
                                        const std::vector<bool>& fits, std::size_t preselected) override {
    offeredKinds = kindNames;
    offeredFits = fits;
    offeredFirst = preselected;
    if (kindAnswer.empty()) return std::nullopt;
    return kindAnswer;
  }
  // The question before saving a table that did not fit its kind.
  std::vector<std::string> misfitAsked;
  bool allowMisfitSave = false;
  bool ConfirmSaveDespite(const std::string& notice) override {
    misfitAsked.push_back(notice);
    return allowMisfitSave;
  }
  // The kind a new table is to be; cancelled when empty.
  std::string newKindAnswer;
  std::optional<std::string> ChooseNewKind(const std::vector<std::string>&) override {
    if (newKindAnswer.empty()) return std::nullopt;
    return newKindAnswer;
  }
  // The file watched for changes by others, the notices of such changes
  // (the path each named) and the question before writing over one.
  std::string watchedFile;
  std::vector<std::string> changeNotices;
  bool changeNoticeShown = false;
  std::vector<std::string> overwriteAsked;
  bool allowOverwrite = false;
  void WatchFile(const std::string& path) override { watchedFile = path; }
  void ShowFileChanged(const std::string& path) override {
    changeNotices.push_back(path);
    changeNoticeShown = true;
  }
  void HideFileChanged() override { changeNoticeShown = false; }
  bool ConfirmOverwriteChange(const std::string& path) override {
    overwriteAsked.push_back(path);
    return allowOverwrite;
  }
};

// A fresh folder for the files of one test. Its name holds the process id
// and a random part, and it is made only where nothing stood, so that test
// processes running at once never share or delete each other's folders.
class TempFolder {
 public:
  TempFolder() {
    std::random_device seed;
    std::mt19937_64 random((std::uint64_t{seed()} << 32) ^ seed());
    const auto base = std::filesystem::temp_directory_path();
    const std::string prefix = "orvanel-test-" + std::to_string(ProcessId()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = base / (prefix + std::to_string(random()));
      if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("no fresh temporary folder in " + base.string());
  }
  ~TempFolder() {
    // A destructor must not throw: a path Windows cannot remove (one longer
    // than its 260 characters) is left in the system's temporary folder.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(File(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return File(name);
  }
  Bytes Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }
  std::size_t FileCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_), {}));
  }

 private:
  static long ProcessId() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
  }

  std::filesystem::path path_;
};

}  // namespace orvanel::test
