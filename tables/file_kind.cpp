#include "file_kind.h"

#include "action_names.h"
#include "item_names.h"
#include "monster_list.h"
#include "npc_names.h"
#include "obscene_words.h"
#include "skill_groups.h"
#include "skill_names.h"
#include "system_messages.h"
#include "system_strings.h"
#include "ui_text.h"

namespace orvanel {

const std::vector<const FileKind*>& AllFileKinds() {
  // Filled on the first call; it holds pointers, so the kinds must outlive it.
  static const std::vector<const FileKind*> kinds = {
      &SystemMessagesKind(), &SystemStringsKind(), &SkillNamesKind(),
      &NpcNamesKind(),       &ObsceneWordsKind(),  &ActionNamesKind(),
      &ItemNamesKind(),      &SkillGroupsKind(),   &MonsterListKind(),
  };
  return kinds;
}

const FileKind* FindFileKind(std::string_view name) {
  for (const FileKind* kind : AllFileKinds())
    if (kind->fileName == name) return kind;
  return nullptr;
}

std::string KnownFileNames() {
  std::string names;
  for (const FileKind* kind : AllFileKinds()) {
    if (!names.empty()) names += ", ";
    names += kind->fileName;
  }
  return names;
}

TextEncoding EncodingOfForm(CellForm form) {
  return form == CellForm::Utf16Text ? TextEncoding::Utf16 : TextEncoding::Cp1251;
}

TextEncoding ColumnEncoding(const std::vector<ColumnSpec>& columns, int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return TextEncoding::Cp1251;
  return EncodingOfForm(columns[static_cast<std::size_t>(column)].form);
}

std::size_t MaxChars(CellForm form) {
  switch (form) {
    case CellForm::LenText:
      return kMaxLenStringChars;
    case CellForm::CompactText:
      return kMaxCompactStringChars;
    default:
      return 0;
  }
}

std::string NewRecordText(CellForm form) {
  switch (form) {
    case CellForm::DecimalByte:
    case CellForm::DecimalDword:
    case CellForm::HexNumber:
      return "0";
    case CellForm::HexDword:
      return "00000000";
    default:
      return {};
  }
}

std::string DescribeForm(CellForm form) {
  switch (form) {
    case CellForm::Text:
      return Tr("текст");
    case CellForm::LenText:
    case CellForm::CompactText:
      return Tr("текст до {0} знаков", MaxChars(form));
    case CellForm::Utf16Text:
      return Tr("текст UTF-16");
    case CellForm::DecimalByte:
      return Tr("число 0–255");
    case CellForm::DecimalDword:
      return Tr("число −2147483648–4294967295");
    case CellForm::HexDword:
      return Tr("8 шестнадцатеричных цифр");
    case CellForm::HexBytes:
      return Tr("по 2 шестнадцатеричные цифры на байт");
    case CellForm::HexNumber:
      return Tr("шестнадцатеричное число");
    case CellForm::Shown:
      return Tr("только показ: не записывается");
  }
  return {};
}

Bytes FileKind::WriteBytes(const CellTable& grid, Progress& progress) const {
  BytesSink sink;
  // write is null for a read-only kind, so CanSave() must hold before this call.
  write(grid, progress, sink);
  return sink.Take();
}

}  // namespace orvanel
