#include "system_messages.h"

namespace orvanel {

const FileKind& SystemMessagesKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "systemmsg-e.dat";
    kind.columns = {
          {"№", 40},
          {"Группа", 60},
          {"цвет", 70},
          {"текст", 560},
          {"тип", 60},
          {"", 60},
          {"музыка", 70},
          {"c3_attr", 70},
    };
    kind.canChooseColour = true;
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
