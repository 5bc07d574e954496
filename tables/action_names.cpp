#include "action_names.h"

namespace orvanel {

const FileKind& ActionNamesKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "actionname-e.dat";
    kind.columns = {
          {"Id", 60},
          {"№", 45},
          {"", 70},
          {"группа", 70},
          {"кол.", 35},
          {"", 70},
          {"название", 145},
          {"иконка", 90},
          {"описание", 230},
          {"", 70},
          {"команда", 110},
    };
  
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
