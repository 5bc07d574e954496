#include "obscene_words.h"

namespace orvanel {

const FileKind& ObsceneWordsKind() {
  static const FileKind kind = [] {
    FileKind kind;
    kind.fileName = "obscene-e.dat";
    kind.columns = {
          {"Id", 50},
          {"Мат", 250},
    };
    kind.canAddRow = true;
    return kind;
  }();
  return kind;
}

}  // namespace orvanel
