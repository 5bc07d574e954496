#pragma once
// Whether an encrypted workbook is protected only by the password that
// spreadsheet programs try by themselves ("VelvetSweatshop", which they use
// when a book is protected against changes but not against reading), so
// that they open it without asking: then the user can save it unprotected,
// which a message says instead of asking for a password the user never
// set. Only the password's verifier is checked; nothing is decrypted.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tables/container.h"

namespace orvanel {

// The data of a FILEPASS record of an Excel 97 (biff8) or Excel 95 stream:
// XOR obfuscation, RC4, or RC4 through the CryptoAPI.
bool FilePassTakesDefaultPassword(const std::uint8_t* data, std::size_t size, bool biff8);

// The EncryptionInfo stream of an encrypted .xlsx package: standard
// (AES) or agile encryption.
bool EncryptionInfoTakesDefaultPassword(const Bytes& info);

// What the readers say of a book that FilePassTakesDefaultPassword or
// EncryptionInfoTakesDefaultPassword finds so.
std::string DefaultPasswordMessage();

}  // namespace orvanel
