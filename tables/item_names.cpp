#include "item_names.h"

namespace orvanel {

const FileKind& ItemNamesKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "itemname-e.dat";
    kind.columns = {
          {"Id", 50},
          {"Название", 150},
          {"add_name", 80},
          {"Описание", 600},
          {"popup", 60},
    };
  
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
