#pragma once

#include <QString>

// The advanced-mode password as the settings file keeps it: a salted PBKDF2-HMAC-SHA256 record
// "pbkdf2-sha256$iterations$salt$hash" (salt and hash in base64), never the password itself.
namespace PasswordHash {

inline constexpr int Iterations = 600000;

// A new record with a fresh random salt.
QString Create(const QString &password);

// True for text in the record form, well-formed or not.
bool IsRecord(const QString &stored);

// Whether typed is the password that stored holds: a record, or a password not yet turned into one.
// Takes the same time whatever the typed text, so a wrong guess tells nothing about the right one.
// Leaves no state of the crypto library with the calling thread.
bool Matches(const QString &stored, const QString &typed);

} // namespace PasswordHash
