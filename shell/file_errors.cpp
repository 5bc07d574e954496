#include "file_errors.h"

#include <cerrno>

#include "tables/ui_text.h"

namespace orvanel {

std::error_code LastError() {
  const int number = errno;
  return number != 0 ? std::error_code(number, std::generic_category())
                     : std::make_error_code(std::errc::io_error);
}

std::string DescribeFileError(std::error_code error) {
  if (error == std::errc::no_space_on_device) return Tr("на диске нет места");
  if (error == std::errc::file_too_large) return Tr("файл больше, чем разрешено");
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
    return Tr("нет доступа");
  if (error == std::errc::read_only_file_system) return Tr("файловая система доступна только для чтения");
  if (error == std::errc::no_such_file_or_directory) return Tr("такого файла или папки нет");
  if (error == std::errc::is_a_directory) return Tr("это папка, а не файл");
  if (error == std::errc::not_a_directory) return Tr("часть пути не является папкой");
  if (error == std::errc::broken_pipe) return Tr("получатель закрыл канал");
  if (error == std::errc::bad_file_descriptor) return Tr("файл или поток закрыт");
  if (error == std::errc::too_many_symbolic_link_levels) return Tr("слишком длинная цепочка ссылок");
  if (error == std::errc::not_enough_memory) return Tr("не хватает памяти");
  // What a limit on processes or on memory gives where the system would start a thread or a process.
  if (error == std::errc::resource_unavailable_try_again)
    return Tr("система не дала ресурсов: исчерпан предел числа процессов или памяти");
  if (error == std::errc::io_error) return Tr("ошибка ввода-вывода");
  if (error == std::errc::filename_too_long) return Tr("слишком длинное имя файла");
  return Tr("системная ошибка {0}", error.value());
}

std::string QuotedPath(const std::string& path) { return Tr("«{0}»", path); }

std::string WithReason(const std::string& message, std::error_code error) {
  return Tr("{0}: {1}.", message, DescribeFileError(error));
}

}  // namespace orvanel
