#pragma once
// How a failed file operation is worded: the reason of a system error as a
// short Russian phrase, and the forms messages about a file share.

#include <string>
#include <system_error>

namespace orvanel {

// Why a read or write failed, as a short Russian phrase ("на диске нет
// места"), for messages that name the file.
std::string DescribeFileError(std::error_code error);

// The error of the last failed C or stream call; a plain I/O error when the
// call left no reason behind.
std::error_code LastError();

// A path as messages show it: «path».
std::string QuotedPath(const std::string& path);

// "message: reason." with the reason of error.
std::string WithReason(const std::string& message, std::error_code error);

}  // namespace orvanel
