#include "spell_hunspell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include "shell/text_script.h"
#include "tables/unicode.h"

#if ORVANEL_HAVE_HUNSPELL
#include <hunspell/hunspell.hxx>
#endif

namespace orvanel {

namespace {

// One checker used through many handles: each window owns its handle, the
// dictionaries stay loaded for the process.
class SharedHandle final : public SpellChecker {
 public:
  explicit SharedHandle(SpellChecker& shared) : shared_(shared) {}
  bool Knows(const std::string& word) override { return shared_.Knows(word); }
  std::vector<std::string> Suggest(const std::string& word) override { return shared_.Suggest(word); }

 private:
  SpellChecker& shared_;
};

}  // namespace

std::unique_ptr<SpellChecker> SharedSpellChecker() {
  static const std::unique_ptr<SpellChecker> shared = LoadSpellChecker(DictionaryFolders());
  return shared ? std::make_unique<SharedHandle>(*shared) : nullptr;
}

std::vector<std::string> DictionaryFolders() {
  std::vector<std::string> folders;
  if (QCoreApplication::instance())
    folders.push_back(QDir(QCoreApplication::applicationDirPath()).filePath("dictionaries").toStdString());
  for (const char* system : {"/usr/share/hunspell", "/usr/share/myspell", "/usr/share/myspell/dicts"})
    folders.emplace_back(system);
  return folders;
}

#if ORVANEL_HAVE_HUNSPELL

namespace {

// One language's dictionary, with the conversion to its own encoding where
// that is not UTF-8.
class Dictionary {
 public:
  Dictionary(const QString& aff, const QString& dic)
      : hunspell_(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData()),
        utf8_(QString::fromStdString(hunspell_.get_dict_encoding()).compare("UTF-8", Qt::CaseInsensitive) ==
              0),
        encoder_(hunspell_.get_dict_encoding().c_str()),
        decoder_(hunspell_.get_dict_encoding().c_str()) {}

  // Whether the words can be handed over: UTF-8, or an encoding Qt knows.
  bool Usable() const { return utf8_ || (encoder_.isValid() && decoder_.isValid()); }

  bool Knows(const std::string& word) {
    const std::optional<std::string> own = Own(word);
    // A word the dictionary's encoding cannot hold is no word of its language.
    return own ? hunspell_.spell(*own) : false;
  }

  std::vector<std::string> Suggest(const std::string& word) {
    const std::optional<std::string> own = Own(word);
    if (!own) return {};
    std::vector<std::string> suggestions = hunspell_.suggest(*own);
    if (!utf8_)
      for (std::string& suggestion : suggestions)
        suggestion = QString(decoder_.decode(QByteArray::fromStdString(suggestion))).toStdString();
    return suggestions;
  }

 private:
  std::optional<std::string> Own(const std::string& utf8) {
    if (utf8_) return utf8;
    const QByteArray own = encoder_.encode(QString::fromStdString(utf8));
    if (encoder_.hasError()) return std::nullopt;
    return own.toStdString();
  }

  Hunspell hunspell_;
  bool utf8_;
  QStringEncoder encoder_;
  QStringDecoder decoder_;
};

std::unique_ptr<Dictionary> LoadDictionary(const std::vector<std::string>& folders, const char* name) {
  for (const std::string& folder : folders) {
    const QDir dir(QString::fromStdString(folder));
    const QString aff = dir.filePath(QString::fromLatin1(name) + ".aff");
    const QString dic = dir.filePath(QString::fromLatin1(name) + ".dic");
    if (!QFileInfo(aff).isFile() || !QFileInfo(dic).isFile()) continue;
    auto dictionary = std::make_unique<Dictionary>(aff, dic);
    if (dictionary->Usable()) return dictionary;
  }
  return nullptr;
}

class HunspellChecker final : public SpellChecker {
 public:
  HunspellChecker(std::unique_ptr<Dictionary> russian, std::unique_ptr<Dictionary> english)
      : russian_(std::move(russian)), english_(std::move(english)) {}

  bool Knows(const std::string& word) override {
    Dictionary* dictionary = For(word);
    return !dictionary || dictionary->Knows(word);
  }

  std::vector<std::string> Suggest(const std::string& word) override {
    Dictionary* dictionary = For(word);
    return dictionary ? dictionary->Suggest(word) : std::vector<std::string>();
  }

 private:
  // The dictionary of the alphabet of most of the word's letters.
  Dictionary* For(const std::string& word) const {
    switch (ScriptOf(Utf8ToUtf16(word))) {
      case Script::Cyrillic:
        return russian_.get();
      case Script::Latin:
        return english_.get();
      default:
        return nullptr;
    }
  }

  std::unique_ptr<Dictionary> russian_;
  std::unique_ptr<Dictionary> english_;
};

}  // namespace

bool SpellingBuiltIn() { return true; }

std::unique_ptr<SpellChecker> LoadSpellChecker(const std::vector<std::string>& folders) {
  auto russian = LoadDictionary(folders, "ru_RU");
  auto english = LoadDictionary(folders, "en_US");
  if (!russian && !english) return nullptr;
  return std::make_unique<HunspellChecker>(std::move(russian), std::move(english));
}

#else

bool SpellingBuiltIn() { return false; }

std::unique_ptr<SpellChecker> LoadSpellChecker(const std::vector<std::string>&) { return nullptr; }

#endif

}  // namespace orvanel
