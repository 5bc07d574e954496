// Workbooks saved into a folder the user may not write into: each format
// names the file and the reason, and prints nothing of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "editor_fakes.h"
#include "exchange/formats/workbook.h"
#include "shell/user_error.h"
#include "workbook_format_of.h"

namespace orvanel::test {
namespace {

namespace fs = std::filesystem;

// While it lives, file access runs as an ordinary user when the test runs as
// the super-user, whom permission bits do not stop.
class OrdinaryUser {
 public:
  OrdinaryUser() : wasRoot_(::geteuid() == 0) {
    if (wasRoot_ && ::seteuid(65534) != 0) ADD_FAILURE() << "seteuid to nobody failed";
  }
  ~OrdinaryUser() {
    if (wasRoot_ && ::seteuid(0) != 0) ADD_FAILURE() << "seteuid back to root failed";
  }
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;

 private:
  bool wasRoot_;
};

TEST(UnwritableFolderTest, EachFormatNamesTheFileAndSaysAccessIsDenied) {
  TempFolder folder;
  fs::permissions(folder.File(""), fs::perms(0755));
  const std::string locked = folder.File("locked");
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms(0555));
  const struct {
    WorkbookFormat format;
    const char* name;
  } cases[] = {{FormatOf(".xlsx"), "sheet.xlsx"},
               {FormatOf(".xls"), "sheet.xls"},
               {FormatOf(".ods"), "sheet.ods"},
               {FormatOf(".csv"), "sheet.csv"}};
  for (const auto& c : cases) {
    const std::string path = locked + "/" + c.name;
    std::string message;
    testing::internal::CaptureStderr();
    {
      OrdinaryUser user;
      try {
        WriteWorkbook(path, c.format, SheetRows{{"1", "текст"}});
      } catch (const UserError& e) {
        message = e.what();
      }
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("«" + path + "»"), std::string::npos) << message;
    EXPECT_NE(message.find("нет доступа"), std::string::npos) << message;
    EXPECT_EQ(printed, "") << c.name;
    EXPECT_FALSE(fs::exists(path)) << c.name;
  }
}

}  // namespace
}  // namespace orvanel::test
