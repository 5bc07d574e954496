// The GUI suites run inside one QApplication on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstring>

#include "program_fixture.h"

namespace orvanel::test {

std::vector<std::string>& ModelTesterFailures() {
  static std::vector<std::string> failures;
  return failures;
}

}  // namespace orvanel::test

namespace {

QtMessageHandler defaultHandler = nullptr;

// The model testers report through the "qt.modeltest" category.
void CollectModelTesterFailures(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && context.category && std::strcmp(context.category, "qt.modeltest") == 0)
    orvanel::test::ModelTesterFailures().push_back(message.toStdString());
  if (defaultHandler) defaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  defaultHandler = qInstallMessageHandler(CollectModelTesterFailures);
  // What the editor remembers goes to a folder of this run, never into the
  // user's settings.
  QTemporaryDir settingsFolder;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
