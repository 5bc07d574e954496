#include "skill_names.h"

namespace orvanel {

const FileKind& SkillNamesKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "skillname-e.dat";
    kind.columns = {
          {"Id", 40},
          {"Ур-нь", 30},
          {"Название", 130},
          {"Описание", 750},
    };
    kind.canAddRow = true;
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
