#include "skill_groups.h"

namespace orvanel {

const FileKind& SkillGroupsKind() {
  static const FileKind instance = [] {
    FileKind kind;
    kind.fileName = "skillgrp.dat";
    kind.columns = {
          {"Id", 30},
          {"Ур-нь", 30},
          {"2", 60},
          {"треб мана", 80},
          {"радиус", 70},
          {"5", 60},
          {"6", 80},
          {"7", 30},
          {"дл", 0},
          {"тип", 80},
          {"дл", 0},
          {"опис", 80},
          {"дл", 0},
          {"иконка", 80},
          {"14", 60},
    };
    kind.canAddRow = true;
    return kind;
  }();
  return instance;
}

}  // namespace orvanel
