#include "monster_list.h"

namespace orvanel {

const FileKind& MonsterListKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "mlist.htm";
    kind.columns = {
          {"Id", 50},
          {"Название", 150},
          {"LV", 50},
          {"аггр", 100},
    };
  
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
