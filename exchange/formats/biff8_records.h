#pragma once
// The numbers of the BIFF records that the .xls reader and writer use, as
// a Workbook stream stores them in each record's first two bytes (the same
// in Excel 5.0/95 and 97 streams).

namespace orvanel::biff8 {

enum RecordType : unsigned {
  kFormula = 0x0006,
  kBof2 = 0x0009,  // the BOF of an Excel 2.x sheet
  kBof3 = 0x0209,  // Excel 3.0
  kBof4 = 0x0409,  // Excel 4.0
  kFormulaBiff4 = 0x0406,
  kEof = 0x000A,
  kFilePass = 0x002F,
  kFont = 0x0031,
  kContinue = 0x003C,
  kWindow1 = 0x003D,
  kCodePage = 0x0042,
  kColInfo = 0x007D,
  kBoundSheet = 0x0085,
  kMulRk = 0x00BD,
  kRString = 0x00D6,
  kXf = 0x00E0,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kDimensions = 0x0200,
  kNumber = 0x0203,
  kLabel = 0x0204,
  kBoolErr = 0x0205,
  kString = 0x0207,
  kWindow2 = 0x023E,
  kRk = 0x027E,
  kStyle = 0x0293,
  kBof = 0x0809,
};

constexpr unsigned kBiff8Version = 0x0600;   // BOF's version field: Excel 97 and later
constexpr unsigned kBiff5Version = 0x0500;   // Excel 5.0 and 95
constexpr unsigned kDefaultCodePage = 1252;  // of 8-bit texts when no CODEPAGE record names one
constexpr unsigned kGlobalsKind = 0x0005;    // BOF's kind field: the workbook's globals
constexpr unsigned kWorksheetKind = 0x0010;  // BOF's kind field: a worksheet

}  // namespace orvanel::biff8
