// Writes a synthetic table of every kind into a folder, each under its own
// file name: make_tables FOLDER RECORDS [FILENAME]; with FILENAME, only that
// kind. 200 000 records make an item names table of about 26 MB. A fifth
// argument N marks every N-th record's column 1, for a second version to
// compare with the first: make_tables FOLDER RECORDS FILENAME N.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "shell/file_save.h"
#include "synthetic_tables.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: make_tables FOLDER RECORDS [FILENAME [EDIT_EVERY]]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int records = std::atoi(argv[2]);
  const int editEvery = argc == 5 ? std::atoi(argv[4]) : 0;
  if (records < 0) {
    std::fprintf(stderr, "make_tables: RECORDS must be 0 or more\n");
    return 2;
  }
  try {
    std::filesystem::create_directories(std::filesystem::u8path(folder));
    for (const orvanel::FileKind* kind : orvanel::AllFileKinds()) {
      if (argc >= 4 && kind->fileName != argv[3]) continue;
      const orvanel::Bytes bytes = orvanel::SyntheticTable(*kind, records, editEvery);
      orvanel::WriteFileAtomically(folder + "/" + kind->fileName, bytes);
      std::printf("%s/%s: %zu bytes\n", folder.c_str(), kind->fileName.c_str(), bytes.size());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_tables: %s\n", e.what());
    return 1;
  }
  return 0;
}
