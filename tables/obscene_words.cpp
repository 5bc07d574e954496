#include "obscene_words.h"

namespace orvanel {

const FileKind& ObsceneWordsKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "obscene-e.dat";
    kind.columns = {
          {"Id", 50},
          {"Мат", 250},
    };
    kind.canAddRow = true;
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
