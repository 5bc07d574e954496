#include "system_strings.h"

namespace orvanel {

const FileKind& SystemStringsKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "sysstring-e.dat";
    kind.columns = {
          {"№", 40},
          {"Группа", 60},
          {"Текст", 350},
          {"", 0},
    };
  
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
